// The inside of the two probe modules.
#pragma once

#include "sample/common/module.h"
#include "tests/client/modules/probe.h"

extern clientProbe_t memory;

// Each module defines these.
extern const char MODULE_NAME[];
extern const int PRINT_CALL;
int runEntry(int entry, const int (&arguments)[MODULE_ARGUMENTS]);

// Prints "<module>: <text> <numbers>".
void printLine(const char* text, const int* numbers, int count);
