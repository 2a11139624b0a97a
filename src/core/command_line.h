// The process's command line: console commands separated by '+'.
#pragma once

#include <string_view>

void Com_SplitCmdLine(std::string_view text);

// Whether the line asked for a start without the user's configuration.
bool Com_CheckSafeStart();

// Applies the "set" lines now: all of them, or those for the named cvar.
void Com_ApplyCmdLineSet(const char* name);

// Appends the lines to the command buffer; true when one of them does more than set a cvar.
bool Com_QueueCmdLine();
