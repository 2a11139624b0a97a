// The compressed forms of a sound's samples. The mixer paints them all, though registration asks for none of them.
#pragma once

#include "sound/sfx.h"

constexpr int ADPCM_CHUNK_SAMPLES = 4096; // four bits each
constexpr int MULAW_CHUNK_SAMPLES = 2048; // also of a wavelet chunk, whose coefficients are mu-law bytes

// Each gives the samples, of which there is at least one, to a sound that has none.
void S_AdpcmPackSound(sfx_t& sound, std::span<const int16_t> samples);
void S_MuLawPackSound(sfx_t& sound, std::span<const int16_t> samples);
void S_WaveletPackSound(sfx_t& sound, std::span<const int16_t> samples);

using decodedChunk_t = std::span<int16_t, ADPCM_CHUNK_SAMPLES>;
void S_AdpcmDecodeChunk(const sampleChunk_t& chunk, decodedChunk_t out);
void S_MuLawDecodeChunk(const sampleChunk_t& chunk, decodedChunk_t out);
void S_WaveletDecodeChunk(const sampleChunk_t& chunk, decodedChunk_t out);

uint8_t S_MuLawEncode(int16_t value);
int16_t S_MuLawDecode(uint8_t code);

// The sound's samples from the offset to the end of that chunk, in any form. Valid until the next call.
std::span<const int16_t> S_SamplesAt(const sfx_t& sound, int32_t offset);

// The last decoded chunk is remembered, until chunks change hands.
void S_ForgetDecodedChunk();

// Has each run of samples packed into a chunk of its own.
template <typename Pack>
void S_PackSound(sfx_t& sound, soundCodec_t codec, std::span<const int16_t> samples, size_t samplesPerChunk, Pack pack)
{
    chunkList_t chunks;
    for (size_t first = 0; first < samples.size(); first += samplesPerChunk) {
        chunks.push_back(S_TakeChunk());
        pack(*chunks.back(), samples.subspan(first, std::min(samplesPerChunk, samples.size() - first)));
    }
    S_GiveSamples(sound, codec, std::move(chunks), static_cast<int32_t>(samples.size()));
}

constexpr int16_t S_ClampToSample(int32_t value)
{
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}
