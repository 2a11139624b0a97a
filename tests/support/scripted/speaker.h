// The sound device of the scripted platform. It plays only when a test says so, and hands over what it played.
#pragma once

#include "sound/device.h"

#include <vector>

enum lockResult_t { LOCK_SUCCEEDS, LOCK_FAILS, LOCK_FAILS_FOR_GOOD };

struct scriptedSpeaker_t {
    bool present = true;
    lockResult_t lockResult = LOCK_SUCCEEDS;
    sounddma_t format = {.channels = 2, .samples = 32768, .submission_chunk = 1, .samplebits = 16, .speed = 22050};

    std::vector<uint8_t> ring;
    int64_t framesPlayed = 0;

    // Moves the play position and returns the values that it passed, channels interleaved; 8-bit ones as stored.
    std::vector<int16_t> play(int frames);
};

inline scriptedSpeaker_t speaker;
