/*
 * Turns assembler text into instructions, and instructions with their data into the bytes of a
 * module file. The text is read in two passes: the first splits it into words and notes at which
 * instruction each label stands, the second makes an opcode and an operand of each word. A label
 * can therefore be used before the place that defines it. A module is laid out as header, code and
 * data, in that order.
 */
#include "tools/module/assembler.h"

#include <algorithm>
#include <bit>
#include <map>
#include <sstream>

// In the order of the opcodes.
// clang-format off
constexpr std::string_view MNEMONICS[OP_COUNT] = {
    "nothing", "reserved", "breakpoint", "frame", "return", "invoke", "any", "discard", "push", "local", "goto",
    "if==", "if!=", "if<", "if<=", "if>", "if>=", "if<u", "if<=u", "if>u", "if>=u",
    "if==f", "if!=f", "if<f", "if<=f", "if>f", "if>=f",
    "read8", "read16", "read", "write8", "write16", "write", "argument", "copy",
    "extend8", "extend16", "negate", "+", "-", "/", "/u", "%", "%u", "*", "*u", "&", "|", "^", "~", "<<", ">>", ">>u",
    "negatef", "+f", "-f", "/f", "*f", "tofloat", "toint",
};
// clang-format on

static int32_t parseNumber(const std::string& text)
{
    char* end = nullptr;
    // The decimal point decides: 1.5 is kept as a float's bits, and base 0 lets 0x10 mean 16.
    // Either call leaves end at the first character it cannot read, so 12x is refused below.
    const int32_t value = text.find('.') != text.npos ? std::bit_cast<int32_t>(std::strtof(text.c_str(), &end))
                                                      : static_cast<int32_t>(std::strtoll(text.c_str(), &end, 0));
    if (text.empty() || *end)
        throw std::runtime_error("not a number, a mnemonic or a label: " + text);
    return value;
}

static vmOpcode_t parseOpcode(const std::string& text)
{
    const auto found = std::ranges::find(MNEMONICS, text);
    // The table is in opcode order, so a mnemonic's index is its opcode: push is 8.
    return static_cast<vmOpcode_t>(found != std::end(MNEMONICS) ? found - MNEMONICS : parseNumber(text));
}

moduleCode_t assemble(std::string_view text)
{
    std::vector<std::string> words;
    std::map<std::string, int32_t> labels;
    std::istringstream stream{std::string(text)};
    // Labels are not put among the words, so words.size() is the number of the instruction that
    // follows.
    for (std::string word; stream >> word;) {
        if (word[0] == '@')
            labels[word] = static_cast<int32_t>(words.size());
        else
            words.push_back(word);
    }

    moduleCode_t code;
    for (const std::string& word : words) {
        const size_t colon = word.find(':');
        const vmOpcode_t opcode = parseOpcode(word.substr(0, colon));
        if ((colon != word.npos) != (VM_OperandBytes(opcode) != 0))
            throw std::runtime_error("operand missing or not wanted: " + word);
        const std::string operand = colon != word.npos ? word.substr(colon + 1) : "0";
        code.push_back({opcode, labels.contains(operand) ? labels[operand] : parseNumber(operand)});
    }
    return code;
}

bytes_t writeModule(const moduleCode_t& code, std::span<const uint8_t> data, int32_t bssLength)
{
    // The header's lengths are known only after the code is written, so its room is kept here and
    // filled in below.
    bytes_t file(sizeof(vmFileHeader_t));
    for (const auto& [opcode, operand] : code) {
        file.push_back(opcode);
        // The low byte goes first: 258 in four bytes is 2, 1, 0, 0.
        for (int byte = 0; byte < VM_OperandBytes(opcode); byte++)
            file.push_back(static_cast<uint8_t>(operand >> 8 * byte));
    }

    const auto dataOffset = static_cast<int32_t>(file.size());
    patchRecord(file, 0,
                vmFileHeader_t{.magic = VM_FILE_MAGIC,
                               .instructionCount = static_cast<int32_t>(code.size()),
                               .codeOffset = sizeof(vmFileHeader_t),
                               .codeLength = dataOffset - int32_t{sizeof(vmFileHeader_t)},
                               .dataOffset = dataOffset,
                               .dataLength = static_cast<int32_t>(data.size()),
                               .bssLength = bssLength});
    appendBytes(file, data);
    return file;
}
