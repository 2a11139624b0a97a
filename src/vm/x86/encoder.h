// The x86 instructions that the compiler uses, encoded for the processor mode of this build.
// Operands are 32 bits wide, except in the functions named for pointers and for the stack.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

// Decides whether encode() may write REX bytes. Without them R15 cannot be named, so 32-bit code
// must not use it.
constexpr bool X86_LONG_MODE = sizeof(void*) == 8;

// The values are the processor's register numbers, except NO_REGISTER, which is 16 and must not
// reach an encoding.
enum x86Register_t : uint8_t { EAX, ECX, EDX, EBX, ESP, EBP, ESI, EDI, R15 = 15, NO_REGISTER };
enum x86FloatRegister_t : uint8_t { XMM0, XMM1, XMM2, XMM3, XMM4, XMM5 };

// A register, or the memory at base + (index << scale) + displacement.
struct x86Operand_t {
    bool isMemory = false;
    // A plain number, because it can hold a register of either kind; the opcode decides which kind
    // is meant.
    uint8_t base;
    x86Register_t index = NO_REGISTER;
    uint8_t scale = 0;
    int32_t displacement = 0;

    // Implicit, so that a register can be passed wherever an operand is expected.
    x86Operand_t(x86Register_t reg) : base(reg) {}
    x86Operand_t(x86FloatRegister_t reg) : base(reg) {}

    // Only 32-bit code can do without a base.
    x86Operand_t(x86Register_t start, int32_t offset, x86Register_t scaled = NO_REGISTER, uint8_t shift = 0)
        : isMemory(true), base(start), index(scaled), scale(shift), displacement(offset)
    {
    }
};

// The values are fields of the encodings.
enum x86Arithmetic_t { X86_ADD = 0, X86_OR = 1, X86_AND = 4, X86_SUB = 5, X86_XOR = 6, X86_CMP = 7 };
enum x86Unary_t { X86_NOT = 2, X86_NEG = 3, X86_DIV = 6, X86_IDIV = 7 };
enum x86Shift_t { X86_SHL = 4, X86_SHR = 5, X86_SAR = 7 };
enum x86Widening_t { X86_MOVZX8 = 0xB6, X86_MOVZX16 = 0xB7, X86_MOVSX8 = 0xBE, X86_MOVSX16 = 0xBF };
enum x86FloatArithmetic_t { X86_ADDSS = 0x58, X86_MULSS = 0x59, X86_SUBSS = 0x5C, X86_DIVSS = 0x5E };
enum x86Condition_t { IF_B = 2, IF_AE, IF_E, IF_NE, IF_BE, IF_A, IF_L = 12, IF_GE, IF_LE, IF_G };

// The processor's condition codes come in pairs that differ in the lowest bit: IF_E is 4 and IF_NE
// 5, IF_L is 12 and IF_GE 13.
constexpr x86Condition_t X86_Opposite(x86Condition_t condition)
{
    return static_cast<x86Condition_t>(condition ^ 1);
}

// An index into labelOffsets. As a separate type it cannot be confused with a code offset or an
// instruction number.
enum class x86Label_t : uint32_t {};

class x86Encoder_t {
public:
    void mov(x86Register_t to, x86Operand_t from) { encode({.opcode = 0x8B}, to, from); }
    void movImmediate(x86Operand_t to, int32_t value);
    void store(x86Operand_t to, x86Register_t from, int bytes = 4);
    void widen(x86Widening_t how, x86Register_t to, x86Operand_t from) { encode({.opcode = 0x0F00 | how}, to, from); }
    void lea(x86Register_t to, x86Operand_t from) { encode({.opcode = 0x8D}, to, from); }
    void cmov(x86Condition_t when, x86Register_t to, x86Operand_t from) { encode({.opcode = 0x0F40 | when}, to, from); }
    // Copies ECX words from ESI to EDI and advances both. Whoever emits it must preserve ESI,
    // where compiled code keeps the program stack position.
    void repMovsd() { append({0xF3, 0xA5}); }

    void arithmetic(x86Arithmetic_t op, x86Register_t to, x86Operand_t from)
    {
        // The operation's number sits above the three low bits, and 3 selects the form that reads
        // its right operand from a register or memory: X86_XOR gives 0x33.
        encode({.opcode = op << 3 | 3}, to, from);
    }
    void arithmeticImmediate(x86Arithmetic_t op, x86Operand_t to, int32_t value)
    {
        immediateForm(op, to, value, false);
    }
    // For X86_DIV and X86_IDIV the operand is the divisor; the dividend is EDX:EAX, so EDX must be
    // prepared first.
    void unary(x86Unary_t op, x86Operand_t operand) { encode({.opcode = 0xF7}, op, operand); }
    void imul(x86Register_t to, x86Operand_t from) { encode({.opcode = 0x0FAF}, to, from); }
    void imulImmediate(x86Register_t to, int32_t value);
    void cdq() { append({0x99}); }
    void shiftByCl(x86Shift_t op, x86Register_t reg) { encode({.opcode = 0xD3}, op, reg); }
    void shift(x86Shift_t op, x86Register_t reg, int32_t count);

