// WAV files: a RIFF header, then chunks, each an identifier, a length and a body padded to an even size.
#pragma once

#include "core/byte_reader.h"

#include <string_view>

constexpr int WAV_USUAL_RATE = 22050;
constexpr int WAV_FORMAT_PCM = 1;
constexpr int RIFF_HEADER_BYTES = 12;

struct riffChunkHeader_t {
    char id[4];
    int32_t length;

    bool is(std::string_view wanted) const { return std::string_view(id, sizeof id) == wanted; }
};
static_assert(sizeof(riffChunkHeader_t) == 8);

// The body of the "fmt " chunk.
struct wavFormat_t {
    int16_t format;
    int16_t channels;
    int32_t rate;
    int32_t bytesPerSecond;
    int16_t blockAlign;
    int16_t bitsPerSample;

    int width() const { return bitsPerSample / 8; }
    bool isPlainPcm() const
    {
        return format == WAV_FORMAT_PCM && rate > 0 && (bitsPerSample == 8 || bitsPerSample == 16);
    }
};
static_assert(sizeof(wavFormat_t) == 16);

struct wavFile_t {
    wavFormat_t format; // zero when it was not found
    byteSpan_t data;    // empty unless the format is plain PCM
};

// Prints what is wrong with the file, unless it is empty. Data that is cut short ends where the file does.
wavFile_t S_ParseWav(byteSpan_t file);

// The value of a signed 16-bit (width 2) or unsigned 8-bit (width 1) sample, on the 16-bit scale.
inline int16_t S_PcmSample(byteSpan_t data, size_t index, int width)
{
    if (width == 1)
        return static_cast<int16_t>((data[index] - 128) * 256);
    return static_cast<int16_t>(data[2 * index] | data[2 * index + 1] << 8);
}
