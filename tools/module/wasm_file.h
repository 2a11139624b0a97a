// Reads a linked WebAssembly file, as far as the translator needs it. Errors are thrown as std::runtime_error.
#pragma once

#include "core/byte_reader.h"
#include "tools/common/bytes.h"

#include <map>
#include <string>

enum wasmType_t : uint8_t { WASM_NO_RESULT = 0x40, WASM_F64 = 0x7C, WASM_F32, WASM_I64, WASM_I32 };

class wasmReader_t : public byteReader_t {
public:
    using byteReader_t::byteReader_t;

    uint8_t byte();
    uint32_t number() { return static_cast<uint32_t>(variableLength(false)); }
    int64_t signedNumber() { return variableLength(true); }
    byteSpan_t sizedBytes() { return readBytes(number()); }
    std::string name();

private:
    int64_t variableLength(bool isSigned);
};

struct wasmSignature_t {
    std::vector<wasmType_t> parameters, results;
};

struct wasmFunction_t {
    std::string name;
    uint32_t signature;
    byteSpan_t body; // empty for an import
};

struct wasmFile_t {
    std::vector<wasmSignature_t> signatures;
    std::vector<wasmFunction_t> functions;
    std::map<std::string, uint32_t> exports; // a function's number, or a global's value
    std::map<uint32_t, uint32_t> pointedTo;  // the function behind each function pointer's value
    bytes_t memory;                          // from address 0 to the end of the initialised data
};

// The result refers to the bytes.
wasmFile_t readWasmFile(byteSpan_t bytes);
