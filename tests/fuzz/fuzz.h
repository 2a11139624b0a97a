// Fuzz targets: one in each file of this folder, named as the file is, all linked into the program "fuzz".
//     build/sanitize/tests/fuzz/fuzz --target=NAME -max_total_time=600
#pragma once

#include "tests/support/scripted/engine.h"

struct fuzzTarget_t {
    const char* name;
    // Runs once: puts files in place, boots the engine and returns well-formed inputs to mutate.
    std::vector<bytes_t> (*setUp)(testEngine_t& engine);
    // Wrap in dropText what may raise a drop error; any other error, a crash or a hang is a finding.
    void (*run)(testEngine_t& engine, std::span<const uint8_t> input);
};

bool registerFuzzTarget(const fuzzTarget_t& target);

#define FUZZ_TARGET(name, setUp, run) static const bool registered = registerFuzzTarget({#name, setUp, run})
