// The table of registered sounds. A name keeps its handle for the life of the process; its samples come and go.
#pragma once

#include "core/limits.h"
#include "sound/sample_memory.h"
#include "sound/sound.h"

enum soundCodec_t { CODEC_PCM16, CODEC_ADPCM, CODEC_WAVELET, CODEC_MULAW };

struct sfx_t {
    chunkList_t chunks; // empty while there are no samples
    bool loadFailed;
    bool resident; // a load was tried, and its result has not been freed
    bool wantsAdpcm;
    soundCodec_t codec;
    int32_t lengthSamples; // at the device's rate
    char name[MAX_VKPATH];
    int32_t lastUsedMsec;
    sfx_t* hashNext;
};

std::span<sfx_t> S_RegisteredSounds();

// Null, with a warning in the caller's name, for a handle that is out of range.
sfx_t* S_SoundOfHandle(soundHandle_t handle, const char* caller);

// Loads a sound that is not resident.
void S_EnsureLoaded(sfx_t& sound);

// The least recently used one that has samples; there must be one.
void S_FreeOldestSound();

// For a sound that has none.
inline void S_GiveSamples(sfx_t& sound, soundCodec_t codec, chunkList_t&& chunks, int32_t length)
{
    sound.codec = codec;
    sound.chunks = std::move(chunks);
    sound.lengthSamples = length;
}
