// Mu-law: a byte a sample, holding, inverted, a sign, a three-bit exponent and a four-bit mantissa.
#include "sound/codecs.h"

constexpr int BIAS = 132;
constexpr int SIGN_BIT = 128;

uint8_t S_MuLawEncode(int16_t value)
{
    // The bias keeps the sum at 132 or more, so a bit at place 7 or above is set and the exponent
    // starts at 0; the cap keeps the exponent from passing 7.
    const auto biased = static_cast<unsigned>(std::min(std::abs(value) + BIAS, int{INT16_MAX}));
    const int exponent = static_cast<int>(std::bit_width(biased >> 7)) - 1;
    const int mantissa = biased >> (exponent + 3) & 15;
    return static_cast<uint8_t>(~((value >= 0 ? SIGN_BIT : 0) | exponent << 4 | mantissa));
}

int16_t S_MuLawDecode(uint8_t code)
{
    const int exponent = ~code >> 4 & 7;
    // Undoes the bias: 1000 is coded from 1132 as exponent 3 and mantissa 1, code 78, which gives
    // (17 << 6) - 132 = 956.
    const int magnitude = (((~code & 15) | 16) << (exponent + 3)) - BIAS;
    return static_cast<int16_t>(code & SIGN_BIT ? -magnitude : magnitude);
}

void S_MuLawPackSound(sfx_t& sound, std::span<const int16_t> samples)
{
    // What a code loses is added to the next sample, across chunk edges too: after 1000 comes back
    // as 956, the next gets 44 more.
    int32_t roundingError = 0;
    S_PackSound(sound, CODEC_MULAW, samples, MULAW_CHUNK_SAMPLES, [&](sampleChunk_t& chunk, auto run) {
        chunk.codedBytes = static_cast<int32_t>(run.size());
        for (size_t i = 0; i < run.size(); i++) {
            const int16_t wanted = S_ClampToSample(roundingError + run[i]);
            chunk.codes[i] = S_MuLawEncode(wanted);
            roundingError = wanted - S_MuLawDecode(chunk.codes[i]);
        }
    });
}

void S_MuLawDecodeChunk(const sampleChunk_t& chunk, decodedChunk_t out)
{
    std::transform(chunk.codes, chunk.codes + chunk.codedBytes, out.begin(), S_MuLawDecode);
}
