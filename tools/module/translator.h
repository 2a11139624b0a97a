// Turns a module that clang compiled to WebAssembly, as cmake/modules.cmake has it do, into bytecode.
// It knows 32-bit integers and floats, and of 64-bit integers what the optimiser brings in by itself.
#pragma once

#include "tools/common/bytes.h"

#include <string>

struct translatedModule_t {
    bytes_t bytecode;    // the .vkm file
    std::string symbols; // the .map file
};

// Throws std::runtime_error, naming the function, for what bytecode cannot express.
translatedModule_t translateModule(std::span<const uint8_t> wasm);
