// The mixer: follows the device's play position and paints what is playing ahead of it.
// Every mix starts a little after that position and paints over what earlier mixes wrote, so new sounds start soon.
#pragma once

#include <cstdint>

void S_RestartTimeline();
// A mix that finds the device where the last one left it does nothing, unless it is asked to paint again.
void S_MixAhead(bool evenIfStill = false);
void S_SilenceDevice();
