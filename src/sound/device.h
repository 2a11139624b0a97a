// The output device, which the platform defines: one looping buffer that plays by itself while the mixer writes ahead
// of the play position. Main thread only.
#pragma once

#include <cstdint>

// All zero while the device is closed.
struct sounddma_t {
    int32_t channels;
    int32_t samples;          // values in the buffer, counting every channel; a power of two
    int32_t submission_chunk; // the mix ends on a multiple of this; a power of two
    int32_t samplebits;
    int32_t speed;   // frames a second
    uint8_t* buffer; // null except between SNDDMA_BeginPainting and SNDDMA_EndPainting
};

inline sounddma_t soundDma;

bool SNDDMA_Open();
void SNDDMA_Close();

// In values, from 0 to samples - 1; 0 while closed.
int32_t SNDDMA_PlayPosition();

// The lock can fail: the buffer is then null, and the sound system may have been shut down. Ending is harmless then.
void SNDDMA_BeginPainting();
void SNDDMA_EndPainting();

// What the device needs back, defined by the sound system: called when the device fails for good.
void S_ShutdownSoundSystem();
