// IMA ADPCM: a sign bit and three magnitude bits a sample, the first of each byte in its high half.
#include "sound/codecs.h"

constexpr int SIGN_BIT = 8;

// The index into this table is the adaptive part of the codec: each entry is roughly a tenth
// larger than the one before, so a few index moves cover quiet and loud passages alike.
constexpr int16_t STEPS[] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767,
};
static_assert(std::size(STEPS) == 89);

// Chosen by the three magnitude bits: codes 0 to 3 shrink the step by one entry, 4 to 7 grow it by
// two to eight.
constexpr int INDEX_CHANGES[] = {-1, -1, -1, -1, 2, 4, 6, 8};

namespace {

struct adpcmState_t {
    int16_t predictor;
    int8_t index;

    int16_t decode(int code)
    {
        const int step = STEPS[index];
        // At index 0 the step is 7, so code 7 gives 0 + 7 + 3 + 1 = 11, and the index then moves
        // to 8.
        const int change =
            (step >> 3) + (code & 4 ? step : 0) + (code & 2 ? step >> 1 : 0) + (code & 1 ? step >> 2 : 0);
        predictor = S_ClampToSample(code & SIGN_BIT ? predictor - change : predictor + change);
        // Only the sign bit is masked off, so the code must lie in 0 to 15 to stay inside the
        // table.
        index = static_cast<int8_t>(std::clamp<int>(index + INDEX_CHANGES[code & ~SIGN_BIT], 0, std::size(STEPS) - 1));
        return predictor;
    }

    int encode(int16_t sample)
    {
        int code = sample < predictor ? SIGN_BIT : 0;
        int difference = std::abs(sample - predictor);
        for (int bit = 4, part = STEPS[index]; bit > 0; bit >>= 1, part >>= 1) {
            if (difference >= part) {
                code |= bit;
                difference -= part;
            }
        }
        // Runs the decoder on the chosen code, so that the next difference is taken from what
        // playback will really have reached and rounding errors do not pile up.
        decode(code);
        return code;
    }
};

} // namespace

static int shiftOf(size_t sampleIndex)
{
    return sampleIndex % 2 == 0 ? 4 : 0;
}

void S_AdpcmPackSound(sfx_t& sound, std::span<const int16_t> samples)
{
    adpcmState_t state = {samples[0], 0};
    S_PackSound(sound, CODEC_ADPCM, samples, ADPCM_CHUNK_SAMPLES, [&](sampleChunk_t& chunk, auto run) {
        // The state runs on from chunk to chunk, and each chunk stores it as it was before its
        // first code. That lets the decoder begin at any chunk.
        chunk.adpcmSample = state.predictor;
        chunk.adpcmIndex = state.index;
        // The codes are OR-ed in below, two to a byte, so every byte must start at zero.
        std::ranges::fill(chunk.codes, uint8_t{0});
        for (size_t i = 0; i < run.size(); i++)
            chunk.codes[i / 2] |= static_cast<uint8_t>(state.encode(run[i]) << shiftOf(i));
    });
}

void S_AdpcmDecodeChunk(const sampleChunk_t& chunk, decodedChunk_t out)
{
    adpcmState_t state = {chunk.adpcmSample, chunk.adpcmIndex};
    for (size_t i = 0; i < out.size(); i++)
        out[i] = state.decode(chunk.codes[i / 2] >> shiftOf(i) & 15);
}
