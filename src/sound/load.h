// Loading a sound effect: a mono WAV file, point-sampled to the device's rate into sample memory.
#pragma once

#include "sound/sfx.h"

// By the sound's name. A failure leaves the sound as it was.
bool S_LoadWav(sfx_t& sound);
