// Checking a module file and taking its code apart.
#include "vm/call.h"

// The largest power of two that an address can count.
constexpr int64_t MAX_IMAGE_SIZE = 1 << 30;

std::optional<vmFile_t> VM_ParseFile(byteSpan_t bytes)
{
    const auto header = byteReader_t(bytes).read<vmFileHeader_t>();
    if (header.magic != VM_FILE_MAGIC || header.dataLength < 0 || header.literalLength < 0 || header.bssLength < 0)
        return std::nullopt;
    // An instruction takes at least one byte, so a greater count cannot be true. This also bounds
    // what VM_DecodeInstructions allocates.
    if (header.instructionCount < 1 || header.instructionCount > header.codeLength)
        return std::nullopt;

    const int64_t initialised = int64_t{header.dataLength} + header.literalLength;
    const auto code = Bytes_Slice(bytes, header.codeOffset, header.codeLength);
    const auto data = Bytes_Slice(bytes, header.dataOffset, initialised);
    if (!code || !data || initialised + header.bssLength > MAX_IMAGE_SIZE)
        return std::nullopt;
    // The image size is rounded up to a power of two, so that a mask can wrap addresses into it:
    // 70000 bytes become 131072.
    return vmFile_t{header, *code, *data, std::bit_ceil(static_cast<uint32_t>(initialised + header.bssLength))};
}

// Answers nothing when the code ends before its last instruction, but raises a drop error for a
// branch out of range. A negative target becomes huge as unsigned, so one comparison catches it
// too.
std::optional<std::vector<vmInstruction_t>> VM_DecodeInstructions(const vm_t& vm, const vmFile_t& file)
{
    std::vector<vmInstruction_t> instructions(static_cast<size_t>(file.header.instructionCount));
    byteReader_t reader(file.code);
    for (auto& [opcode, operand] : instructions) {
        opcode = reader.read<vmOpcode_t>();
        if (const int size = VM_OperandBytes(opcode))
            operand = size == 1 ? reader.read<uint8_t>() : reader.read<int32_t>();
        if (reader.failed())
            return std::nullopt;
        if (VM_IsBranch(opcode) && static_cast<uint32_t>(operand) >= instructions.size())
            VM_RaiseFault(vm, FAULT_BAD_TARGET);
    }
    return instructions;
}
