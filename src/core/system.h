// What the whole engine may ask of the platform: the process, the clock, events and the system console.
// Directories, sockets, libraries, the display and sound are declared by the folders that use them.
#pragma once

#include "core/event.h"
#include "core/format.h"
#include "core/vec3.h"
#include "core/zone.h"

#include <cmath>

enum consoleLevel_t : int { CONSOLE_HIDDEN, CONSOLE_SHOWN, CONSOLE_MINIMIZED };

void Sys_SystemStartup();
[[noreturn]] void Sys_Terminate();
PRINTF_LIKE(1) [[noreturn]] void Sys_FatalError(const char* format, ...);

// Milliseconds since the first call. For statistics: game time comes from Com_TimeMsec, which a journal replays.
int32_t Sys_ClockMsec();
comEvent_t Sys_NextEvent();

void Sys_ConsoleOutput(const char* text);
void Sys_ShowConsole(int level, bool quitOnClose);

// The first line of the clipboard, or null.
zoneText_t Sys_ClipboardText();
bool Sys_LowMemoryMachine();

// Each component to the nearest integer, ties to even.
inline void Sys_RoundVector(vec3f_t& v)
{
    v = {std::nearbyint(v.x), std::nearbyint(v.y), std::nearbyint(v.z)};
}
