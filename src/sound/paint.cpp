/*
 * Adds one voice to the paint buffer, on top of what is already there. The channel's volumes and
 * the effect volume are multiplied into gains, and then one of two painters runs: one sample a
 * pair, or several when doppler raises the pitch. Both read through a sampleCursor_t, which hands
 * out the sound in runs. The first uses SSE2 for groups of four and saturating scalar code for the
 * rest, or for everything when sums may leave 32 bits.
 */
#include "sound/paint.h"

#include "sound/codecs.h"
#include "sound/state.h"

#include <emmintrin.h>
#include <numeric>

namespace {

// A channel's volumes times the effect volume.
struct gains_t {
    int32_t left, right;
    // Above full effect volume a gain can need more than 16 bits and a sum more than 32, so the
    // SSE2 path, whose additions wrap, is left out.
    bool mayOverflow;
};

// Reads a sound's samples in order, starting again after the last.
class sampleCursor_t {
public:
    sampleCursor_t(const sfx_t& source, int32_t start) : sound(source), offset(start) {}

    // At least one and at most the wanted number.
    std::span<const int16_t> take(size_t wanted)
    {
        if (offset == sound.lengthSamples)
            offset = 0;
        const auto run = S_SamplesAt(sound, offset);
        // Cut at the sound's length too, since the last chunk may not be full.
        const size_t count = std::min({wanted, run.size(), static_cast<size_t>(sound.lengthSamples - offset)});
        offset += static_cast<int32_t>(count);
        return run.first(count);
    }

private:
    const sfx_t& sound;
    int32_t offset;
};

} // namespace

static void addSaturating(int32_t& sum, double addend)
{
    sum = S_TruncateInto(sum + addend, INT32_MIN, INT32_MAX);
}

// Four samples at a time; returns how many it did. A gain needs 16 unsigned bits, so each is split in two halves that
// the multiply-and-add puts together again.
static size_t addInFours(std::span<const int16_t> samples, const gains_t& gains, stereoPair_t* out)
{
    // A gain of 65025 becomes 32512 and 32513, which each fit a signed 16-bit factor; the sample
    // times one plus the sample times the other is the full product.
    const auto halves = [](int32_t gain) { return gain / 2 | (gain - gain / 2) << 16; };
    const __m128i factors =
        _mm_setr_epi32(halves(gains.left), halves(gains.right), halves(gains.left), halves(gains.right));
    const auto addTwo = [factors](__m128i eachFourTimes, stereoPair_t* pairs) {
        auto* sums = reinterpret_cast<__m128i*>(pairs);
        const __m128i scaled = _mm_srai_epi32(_mm_madd_epi16(eachFourTimes, factors), PAINT_SHIFT);
        _mm_storeu_si128(sums, _mm_add_epi32(_mm_loadu_si128(sums), scaled));
    };

    size_t done = 0;
    for (; done + 4 <= samples.size(); done += 4) {
        const __m128i four = _mm_loadu_si64(&samples[done]);
        const __m128i eachTwice = _mm_unpacklo_epi16(four, four);
        addTwo(_mm_unpacklo_epi32(eachTwice, eachTwice), out + done);
        addTwo(_mm_unpackhi_epi32(eachTwice, eachTwice), out + done + 2);
    }
    return done;
}

static void addSample(int64_t sample, const gains_t& gains, stereoPair_t& out)
{
    // The shift rounds down, as the one in addInFours does, so both paths add the same amount for
    // a sample.
    addSaturating(out.left, static_cast<double>(sample * gains.left >> PAINT_SHIFT));
    addSaturating(out.right, static_cast<double>(sample * gains.right >> PAINT_SHIFT));
}

static void paintAtPitch(sampleCursor_t cursor, const gains_t& gains, std::span<stereoPair_t> buffer)
{
    while (!buffer.empty()) {
        const auto samples = cursor.take(buffer.size());
        for (size_t i = gains.mayOverflow ? 0 : addInFours(samples, gains, buffer.data()); i < samples.size(); i++)
            addSample(samples[i], gains, buffer[i]);
        buffer = buffer.subspan(samples.size());
    }
}

// Each pair covers several samples: PCM paints their average, mu-law the first of them.
static void paintRaised(const voice_t& voice, int32_t offset, const gains_t& gains, std::span<stereoPair_t> buffer)
{
    sampleCursor_t cursor(*voice.sound, offset);
    const bool averaged = voice.sound->codec == CODEC_PCM16;
    // Kept within a chunk, where a float still has enough fraction bits.
    const int chunkSamples = averaged ? CHUNK_SAMPLES : MULAW_CHUNK_SAMPLES;
    auto position = static_cast<float>(offset % chunkSamples);

    for (stereoPair_t& pair : buffer) {
        const int32_t from = Math_FloatToInt(position);
        position += voice.dopplerScale;
        // Counted before the position wraps, so a chunk's edge changes nothing. At a scale of 1.5,
        // two pairs cover three samples. The scale must be at least 1: with none covered, the
        // count below would wrap to a huge number.
        const int32_t covered = Math_FloatToInt(position) - from;
        if (position >= static_cast<float>(chunkSamples))
            position -= static_cast<float>(chunkSamples);

        const int16_t first = cursor.take(1)[0];
        int32_t sum = first;
        // Mu-law goes through here too, without using the sum, because this moves the cursor past
        // the covered samples.
        for (auto left = static_cast<size_t>(covered - 1); left > 0;) {
            const auto run = cursor.take(left);
            sum = std::accumulate(run.begin(), run.end(), sum);
            left -= run.size();
        }

        if (averaged) {
            // Averages and scales in one step: samples of 100 and 300 give 400 * gain / 512, the
            // same as 200 * gain / 256.
            const double divisor = covered << PAINT_SHIFT;
            addSaturating(pair.left, static_cast<double>(sum) * gains.left / divisor);
            addSaturating(pair.right, static_cast<double>(sum) * gains.right / divisor);
        } else {
            addSample(first, gains, pair);
        }
    }
}

void S_PaintVoice(const voice_t& voice, int32_t effectVolume, int32_t offset, std::span<stereoPair_t> buffer)
{
    const gains_t gains = {voice.volume.leftVolume * effectVolume, voice.volume.rightVolume * effectVolume,
                           effectVolume > FULL_EFFECT_VOLUME};
    const soundCodec_t codec = voice.sound->codec;
    // ADPCM and wavelet sounds keep their pitch even with doppler on.
    if (voice.useDoppler && (codec == CODEC_PCM16 || codec == CODEC_MULAW))
        paintRaised(voice, offset, gains, buffer);
    else
        paintAtPitch({*voice.sound, offset}, gains, buffer);
}
