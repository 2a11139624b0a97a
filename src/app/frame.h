// The timing of frames. Com_RunFrame itself is declared in app.h.
#pragma once

// The first frame is measured from now.
void Com_StartFrameClock();

// The time that the game sees for a frame that really took this long.
int Com_ScaleFrameMsec(int msec);
