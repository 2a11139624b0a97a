// The module file: a header, the code of a stack machine with 32-bit words, and the initial data.
// Of the two operands on the stack, "next" is the lower and stands on the left of an operation.
#pragma once

#include <cstdint>

constexpr int32_t VM_FILE_MAGIC = 0x12721444;

// The top of the data image. Nothing reserves it, so a module's bss must include it.
constexpr int32_t VM_PROGRAM_STACK_SIZE = 0x20000;

// A procedure's frame begins with its calls' return position and a word for a system call's number; the arguments of
// its calls follow. It finds its own arguments at the same offset in its caller's frame.
constexpr int32_t VM_FRAME_ARGUMENTS = 8;

struct vmFileHeader_t {
    int32_t magic;
    int32_t instructionCount;
    int32_t codeOffset, codeLength;
    int32_t dataOffset, dataLength;
    int32_t literalLength; // follows the data, in the file and in the image
    int32_t bssLength;
};
static_assert(sizeof(vmFileHeader_t) == 32);

enum vmOpcode_t : uint8_t {
    OP_NOTHING,
    OP_RESERVED, // skipped by the interpreter, refused by the compiler
    OP_BREAKPOINT,
    OP_OPEN_FRAME, // operand: the frame's size
    OP_RETURN,     // operand: the frame's size
    OP_INVOKE,     // pops an instruction number, or -1 - n for system call n
    OP_PUSH_ANY,   // the result of a procedure that has none
    OP_DISCARD,
    OP_PUSH_NUMBER, // operand: the word
    OP_PUSH_LOCAL,  // operand: an offset in the frame, whose address is pushed
    OP_GO_TO,       // pops an instruction number

    // Operand: the instruction to go to.
    OP_IF_EQUAL = 11,
    OP_IF_UNEQUAL,
    OP_IF_LESS,
    OP_IF_AT_MOST,
    OP_IF_GREATER,
    OP_IF_AT_LEAST,
    OP_IF_LESS_UNSIGNED,
    OP_IF_AT_MOST_UNSIGNED,
    OP_IF_GREATER_UNSIGNED,
    OP_IF_AT_LEAST_UNSIGNED,
    OP_IF_EQUAL_FLOAT,
    OP_IF_UNEQUAL_FLOAT,
    OP_IF_LESS_FLOAT,
    OP_IF_AT_MOST_FLOAT,
    OP_IF_GREATER_FLOAT,
    OP_IF_AT_LEAST_FLOAT,

    // Loads may be unaligned; stores clear the low bits of their address.
    OP_READ_8 = 27,
    OP_READ_16,
    OP_READ_32,
    OP_WRITE_8,
    OP_WRITE_16,
    OP_WRITE_32,
    OP_SET_ARGUMENT, // operand, one byte: an offset in the frame
    OP_BLOCK_COPY,   // operand: a count of bytes

    OP_EXTEND_8 = 35,
    OP_EXTEND_16,
    OP_NEGATE,
    OP_PLUS,
    OP_MINUS,
    OP_DIVIDE,
    OP_DIVIDE_UNSIGNED,
    OP_REMAINDER,
    OP_REMAINDER_UNSIGNED,
    OP_TIMES,
    OP_TIMES_UNSIGNED,
    OP_AND,
    OP_OR,
    OP_XOR,
    OP_NOT,
    OP_SHIFT_LEFT,
    OP_SHIFT_RIGHT,
    OP_SHIFT_RIGHT_UNSIGNED,

    OP_NEGATE_FLOAT = 53,
    OP_PLUS_FLOAT,
    OP_MINUS_FLOAT,
    OP_DIVIDE_FLOAT,
    OP_TIMES_FLOAT,
    OP_INT_TO_FLOAT,
    OP_FLOAT_TO_INT,

    OP_COUNT
};
static_assert(OP_COUNT == 60);

struct vmInstruction_t {
    vmOpcode_t opcode;
    int32_t operand = 0;
};

constexpr bool VM_IsBranch(vmOpcode_t opcode)
{
    return opcode >= OP_IF_EQUAL && opcode <= OP_IF_AT_LEAST_FLOAT;
}

// In the file, where the operand follows the opcode's byte.
constexpr int VM_OperandBytes(vmOpcode_t opcode)
{
    switch (opcode) {
    case OP_OPEN_FRAME:
    case OP_RETURN:
    case OP_PUSH_NUMBER:
    case OP_PUSH_LOCAL:
    case OP_BLOCK_COPY: return 4;
    case OP_SET_ARGUMENT: return 1;
    default: return VM_IsBranch(opcode) ? 4 : 0;
    }
}
