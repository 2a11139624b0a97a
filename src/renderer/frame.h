// The two ends of a frame, and the counters that r_speeds prints between frames.
#pragma once

#include "renderer/api.h"

void RE_BeginFrame(stereoFrame_t stereoFrame);
void RE_FinishFrame(int* frontEndMsec, int* backEndMsec);

// Also zeroes them. The back end must be idle; its counters are those of the frame before.
void R_PrintFrameCounters();
