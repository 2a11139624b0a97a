// What the files of the Windows layer share.
#pragma once

#include "platform/globals.h"

#include <exception>
#include <windows.h>

constexpr WORD ICON_RESOURCE = 1;

inline HWND Sys_GameWindow()
{
    return static_cast<HWND>(winGlobals.mainWindow);
}

inline HINSTANCE Sys_Instance()
{
    return static_cast<HINSTANCE>(winGlobals.instance);
}

// Prepares the process and opens the console window.
void Sys_PrepareProcess(HINSTANCE instance);

void Sys_OpenConsoleWindow();
void Sys_CloseConsoleWindow();

LRESULT CALLBACK Sys_MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// An error must not unwind through the system's frames: a window procedure leaves it here for the pump to throw again.
inline std::exception_ptr sys_callbackError;

// Queues what a raw-input message holds.
void IN_ReadRawMouse(HRAWINPUT input);
