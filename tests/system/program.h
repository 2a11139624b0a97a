// The finished program, started as a user would start it: natively, or the Windows build under Wine.
#pragma once

#include "tests/system/process.h"

enum class build_t { native, windows };

// Windows when ctest runs the test under the label "wine-system".
build_t buildUnderTest();
std::filesystem::path buildDirectory(build_t build);

// A scratch root with a one-line basevk/default.cfg, which is also where the program writes.
class gameRoot_t : public scratchDirectory_t {
public:
    gameRoot_t();
};

class program_t : public process_t {
public:
    // Adds the root, an empty fs_game and a log to the arguments. The Windows build gets a display of its own unless
    // the environment names one, since even a dedicated server opens its console window.
    program_t(const gameRoot_t& root, const words_t& arguments, const words_t& environment = {},
              build_t build = buildUnderTest(), const std::string& name = "brakk");

    // The console log, which unlike standard output exists on both systems.
    std::string log() const;
    // False when the program ends, or patience runs out, before the log holds the text.
    bool logs(std::string_view text);

private:
    const gameRoot_t& gameRoot;
};

// The environment's entry for an X display that this test has to itself; it starts at the first call.
const std::string& testDisplay();