    void movd(x86FloatRegister_t to, x86Operand_t from) { encode({0x66, 0x0F6E}, to, from); }
    // The float register takes the register field although it is the source, so the arguments
    // change places.
    void storeFloat(x86Operand_t to, x86FloatRegister_t from) { encode({0x66, 0x0F7E}, from, to); }
    void arithmetic(x86FloatArithmetic_t op, x86FloatRegister_t to, x86Operand_t from)
    {
        encode({0xF3, 0x0F00 | op}, to, from);
    }
    // Sets the flags as an unsigned comparison would, which is why float branches use IF_B and
    // IF_A instead of IF_L and IF_G.
    void ucomiss(x86FloatRegister_t left, x86Operand_t right) { encode({.opcode = 0x0F2E}, left, right); }
    void cvtdq2ps(x86FloatRegister_t reg) { encode({.opcode = 0x0F5B}, reg, reg); }
    void cvttps2dq(x86FloatRegister_t reg) { encode({0xF3, 0x0F5B}, reg, reg); }

    // The pointer forms differ from the 32-bit ones by the REX_W bit, which encode() writes in
    // long mode; in 32-bit code both give the same bytes.
    void movPointer(x86Register_t to, x86Operand_t from) { encode({0, 0x8B, true}, to, from); }
    void storePointer(x86Operand_t to, x86Register_t from) { encode({0, 0x89, true}, from, to); }
    void leaPointer(x86Register_t to, x86Operand_t from) { encode({0, 0x8D, true}, to, from); }
    void cmpPointer(x86Register_t left, x86Operand_t right) { encode({0, X86_CMP << 3 | 3, true}, left, right); }
    // In long mode the value is sign-extended to 64 bits, so negative values work as expected.
    void arithmeticPointer(x86Arithmetic_t op, x86Register_t to, int32_t value) { immediateForm(op, to, value, true); }
    void push(x86Register_t reg) { registerForm(0x50, reg); }
    void pop(x86Register_t reg) { registerForm(0x58, reg); }

    void jmp(x86Label_t target) { relativeForm({0xE9}, target); }
    // Jumps to the absolute address held in the operand, which is pointer-sized in either mode
    // without REX_W.
    void jmp(x86Operand_t pointer) { encode({.opcode = 0xFF}, 4, pointer); }
    void jcc(x86Condition_t when, x86Label_t target)
    {
        // The distance takes four bytes even for near targets, so finish() can fill it in without
        // moving code or changing label offsets.
        relativeForm({0x0F, static_cast<uint8_t>(0x80 | when)}, target);
    }
    void call(x86Label_t target) { relativeForm({0xE8}, target); }
    void call(x86Operand_t pointer) { encode({.opcode = 0xFF}, 2, pointer); }
    void ret() { append({0xC3}); }

    x86Label_t newLabel();
    void bind(x86Label_t label);
    x86Label_t labelHere();
    std::optional<size_t> offsetOf(x86Label_t label) const;

    size_t size() const { return code.size(); }

    // Fills in the jumps, whose labels must all be bound. The code can then be moved anywhere.
    std::span<const uint8_t> finish();

private:
    struct form_t {
        uint8_t prefix; // 0 for none
        // An int, since a value above 0xFF tells encode() to write 0x0F first: 0x0FAF becomes 0F
        // AF.
        int opcode;     // one byte, or 0x0F and one
        bool isPointer;
    };

    struct jump_t {
        uint32_t end; // of its instruction, whose last four bytes are the distance
        x86Label_t target;
    };

    void append(std::initializer_list<uint8_t> bytes);
    void appendWord(int32_t word);
    void encode(form_t form, int reg, x86Operand_t operand);
    void appendAddress(int reg, x86Operand_t operand);
    void immediateForm(x86Arithmetic_t op, x86Operand_t to, int32_t value, bool isPointer);
    void registerForm(uint8_t opcode, x86Register_t reg);
    void relativeForm(std::initializer_list<uint8_t> opcode, x86Label_t target);

    std::vector<uint8_t> code;
    // Indexed by label, and UNBOUND until bind() sets the entry.
    std::vector<uint32_t> labelOffsets;
    std::vector<jump_t> jumps;
};
