/*
 * Builds WAV data from the inside out: riffChunk() wraps each finished body, and the wrapped
 * chunks together form the body of the outer RIFF chunk. writeWav() chains these steps, and the
 * two generators make samples to feed it.
 */
#include "tools/sound/wav_writer.h"

#include "sound/wav.h"

#include <cmath>
#include <numbers>

bytes_t riffChunk(std::string_view id, const bytes_t& body)
{
    bytes_t chunk = toBytes(id);
    appendRecord(chunk, static_cast<int32_t>(body.size()));
    appendBytes(chunk, body);
    // Pads to an even length without counting the pad in the size: 3 bytes give size 3 but a chunk
    // of 12.
    chunk.resize(chunk.size() + body.size() % 2);
    return chunk;
}

bytes_t wavFormatChunk(wavStyle_t style)
{
    const auto frameBytes = static_cast<int16_t>(style.channels * style.bits / 8);
    bytes_t body;
    appendRecord(body, wavFormat_t{static_cast<int16_t>(style.format), static_cast<int16_t>(style.channels), style.rate,
                                   static_cast<int32_t>(int64_t{style.rate} * frameBytes), frameBytes,
                                   static_cast<int16_t>(style.bits)});
    return riffChunk("fmt ", body);
}

bytes_t wavDataChunk(const samples_t& samples, wavStyle_t style)
{
    bytes_t body;
    for (const int16_t sample : samples) {
        if (style.bits != 8)
            body.push_back(static_cast<uint8_t>(sample));
        // 8-bit samples keep only the high byte, made unsigned: -32768 becomes 0, 0 becomes 128
        // and 32767 becomes 255.
        body.push_back(static_cast<uint8_t>((sample >> 8) + (style.bits == 8 ? 128 : 0)));
    }
    return riffChunk("data", body);
}

bytes_t wavOfChunks(std::initializer_list<bytes_t> chunks)
{
    bytes_t body = toBytes("WAVE");
    for (const bytes_t& chunk : chunks)
        appendBytes(body, chunk);
    return riffChunk("RIFF", body);
}

bytes_t writeWav(const samples_t& samples, wavStyle_t style)
{
    return wavOfChunks({wavFormatChunk(style), wavDataChunk(samples, style)});
}

samples_t rampSamples(int count, int first, int step)
{
    samples_t samples;
    // The 64-bit index keeps i * step from overflowing before the cast.
    for (int64_t i = 0; i < count; i++)
        samples.push_back(static_cast<int16_t>(first + i * step));
    return samples;
}

samples_t sineSamples(int count, double samplesPerCycle, double amplitude)
{
    samples_t samples;
    // Nothing clamps the result, so amplitude must fit in 16 bits.
    for (int i = 0; i < count; i++)
        samples.push_back(
            static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * i / samplesPerCycle))));
    return samples;
}
