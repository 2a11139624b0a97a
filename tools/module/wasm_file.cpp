/*
 * Walks the sections of a WebAssembly file in one pass, giving each its own reader, and fills a
 * wasmFile_t entry by entry. Later sections build on earlier ones: a function's number is its
 * place in the list to which imports and then functions are appended, bodies and names are
 * attached by that number, and exports look up global values gathered before. Bodies stay views
 * into the input.
 */
#include "tools/module/wasm_file.h"

#include <algorithm>

namespace {

enum section_t { CUSTOM, TYPES, IMPORTS, FUNCTIONS, GLOBALS = 6, EXPORTS, ELEMENTS = 9, CODE, DATA };
enum externalKind_t { EXTERNAL_FUNCTION, EXTERNAL_GLOBAL = 3 };

} // namespace

constexpr uint64_t MAGIC_AND_VERSION = 0x1'6D736100;
constexpr uint8_t FUNCTION_NAMES = 1;

uint8_t wasmReader_t::byte()
{
    const auto value = read<uint8_t>();
    if (failed())
        throw std::runtime_error("the file is cut short");
    return value;
}

// Joins groups of seven bits, lowest first, up to the first byte without the top bit. The bytes E5
// 8E 26 give 101 + 14 * 128 + 38 * 16384 = 624485.
int64_t wasmReader_t::variableLength(bool isSigned)
{
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const uint8_t part = byte();
        value |= uint64_t{part & 0x7Fu} << shift;
        if (part & 0x80)
            continue;
        // Bit 6 of the last byte is the sign, so a signed 7F becomes -1. A tenth byte has shift 63
        // and leaves no bits to extend, and shifting by 64 or more would be undefined.
        if (isSigned && (part & 0x40) && shift + 7 < 64)
            value |= ~uint64_t{0} << (shift + 7);
        break;
    }
    return static_cast<int64_t>(value);
}

std::string wasmReader_t::name()
{
    const byteSpan_t text = sizedBytes();
    return {text.begin(), text.end()};
}

// An expression that is one integer constant.
static uint32_t readConstant(wasmReader_t& reader)
{
    reader.byte();
    const auto value = static_cast<uint32_t>(reader.signedNumber());
    reader.byte();
    return value;
}

static void readNames(wasmReader_t section, wasmFile_t& file)
{
    while (section.remaining() != 0) {
        const uint8_t kind = section.byte();
        wasmReader_t names(section.sizedBytes());
        // Other kinds get a count of 0 and are passed over, since sizedBytes() has already moved
        // the section beyond them.
        for (uint32_t count = kind == FUNCTION_NAMES ? names.number() : 0; count > 0; count--) {
            const uint32_t function = names.number();
            file.functions.at(function).name = names.name();
        }
    }
}

static void readImport(wasmReader_t& section, wasmFile_t& file)
{
    section.name();
    const std::string name = section.name();
    if (section.byte() != EXTERNAL_FUNCTION || name != "syscall")
        throw std::runtime_error("undefined: " + name);
    file.functions.push_back({name, section.number()});
}

static void readEntry(section_t id, uint32_t entriesLeft, wasmReader_t& section, wasmFile_t& file,
                      std::vector<uint32_t>& globals)
{
    switch (id) {
    case TYPES:
        section.byte();
        // Braces evaluate from left to right, which puts the parameters before the results, as in
        // the file. Parentheses would not promise that.
        file.signatures.push_back(
            {section.readArray<wasmType_t>(section.number()), section.readArray<wasmType_t>(section.number())});
        break;
    case IMPORTS: readImport(section, file); break;
    case FUNCTIONS: file.functions.push_back({.signature = section.number()}); break;
    case GLOBALS:
        section.skip(2); // type and mutability
        globals.push_back(readConstant(section));
        break;
    case EXPORTS: {
        uint32_t& value = file.exports[section.name()];
        value = section.byte() == EXTERNAL_GLOBAL ? globals.at(section.number()) : section.number();
        break;
    }
    case ELEMENTS: {
        section.number(); // the one table
        uint32_t pointer = readConstant(section);
        for (uint32_t count = section.number(); count > 0; count--)
            file.pointedTo[pointer++] = section.number();
        break;
    }
    // entriesLeft includes this entry. With one import and three functions, the first body has 3
    // left and goes to 4 - 3 = 1, just after the import.
    case CODE: file.functions.at(file.functions.size() - entriesLeft).body = section.sizedBytes(); break;
    case DATA: {
        section.number(); // the one memory
        const uint32_t address = readConstant(section);
        const byteSpan_t contents = section.sizedBytes();
        // The larger size wins, so that a segment at a lower address does not cut off one read
        // before it.
        file.memory.resize(std::max(file.memory.size(), address + contents.size()));
        std::ranges::copy(contents, file.memory.begin() + address);
        break;
    }
    default: break;
    }
}

wasmFile_t readWasmFile(byteSpan_t bytes)
{
    wasmReader_t reader(bytes);
    if (reader.read<uint64_t>() != MAGIC_AND_VERSION)
        throw std::runtime_error("not a WebAssembly file");

    wasmFile_t file;
    std::vector<uint32_t> globals;
    while (reader.remaining() != 0) {
        const auto id = static_cast<section_t>(reader.byte());
        wasmReader_t section(reader.sizedBytes());
        if (id != CUSTOM) {
            for (uint32_t left = section.number(); left > 0; left--)
                readEntry(id, left, section, file, globals);
        } else if (section.name() == "name") {
            readNames(section, file);
        }
    }
    return file;
}
