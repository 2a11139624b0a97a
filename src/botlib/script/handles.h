// Script sources by number, for the game, client-game and user-interface modules. A handle that is not open fails and
// changes nothing but the token, which every failed read clears.
#pragma once

#include "botlib/botlib.h"

int Precomp_OpenSourceHandle(const char* fileName);
bool Precomp_CloseSourceHandle(int handle);

// A string comes without its quotes.
bool Precomp_HandleToken(int handle, module_token_t* token);

// The name that the source was opened with, and the line in the file that is being read.
bool Precomp_HandleFileLine(int handle, std::span<char> fileName, int32_t* line);

// Closes none of them: they may belong to a module that is still running.
void Precomp_ReportOpenHandles();
