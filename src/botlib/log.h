// The library's diagnostic log: a plain file in the working directory, kept only while the variable "log" asks for it.
// Texts go in exactly as given and are flushed at once; without a log they go nowhere.
#pragma once

#include "core/format.h"

#include <cstdio>

void BotLog_Open(const char* fileName);
void BotLog_Close();

// Null without a log.
FILE* BotLog_File();

PRINTF_LIKE(1) void BotLog_Print(const char* format, ...);

// One whole line, after its number and the library's time.
PRINTF_LIKE(1) void BotLog_PrintStamped(const char* format, ...);
