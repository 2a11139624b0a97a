// What the platform's input code asks of the client.
#pragma once

#include "client/key_codes.h"

// The keyCatcher_t bits that are set.
int Key_CatcherBits();
void Key_SetCatcherBits(int bits);

// Releases every held key, running the commands bound to its release.
void Key_ReleaseAll();
