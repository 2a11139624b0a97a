// The console's input line, with its history and the keys that scroll the text above it.
#pragma once

#include "client/input/edit_field.h"

constexpr editField_t EMPTY_CONSOLE_FIELD = {.widthInChars = 78};

inline editField_t consoleField = EMPTY_CONSOLE_FIELD;

// Empties the line and the entries of the history.
void Con_ResetInputLines();

void Con_KeyDown(int key);
