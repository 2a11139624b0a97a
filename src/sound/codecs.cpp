/*
 * Hands out a sound's samples as 16-bit values whatever its codec: PCM chunks are read in place,
 * while other chunks are decoded whole into one shared buffer that keeps the latest.
 */
#include "sound/codecs.h"

static struct {
    const sampleChunk_t* chunk;
    int16_t samples[ADPCM_CHUNK_SAMPLES];
} scratch;

void S_ForgetDecodedChunk()
{
    scratch.chunk = nullptr;
}

std::span<const int16_t> S_SamplesAt(const sfx_t& sound, int32_t offset)
{
    const auto first = static_cast<size_t>(offset);
    if (sound.codec == CODEC_PCM16)
        return std::span(sound.chunks[first / CHUNK_SAMPLES]->samples).subspan(first % CHUNK_SAMPLES);

    const size_t perChunk = sound.codec == CODEC_ADPCM ? ADPCM_CHUNK_SAMPLES : MULAW_CHUNK_SAMPLES;
    const sampleChunk_t* chunk = sound.chunks[first / perChunk];
    if (scratch.chunk != chunk) {
        const auto decode = sound.codec == CODEC_ADPCM   ? S_AdpcmDecodeChunk
                            : sound.codec == CODEC_MULAW ? S_MuLawDecodeChunk
                                                         : S_WaveletDecodeChunk;
        decode(*chunk, std::span(scratch.samples));
        scratch.chunk = chunk;
    }
    // For ADPCM, offset 5000 falls in chunk 1 at position 904, which leaves 3192 samples.
    return std::span(scratch.samples, perChunk).subspan(first % perChunk);
}
