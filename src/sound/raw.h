// The ring of raw samples, which music and cinematics fill ahead of the play position. It is indexed by sample time.
#pragma once

#include "sound/paint.h"

constexpr int32_t RAW_RING_FRAMES = 16384;

// Frames at that rate that can be queued without writing over some that are still to be played.
int32_t S_RawFramesFitting(int rate);

// Sets the buffer to the raw samples from that time on, and to silence where they end.
void S_CopyRawSamples(int32_t time, std::span<stereoPair_t> buffer);

void S_DropRawSamples();

// Each mix, before it paints from that time: raw samples that were put where a mix would start, and that no mix has
// painted yet, are moved to start there.
void S_MoveUnpaintedRawSamplesTo(int32_t paintStart);

// What the ring needs of the mixer, which paints from it and defines this: where a mix that ran now would paint, from
// a little after the play position to as far as any mix reaches, which is s_mixahead within the device's buffer. A
// later mix starts later.
struct mixWindow_t {
    int32_t paintStart, reach;
};
mixWindow_t S_MixWindowNow();
