// A bar for each of the latest values that SCR_DebugGraph was given, along the bottom of the screen.
#pragma once

void SCR_RegisterGraphCvars();

// Only while a cvar asks for it.
void SCR_DrawDebugGraph();
