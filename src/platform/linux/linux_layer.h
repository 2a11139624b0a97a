// What the files of the Linux layer share. SDL starts only when a window or a device is first needed, so a dedicated
// server needs no display.
#pragma once

#include "platform/globals.h"

#include <SDL.h>

// Prepares the process and its terminal.
void Sys_PrepareProcess();

void Sys_OpenTerminal();
void Sys_PollTerminal();

// Starts one of SDL's subsystems unless it runs.
bool Sys_StartSDL(Uint32 subsystem);

// Null until the game window has been given its pixel format.
SDL_Window* Sys_GameWindow();
bool Sys_OpenGameWindow();
void Sys_CloseGameWindow();

// Reports what the user or the window manager has done to the game window.
void Sys_WatchGameWindow();

void IN_HandleEvent(const SDL_Event& event);
