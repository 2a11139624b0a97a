// The table of video modes, and the console commands about the display and its driver.
#pragma once

void R_ListModes();
void R_PrintDriverInfo();
void R_WindowModeCommand();
