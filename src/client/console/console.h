// The drop-down console and the notify lines. Con_AddText, which the core calls, is declared in core/host.h.
#pragma once

#include "core/cvar.h"

// Registered by Con_Setup: the height that the console key chooses.
inline cvarRecord_t* con_height;

// Its cvars and commands. They outlive CL_Shutdown, so it may find them registered.
void Con_Setup();

// Fits the lines to the width of the screen.
void Con_CheckResize();

// Once a frame: takes up changed filters and slides.
void Con_RunConsole();

void Con_DrawConsole();

// Opens or closes it; the second sets how much of the screen it then covers.
void Con_Toggle_f();
void Con_SetHeight(float fraction);

void Con_Close();
void Con_ClearNotify();
