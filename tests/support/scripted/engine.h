// The real engine over the scripted platform. The engine starts once in a process, and ctest gives each test its own.
// Set BRAKK_TEST_ECHO in the environment to see what the engine prints.
#pragma once

#include "tests/support/scratch.h"
#include "tests/support/scripted/platform.h"

class testEngine_t {
public:
    // Makes a scratch root that holds a one-line basevk/default.cfg.
    testEngine_t();

    const std::filesystem::path& root() const { return scratch.path(); }

    // A loose file in basevk, which is also where the engine writes.
    void putFile(const std::string& gamePath, std::span<const uint8_t> contents) const;
    void putFile(const std::string& gamePath, std::string_view text) const;
    std::string fileText(const std::string& gamePath) const;

    // Copies what a folder holds, such as a built module's files, into basevk.
    void putDirectory(const std::filesystem::path& folder) const;

    // Runs Com_Startup with fs_basepath at the root, an empty fs_game and then these arguments.
    void boot(std::string_view arguments = "+set dedicated 1") const;

    // Runs console text now and returns what it printed. Errors pass to the caller.
    static std::string run(std::string_view text);

    // Runs whole frames, each after moving the clock, and returns what they printed.
    static std::string runFrames(int count = 1, int msec = 50);

private:
    scratchDirectory_t scratch;
};

// The text of the recoverable error that the action raises, or "" for none. Nothing is shut down, and errors caught
// here never count as repeats.
std::string dropText(const std::function<void()>& action);

// The text of the fatal error that the action raises, or "" for none.
std::string fatalText(const std::function<void()>& action);

// What the action prints.
std::string printedBy(const std::function<void()>& action);

// How many blocks the action takes from the heap and the zone together.
int64_t allocationsBy(const std::function<void()>& action);
