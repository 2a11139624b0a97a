// Printing to the game console, the system console and the log, or into a capture. Main thread only.
#pragma once

#include "core/format.h"

#include <span>

// At most 4095 characters are printed.
PRINTF_LIKE(1) void Com_Print(const char* format, ...);

// With developer 0 the text goes to the log alone.
PRINTF_LIKE(1) void Com_DevPrint(const char* format, ...);

// Until the redirect stops, prints gather in the buffer and go nowhere else; flush gets it when full and at the stop.
void Com_RedirectStart(std::span<char> buffer, void (*flush)(const char* text));
void Com_RedirectStop();
