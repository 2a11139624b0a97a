// What a program plays, written to a file instead of a sound card.
#pragma once

#include "tests/system/program.h"

class recording_t {
public:
    recording_t()
    {
        files.putFile("alsa.conf",
                      "pcm.!default { type file; slave.pcm { type null }; format raw; file \"" + file + "\" }\n");
    }

    // For the program that is to be recorded.
    words_t environment() const
    {
        return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file, "PULSE_SERVER=none",
                "ALSA_CONFIG_PATH=" + (files.path() / "alsa.conf").string()};
    }

    // So far, in the units of 16-bit values. Wine's mixer gives floats at a rate of its own.
    std::vector<float> leftChannel() const
    {
        const std::string bytes = files.fileText(file);
        const size_t frameBytes = isWine ? 8 : 4;
        std::vector<float> values;
        for (size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
            float real = 0;
            int16_t whole = 0;
            std::memcpy(isWine ? static_cast<void*>(&real) : &whole, &bytes[at], frameBytes / 2);
            values.push_back(real * 32768 + whole);
        }
        return values;
    }

    int rate() const { return isWine ? 48000 : 22050; }

private:
    const bool isWine = buildUnderTest() == build_t::windows;
    scratchDirectory_t files;
    const std::string file = files.path() / "captured";
};
