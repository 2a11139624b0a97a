// A desktop for one test: its own X display with a window manager and, for the Windows build, its own Wine session,
// since a session has only one focus and one clipboard.
#pragma once

#include "tests/system/program.h"

class desktop_t {
public:
    desktop_t();
    ~desktop_t();

    // For the programs that are to run on it, with these entries added or replaced.
    words_t environment(const words_t& more = {}) const;

    // Runs xdotool with these words, split at spaces, and returns what it prints.
    std::string xdotool(const std::string& words) const;

    // Waits for a visible window with the engine's title, and returns its number.
    std::string engineWindow() const;

private:
    scratchDirectory_t winePrefix;
    process_t windowManager;
};

// The program in tests/platform/driver: the platform layer with next to nothing above it.
class platformDriver_t : public program_t {
public:
    platformDriver_t(const gameRoot_t& root, const words_t& arguments, const words_t& environment);

    // Runs one line of console text and returns what has been logged since the last call.
    std::string run(const std::string& line);

    // The answer to the command "state", once it is the expected one or patience has run out.
    std::string stateOnceSettled(const std::string& expected);

private:
    const gameRoot_t& files;
    size_t logged = 0;
    int linesRun = 0;
};
