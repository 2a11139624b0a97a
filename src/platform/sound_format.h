// The output format that every system's sound device asks for.
#pragma once

#include "sound/device.h"

constexpr int SOUND_CHANNELS = 2;
constexpr int SOUND_VALUE_BITS = 16;
constexpr int SOUND_VALUE_BYTES = SOUND_VALUE_BITS / 8;
constexpr int SOUND_RATE = 22050;
constexpr int SOUND_BUFFER_BYTES = 65536;

constexpr sounddma_t SNDDMA_Describe(uint32_t bufferBytes)
{
    return {SOUND_CHANNELS, static_cast<int32_t>(bufferBytes / SOUND_VALUE_BYTES), 1, SOUND_VALUE_BITS, SOUND_RATE,
            nullptr};
}
