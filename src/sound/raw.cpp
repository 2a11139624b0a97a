#include "sound/raw.h"

#include "core/print.h"
#include "sound/device.h"
#include "sound/state.h"
#include "sound/wav.h"

#include <algorithm>

static struct {
    stereoPair_t ring[RAW_RING_FRAMES];
    int32_t rawSampleEnd;                 // the time after the last one queued
    std::optional<int32_t> unpaintedFrom; // where a stream put at the paint start begins, until a mix paints it
    std::optional<int32_t> putBack;       // frames of silence put into a restarted stream, until it is dropped
} raw;

static stereoPair_t& ringAt(int32_t time)
{
    return raw.ring[time & (RAW_RING_FRAMES - 1)];
}

// A stream that waits for the next mix to move it has not fallen behind.
static bool hasFallenBehind(int32_t paintStart)
{
    return !raw.unpaintedFrom && raw.rawSampleEnd < paintStart;
}

// Raw samples before the paint start would never be painted, and a stream that only keeps up with the clock stays as
// far ahead as it was put. So one that has fallen behind goes on from the mixer's reach, with silence between: from
// then on it is painted whole whenever the mixer keeps up with the device. One that no mix has painted yet is moved by
// the next mix instead. Answers the paint start that it had fallen behind, if it had.
static std::optional<int32_t> catchUp()
{
    const auto [paintStart, reach] = S_MixWindowNow();
    if (!hasFallenBehind(paintStart))
        return std::nullopt;
    if (raw.putBack)
        *raw.putBack += reach - raw.rawSampleEnd;
    for (raw.rawSampleEnd = paintStart; raw.rawSampleEnd < reach;)
        ringAt(raw.rawSampleEnd++) = {};
    return paintStart;
}

static int32_t room()
{
    return std::clamp(RAW_RING_FRAMES - (raw.rawSampleEnd - snd.soundTime), 0, RAW_RING_FRAMES);
}

static float stepAt(int rate)
{
    return static_cast<float>(rate) / static_cast<float>(soundDma.speed);
}

// Frame k of the ring's room takes the source's frame k times the step, so a source fills the room with as many frames
// as the room times the step.
static int32_t fittingAt(int rate)
{
    return S_TruncateInto(static_cast<float>(room()) * stepAt(rate), 0, INT32_MAX);
}

// A source that asks for room fills it at once, and so stays far ahead of the mixer: one that has fallen behind starts
// again where the next mix paints, without a silence.
int32_t S_RawFramesFitting(int rate)
{
    if (const int32_t paintStart = S_MixWindowNow().paintStart; hasFallenBehind(paintStart))
        raw.unpaintedFrom = raw.rawSampleEnd = paintStart;
    return fittingAt(rate);
}

void S_DropRawSamples()
{
    raw.rawSampleEnd = 0;
    raw.unpaintedFrom.reset();
    raw.putBack.reset();
}

void S_RestartRawSamples()
{
    if (!snd.started)
        return;
    raw.unpaintedFrom = raw.rawSampleEnd = S_MixWindowNow().paintStart;
    raw.putBack = 0;
}

void S_DropLastRawSamples(int64_t frames, int rate)
{
    if (!snd.audible() || rate <= 0)
        return;
    const int32_t dropped = S_TruncateInto(static_cast<double>(frames) / stepAt(rate), 0, RAW_RING_FRAMES);
    const int32_t paintStart = S_MixWindowNow().paintStart;
    raw.rawSampleEnd = std::max(raw.rawSampleEnd - dropped, std::min(raw.rawSampleEnd, paintStart));
}

// Frames of at most 31 bits fit in milliseconds.
static int32_t msecOf(int64_t frames)
{
    return frames > 0 ? static_cast<int32_t>(frames * 1000 / soundDma.speed) : 0;
}

int32_t S_RawSamplesPutBackMsec()
{
    return snd.started ? msecOf(raw.putBack.value_or(0)) : 0;
}

int32_t S_RawSamplesLeftMsec()
{
    return snd.started ? msecOf(int64_t{raw.rawSampleEnd} - snd.soundTime) : 0;
}

// The device may go on between the queueing and the mix. A stream that is still empty is left behind, so that what
// comes after the mix goes on from its reach.
void S_MoveUnpaintedRawSamplesTo(int32_t paintStart)
{
    const auto from = std::exchange(raw.unpaintedFrom, std::nullopt);
    if (!from || *from >= paintStart || *from == raw.rawSampleEnd)
        return;
    // A stream that was given more than the ring holds before any mix has written over its own start, and goes on
    // from the oldest frame that the ring still holds.
    const int32_t first = std::max(*from, raw.rawSampleEnd - RAW_RING_FRAMES);
    const int32_t delay = paintStart - first;
    // Turning the whole ring moves every frame by the delay, even in a stream that reaches round onto its own start
    // when moved. Later mixes paint from here on, unless s_mixPreStep is lowered, so the stream keeps a whole ring from
    // here.
    const int32_t turn = delay & (RAW_RING_FRAMES - 1);
    std::rotate(std::begin(raw.ring), std::end(raw.ring) - turn, std::end(raw.ring));
    raw.rawSampleEnd += delay;
}

void S_CopyRawSamples(int32_t time, std::span<stereoPair_t> buffer)
{
    for (stereoPair_t& pair : buffer) {
        pair = time < raw.rawSampleEnd ? ringAt(time) : stereoPair_t{};
        time++;
    }
}

// Answers how many of them it took: as many as the room takes whole.
static size_t queueFrames(byteSpan_t frames, int rate, int width, int channels, float volume)
{
    const double gain = S_TruncateInto(volume * (1 << PAINT_SHIFT), 0, INT32_MAX);
    const auto valueAt = [&](size_t index) {
        return S_TruncateInto(S_PcmSample(frames, index, width) * gain, -MAX_RAW_VALUE, MAX_RAW_VALUE);
    };

    const auto perFrame = static_cast<size_t>(channels);
    const size_t count = frames.size() / static_cast<size_t>(width * channels);
    const size_t taken = std::min(count, static_cast<size_t>(fittingAt(rate)));
    const float step = stepAt(rate);
    for (int32_t k = 0; raw.rawSampleEnd < INT32_MAX; k++) {
        const auto frame = static_cast<size_t>(S_TruncateInto(static_cast<float>(k) * step, 0, INT32_MAX));
        if (frame >= taken)
            break;
        ringAt(raw.rawSampleEnd++) = {valueAt(frame * perFrame), valueAt(frame * perFrame + perFrame - 1)};
    }
    return taken;
}

size_t S_RawSamples(byteSpan_t frames, int rate, int width, int channels, float volume)
{
    const bool playable = rate > 0 && (width == 1 || width == 2) && (channels == 1 || channels == 2);
    if (!snd.audible() || !playable)
        return playable ? frames.size() / static_cast<size_t>(width * channels) : 0;
    if (const int32_t end = raw.rawSampleEnd; const auto paintStart = catchUp())
        Com_DevPrint("S_RawSamples: resetting minimum: %i < %i\n", end, *paintStart);
    const size_t taken = queueFrames(frames, rate, width, channels, volume);
    if (raw.rawSampleEnd - snd.soundTime > RAW_RING_FRAMES)
        Com_DevPrint("S_RawSamples: overflowed %i > %i\n", raw.rawSampleEnd, snd.soundTime);
    return taken;
}
