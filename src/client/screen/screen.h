// Drawing a whole frame.
#pragma once

#include "core/cvar.h"

// Registered by SCR_Init. While it is on, the client graphs its frame times.
inline cvarRecord_t* scr_timegraph;

void SCR_Init();

// Draws nothing while the renderer is down. A module may call it from inside a frame; its host limits how deep.
void SCR_UpdateScreen();

// The colour is kept, but every bar is drawn white.
void SCR_DebugGraph(float value, int color);
