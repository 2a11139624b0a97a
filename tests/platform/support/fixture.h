// Starting the platform layer inside a test, and reading what it prints and queues.
#pragma once

#include "tests/platform/support/neighbours.h"

#include <vector>

// Runs in place of each frame of the main loop.
inline std::function<void()> onFrame;

// The core and Sys_SystemStartup; returns what they print. Once in a process.
std::string startPlatform(std::string_view commandLine = "");

std::string printsOf(const std::function<void()>& action);

// Empties the ring. A key is "+97" or "-97", the others are "char 97", "move 1 -2" and "line quit".
using eventTexts_t = std::vector<std::string>;
eventTexts_t takeEvents();
