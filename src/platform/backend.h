// What each system supplies for the process, the clock, the event pump and the system console. The input devices are
// in input/backend.h and the display in gl/backend.h; everything else in src/platform is common to all systems.
#pragma once

#include "platform/globals.h"

#include <optional>
#include <span>
#include <string>

std::optional<osVersion_t> Sys_ReadOSVersion();
bool Sys_ReadUserName(std::span<char> dest);
uint64_t Sys_PhysicalMemory(); // in bytes
std::optional<std::string> Sys_ReadClipboard();

// Ends the process without running static destructors; open streams are flushed.
[[noreturn]] void Sys_ExitProcess(int code);

// Milliseconds since the machine started, wrapping.
uint32_t Sys_ReadTimer();
void Sys_SetFineTimer(bool fine);
void Sys_Sleep(int msec);

// Handles whatever the windows or the terminal have waiting.
void Sys_PumpMessages();

// The system has told the process to end, as a service manager does, and it must not wait for the console text.
bool Sys_QuitRequested();

bool Sys_ConsoleExists();
void Sys_WriteConsole(const char* text);
void Sys_SetConsoleVisibility(int level); // a valid consoleLevel_t
void Sys_ShowFatalError(const char* text);
// Returns when the user is done reading the error; at once where there is nothing to close.
void Sys_AwaitDismissal();
