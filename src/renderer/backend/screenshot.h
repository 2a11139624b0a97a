// Saving the screen. Whoever queues an rcmdScreenshot_t also calls R_RunFrameOnMainThread.
#pragma once

#include "renderer/commands.h"

void R_ScreenShotTGA_f();
void R_ScreenShotJPEG_f();

// A shot is typed between two frames, when the back buffer holds nothing defined, so it waits for the frame's end.
void RB_ExecScreenshot(const rcmdScreenshot_t& command);

// Just before the buffer swap.
void RB_TakeScreenshotsOfFrame();

// At shutdown, after the last list: the shots that still wait get the frame that is on display.
void RB_TakePendingScreenshots();
