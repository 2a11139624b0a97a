// Saving the screen. Whoever queues an rcmdScreenshot_t also calls R_RunFrameOnMainThread.
#pragma once

#include "renderer/commands.h"

void R_ScreenShotTGA_f();
void R_ScreenShotJPEG_f();

// A shot is typed between two frames, when the back buffer holds nothing defined, so it waits for the frame's end.
void RB_ExecScreenshot(const rcmdScreenshot_t& command);

// Just before a buffer swap, and at shutdown.
void RB_TakePendingScreenshots();
