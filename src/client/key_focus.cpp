/*
 * Keeps the catcher mask in cls; setting it replaces all the bits.
 */
#include "client/key_focus.h"

#include "client/state.h"

int Key_CatcherBits()
{
    return cls.catcherBits;
}

void Key_SetCatcherBits(int bits)
{
    cls.catcherBits = bits;
}
