#include "client/key_focus.h"

#include "client/state.h"

int Key_CatcherBits()
{
    return cls.catcherBits;
}
