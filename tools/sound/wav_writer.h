// Writes WAV files, whole or chunk by chunk, and makes simple signals for them.
#pragma once

#include "tools/common/bytes.h"

using samples_t = std::vector<int16_t>; // channels interleaved

struct wavStyle_t {
    int rate = 22050;
    int channels = 1;
    int bits = 16; // anything but 8 is written as 16
    int format = 1;
};

bytes_t writeWav(const samples_t& samples, wavStyle_t style = {});

bytes_t riffChunk(std::string_view id, const bytes_t& body);
bytes_t wavFormatChunk(wavStyle_t style);
bytes_t wavDataChunk(const samples_t& samples, wavStyle_t style);
bytes_t wavOfChunks(std::initializer_list<bytes_t> chunks);

// Wraps round at the ends of the range.
samples_t rampSamples(int count, int first, int step);
samples_t sineSamples(int count, double samplesPerCycle, double amplitude);
