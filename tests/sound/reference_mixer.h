// The plainest mixer there can be, one frame at a time in wide integers, to hold the real one against.
#pragma once

#include "tools/sound/wav_writer.h"

#include <algorithm>
#include <array>

struct referenceVoice_t {
    const samples_t* samples;
    int left, right;
    bool loops;
    int64_t start; // of a sound that does not loop
};

// The raw pair is on the mixer's scale: a sample times 256.
inline std::array<int16_t, 2> referenceFrame(const std::vector<referenceVoice_t>& voices, int effectVolume,
                                             int64_t time, std::array<int64_t, 2> raw = {})
{
    auto [left, right] = raw;
    for (const referenceVoice_t& voice : voices) {
        const auto length = static_cast<int64_t>(voice.samples->size());
        const int64_t index = voice.loops ? time % length : time - voice.start;
        if (index < 0 || index >= length)
            continue;
        const int64_t sample = (*voice.samples)[static_cast<size_t>(index)];
        left += sample * voice.left * effectVolume >> 8;
        right += sample * voice.right * effectVolume >> 8;
    }
    const auto clip = [](int64_t sum) { return static_cast<int16_t>(std::clamp<int64_t>(sum >> 8, -32768, 32767)); };
    return {clip(left), clip(right)};
}
