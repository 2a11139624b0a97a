// The wavelet form: three levels of the Daubechies-4 transform, with the coefficients stored as mu-law bytes.
#include "sound/codecs.h"
#include "sound/state.h"

constexpr size_t TAPS = 4;
constexpr float SMOOTH[TAPS] = {0.4829629131445341f, 0.8365163037378079f, 0.2241438680420134f, -0.1294095225512604f};
constexpr float DETAIL[TAPS] = {SMOOTH[3], -SMOOTH[2], SMOOTH[1], -SMOOTH[0]};

using values_t = std::array<float, MULAW_CHUNK_SAMPLES>;

enum direction_t { FORWARD, INVERSE };

// Forward, the first values become a smooth half and a detail half. The step is orthogonal, so its inverse is its
// transpose. An odd last value takes no part.
static void transformStep(values_t& values, size_t count, direction_t direction)
{
    if (count < TAPS)
        return;
    const size_t half = count / 2;
    values_t result{};
    for (size_t i = 0; i < half; i++) {
        for (size_t tap = 0; tap < TAPS; tap++) {
            const size_t sample = (2 * i + tap) % (2 * half);
            if (direction == FORWARD) {
                result[i] += SMOOTH[tap] * values[sample];
                result[half + i] += DETAIL[tap] * values[sample];
            } else {
                result[sample] += SMOOTH[tap] * values[i] + DETAIL[tap] * values[half + i];
            }
        }
    }
    std::copy_n(result.begin(), 2 * half, values.begin());
}

static int16_t toSample(float value)
{
    return static_cast<int16_t>(S_TruncateInto(value, INT16_MIN, INT16_MAX));
}

static void packChunk(sampleChunk_t& chunk, std::span<const int16_t> run)
{
    values_t values{};
    std::ranges::copy(run, values.begin());
    const size_t count = std::max(run.size(), TAPS);
    for (const size_t length : {count, count / 2, count / 4})
        transformStep(values, length, FORWARD);

    chunk.codedBytes = static_cast<int32_t>(count);
    for (size_t i = 0; i < count; i++)
        chunk.codes[i] = S_MuLawEncode(toSample(values[i]));
}

void S_WaveletPackSound(sfx_t& sound, std::span<const int16_t> samples)
{
    S_PackSound(sound, CODEC_WAVELET, samples, MULAW_CHUNK_SAMPLES, packChunk);
}

void S_WaveletDecodeChunk(const sampleChunk_t& chunk, decodedChunk_t out)
{
    const auto count = static_cast<size_t>(chunk.codedBytes);
    values_t values{};
    std::transform(chunk.codes, chunk.codes + count, values.begin(), S_MuLawDecode);
    for (const size_t length : {count / 4, count / 2, count})
        transformStep(values, length, INVERSE);
    std::transform(values.begin(), values.begin() + chunk.codedBytes, out.begin(), toSample);
}
