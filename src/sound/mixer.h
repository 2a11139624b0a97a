// The mixer: follows the device's play position and paints what is playing ahead of it.
// Every mix starts a little after that position and paints over what earlier mixes wrote, so new sounds start soon.
#pragma once

#include <cstdint>

void S_RestartTimeline();
void S_MixAhead();
void S_SilenceDevice();

// Where a mix that ran now would paint: from a little after the play position to as far as any mix reaches, which is
// s_mixahead within the device's buffer. A later mix starts later.
struct mixWindow_t {
    int32_t paintStart, reach;
};
mixWindow_t S_MixWindowNow();
