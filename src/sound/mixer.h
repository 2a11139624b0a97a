// The mixer: follows the device's play position and paints what is playing ahead of it.
// Every mix starts a little after that position and paints over what earlier mixes wrote, so new sounds start soon.
#pragma once

#include <cstdint>

void S_RestartTimeline();
void S_MixAhead();
void S_SilenceDevice();
