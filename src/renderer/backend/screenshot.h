// Saving the screen. Whoever queues an rcmdScreenshot_t also calls R_RunFrameOnMainThread.
#pragma once

void R_ScreenShotTGA_f();
void R_ScreenShotJPEG_f();

// At shutdown, after the last list: takes the shots that still wait for a buffer swap.
void RB_TakePendingScreenshots();
