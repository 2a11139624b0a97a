#include "sound/raw.h"

#include "core/print.h"
#include "sound/device.h"
#include "sound/state.h"
#include "sound/wav.h"

static struct {
    stereoPair_t ring[RAW_RING_FRAMES];
    int32_t rawSampleEnd; // the time after the last one queued
} raw;

static stereoPair_t& ringAt(int32_t time)
{
    return raw.ring[time & (RAW_RING_FRAMES - 1)];
}

int32_t S_RawRoom()
{
    raw.rawSampleEnd = std::max(raw.rawSampleEnd, snd.soundTime);
    return RAW_RING_FRAMES - (raw.rawSampleEnd - snd.soundTime);
}

void S_DropRawSamples()
{
    raw.rawSampleEnd = 0;
}

void S_RestartRawSamples()
{
    raw.rawSampleEnd = snd.soundTime;
}

void S_CopyRawSamples(int32_t time, std::span<stereoPair_t> buffer)
{
    for (stereoPair_t& pair : buffer) {
        pair = time < raw.rawSampleEnd ? ringAt(time) : stereoPair_t{};
        time++;
    }
}

static void queueFrames(byteSpan_t frames, int rate, int width, int channels, float volume)
{
    const double gain = S_TruncateInto(volume * (1 << PAINT_SHIFT), 0, INT32_MAX);
    const auto valueAt = [&](size_t index) {
        return S_TruncateInto(S_PcmSample(frames, index, width) * gain, -MAX_RAW_VALUE, MAX_RAW_VALUE);
    };

    const auto perFrame = static_cast<size_t>(channels);
    const size_t count = frames.size() / static_cast<size_t>(width * channels);
    const float step = static_cast<float>(rate) / static_cast<float>(soundDma.speed);
    for (int32_t k = 0; raw.rawSampleEnd < INT32_MAX; k++) {
        const auto frame = static_cast<size_t>(S_TruncateInto(static_cast<float>(k) * step, 0, INT32_MAX));
        if (frame >= count)
            break;
        ringAt(raw.rawSampleEnd++) = {valueAt(frame * perFrame), valueAt(frame * perFrame + perFrame - 1)};
    }
}

void S_RawSamples(byteSpan_t frames, int rate, int width, int channels, float volume)
{
    if (!snd.audible())
        return;
    if (raw.rawSampleEnd < snd.soundTime) {
        Com_DevPrint("S_RawSamples: resetting minimum: %i < %i\n", raw.rawSampleEnd, snd.soundTime);
        S_RestartRawSamples();
    }
    if (rate > 0 && (width == 1 || width == 2) && (channels == 1 || channels == 2))
        queueFrames(frames, rate, width, channels, volume);
    if (S_RawRoom() < 0)
        Com_DevPrint("S_RawSamples: overflowed %i > %i\n", raw.rawSampleEnd, snd.soundTime);
}
