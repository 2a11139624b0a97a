// What happens to the game window, as each system's window code reports it.
#pragma once

#include "platform/globals.h"
#include "renderer/gl_device.h"

void Sys_GameWindowCreated(void* window);
void Sys_GameWindowDestroyed();
// The position is that of the frame's top left corner.
void Sys_GameWindowMoved(screenPoint_t position);
// The user has minimised, restored or maximised it: WINMODE_MINIMIZED, WINMODE_WINDOWED or WINMODE_FULLSCREEN.
void Sys_GameWindowResized(windowMode_t mode);
void Sys_GameWindowFocused(bool focused);
void Sys_GameWindowCloseRequested();

// Defined with each system's sound device.
void SNDDMA_SetFocus();
