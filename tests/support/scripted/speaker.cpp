/*
 * Plays sound into memory: opening sizes a ring from the scripted format, painting borrows it
 * between begin and end, and play reads on from where the last call stopped.
 */
#include "tests/support/scripted/speaker.h"

#include <cstring>

std::vector<int16_t> scriptedSpeaker_t::play(int frames)
{
    std::vector<int16_t> values(static_cast<size_t>(frames * format.channels));
    const auto width = static_cast<size_t>(format.samplebits / 8);
    auto index = static_cast<size_t>(SNDDMA_PlayPosition());
    // The index counts values, not bytes: 16-bit value 32768 of a 65536-byte ring wraps to byte 0.
    for (int16_t& value : values)
        std::memcpy(&value, &ring.at(index++ * width % ring.size()), width);
    framesPlayed += frames;
    return values;
}

bool SNDDMA_Open()
{
    if (!speaker.present)
        return false;
    soundDma = speaker.format;
    speaker.ring.assign(static_cast<size_t>(soundDma.samples * soundDma.samplebits / 8), 0x55);
    speaker.framesPlayed = 0;
    return true;
}

void SNDDMA_Close()
{
    soundDma = {};
}

int32_t SNDDMA_PlayPosition()
{
    // With 2 channels and 32768 samples, 16385 frames give position 2. A closed device has 0
    // samples, which must not become the divisor.
    return soundDma.samples ? static_cast<int32_t>(speaker.framesPlayed * soundDma.channels % soundDma.samples) : 0;
}

void SNDDMA_BeginPainting()
{
    if (speaker.lockResult == LOCK_FAILS_FOR_GOOD)
        S_ShutdownSoundSystem();
    else if (speaker.lockResult == LOCK_SUCCEEDS && soundDma.samples)
        soundDma.buffer = speaker.ring.data();
}

void SNDDMA_EndPainting()
{
    soundDma.buffer = nullptr;
}
