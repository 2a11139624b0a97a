// The functions of time that animate shaders.
#include "core/random.h"
#include "renderer/backend/backend.h"
#include "renderer/backend/shade.h"
#include "renderer/imports.h"

static constexpr int NOISE_SIZE = 256;
// Works as a remainder because the size is a power of two.
static constexpr int NOISE_MASK = NOISE_SIZE - 1;
static constexpr uint32_t NOISE_SEED = 1001;

static std::array<float, NOISE_SIZE> noiseValues;
static std::array<uint8_t, NOISE_SIZE> noisePermutation;

const waveTable_t& TableForFunc(waveFunc_t func)
{
    switch (func) {
    case WAVE_SIN: return waveTableSin;
    case WAVE_SQUARE: return waveTableSquare;
    case WAVE_TRIANGLE: return waveTableTriangle;
    case WAVE_SAWTOOTH: return waveTableSawtooth;
    case WAVE_INVERSE_SAWTOOTH: return waveTableInverseSawtooth;
    default: R_DropError("TableForFunc called with invalid function '%d' in shader '%s'\n", func, tess.shader->name);
    }
}

// The phase counts in whole periods: a phase of 0.25 and a frequency of 2 give 6.25 after 3
// seconds.
float R_EvalWave(const waveParams_t& wave)
{
    return R_WaveAt(TableForFunc(wave.func), wave, wave.phase + tess.shaderTime * wave.frequency);
}

float R_EvalWaveClamped(const waveParams_t& wave)
{
    return std::clamp(R_EvalWave(wave), 0.0f, 1.0f);
}

// With a generator of its own: seeding the shared one would make a listen server's challenges predictable.
void R_InitNoise()
{
    // The fixed seed gives the same noise on every run.
    randomSource_t random{NOISE_SEED};
    const auto fraction = [&] { return random.next() / double{RANDOM_MAX}; };
    // Each turn draws a value and then a permutation entry from one sequence, so splitting the
    // loop or swapping the two lines would change all the noise.
    for (int i = 0; i < NOISE_SIZE; i++) {
        noiseValues[i] = static_cast<float>(fraction() * 2 - 1);
        // Drawn independently, so entries may repeat and some numbers may be missing; it serves as
        // a hash table and not as a strict permutation.
        noisePermutation[i] = static_cast<uint8_t>(fraction() * NOISE_MASK);
    }
}

namespace {

// A place along one axis of a grid that repeats every 256 cells. For -0.25 the cell is 255 and the
// fraction 0.75, so the noise runs on smoothly below zero.
struct latticeCoord_t {
    int cell;
    float fraction;

    explicit latticeCoord_t(float value)
    {
        const float whole = std::floor(value);
        cell = Math_FloatToInt(whole) & NOISE_MASK;
        fraction = value - whole;
    }

    // Between what `sample` gives for the two ends of the cell, each hashed together with the later coordinates.
    double blend(int hash, auto sample) const
    {
        const double low = sample(noisePermutation[(cell + hash) & NOISE_MASK]);
        // The mask comes after the addition, so the neighbour of cell 255 is cell 0.
        const double high = sample(noisePermutation[(cell + 1 + hash) & NOISE_MASK]);
        return low * (1.0 - fraction) + high * fraction;
    }
};

} // namespace

// Each axis hands its hash to the next, from t through z and y to x, where the noise values are
// read. Every level samples both ends of its cell, which blends 16 values per call.
float R_Noise4(float x, float y, float z, float t)
{
    const latticeCoord_t alongX(x), alongY(y), alongZ(z), alongT(t);
    const auto line = [&](int hash) { return alongX.blend(hash, [](int index) { return noiseValues[index]; }); };
    const auto plane = [&](int hash) { return static_cast<float>(alongY.blend(hash, line)); };
    const auto cube = [&](int hash) { return alongZ.blend(hash, plane); };
    return static_cast<float>(alongT.blend(0, cube));
}
