/*
 * Turns requests for single instructions into bytes at the end of one growing buffer. Instructions
 * with a register or memory operand pass through encode(), which writes prefixes, opcode and
 * operand bytes in the order the processor demands. Jumps and calls to labels are written with an
 * empty distance and remembered, so a label may be used before it is bound. finish() fills in the
 * distances, and therefore comes after the last bind().
 */
#include "vm/x86/encoder.h"

#include <cstring>
#include <utility>

// Cannot be mistaken for a real offset while the code is shorter than 4 GB.
constexpr uint32_t UNBOUND = UINT32_MAX;

constexpr uint8_t REX = 0x40, REX_W = 8, REX_B = 1;

// The top two bits of the byte that names an instruction's operands.
enum addressMode_t { NO_DISPLACEMENT, BYTE_DISPLACEMENT, WORD_DISPLACEMENT, DIRECT };

// Keeps the low three bits of each register number, so R15 becomes 7; its fourth bit travels in
// the REX byte. fields(DIRECT, 0, ECX) is 0xC1.
static uint8_t fields(int top, int middle, int bottom)
{
    return static_cast<uint8_t>(top << 6 | (middle & 7) << 3 | (bottom & 7));
}

static bool fitsByte(int32_t value)
{
    return std::in_range<int8_t>(value);
}

void x86Encoder_t::append(std::initializer_list<uint8_t> bytes)
{
    for (const uint8_t byte : bytes)
        code.push_back(byte);
}

void x86Encoder_t::appendWord(int32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        code.push_back(static_cast<uint8_t>(word >> shift));
}

void x86Encoder_t::encode(form_t form, int reg, x86Operand_t operand)
{
    constexpr uint8_t REX_R = 4;
    if (form.prefix)
        code.push_back(form.prefix);
    // The REX byte must stand directly before the opcode, after a 0x66 or 0xF3 prefix. R15 can be
    // the register or the base here, but not the index.
    const int extensions = (form.isPointer ? REX_W : 0) | (reg == R15 ? REX_R : 0) | (operand.base == R15 ? REX_B : 0);
    if (X86_LONG_MODE && extensions)
        code.push_back(static_cast<uint8_t>(REX | extensions));
    if (form.opcode > 0xFF)
        code.push_back(0x0F);
    code.push_back(static_cast<uint8_t>(form.opcode));

    if (operand.isMemory)
        appendAddress(reg, operand);
    else
        code.push_back(fields(DIRECT, reg, operand.base));
}

// As a base, ESP's number means that an index byte follows, and EBP's without a displacement means no base.
void x86Encoder_t::appendAddress(int reg, x86Operand_t operand)
{
    if (operand.base == NO_REGISTER) {
        code.push_back(fields(NO_DISPLACEMENT, reg, EBP));
        return appendWord(operand.displacement);
    }

    // EBP with displacement 0 gets a zero byte as its displacement. R15 shares neither exception,
    // since its low bits are 7.
    const addressMode_t mode = operand.displacement == 0 && operand.base != EBP ? NO_DISPLACEMENT
                               : fitsByte(operand.displacement)                 ? BYTE_DISPLACEMENT
                                                                                : WORD_DISPLACEMENT;
    if (operand.index != NO_REGISTER)
        append({fields(mode, reg, ESP), fields(operand.scale, operand.index, operand.base)});
    else if (operand.base == ESP)
        append({fields(mode, reg, ESP), fields(0, ESP, ESP)});
    else
        code.push_back(fields(mode, reg, operand.base));

    if (mode == BYTE_DISPLACEMENT)
        code.push_back(static_cast<uint8_t>(operand.displacement));
    else if (mode == WORD_DISPLACEMENT)
        appendWord(operand.displacement);
}

void x86Encoder_t::immediateForm(x86Arithmetic_t op, x86Operand_t to, int32_t value, bool isPointer)
{
    // The processor sign-extends the short immediate. Comparing ESI with -1 gives 83 FE FF, while
    // 128 does not fit a signed byte and takes four.
    encode({0, fitsByte(value) ? 0x83 : 0x81, isPointer}, op, to);
    if (fitsByte(value))
        code.push_back(static_cast<uint8_t>(value));
    else
        appendWord(value);
}

void x86Encoder_t::registerForm(uint8_t opcode, x86Register_t reg)
{
    if (reg == R15)
        code.push_back(REX | REX_B);
    code.push_back(static_cast<uint8_t>(opcode | (reg & 7)));
}

void x86Encoder_t::relativeForm(std::initializer_list<uint8_t> opcode, x86Label_t target)
{
    append(opcode);
    appendWord(0);
    jumps.push_back({static_cast<uint32_t>(code.size()), target});
}

void x86Encoder_t::movImmediate(x86Operand_t to, int32_t value)
{
    if (to.isMemory)
        encode({.opcode = 0xC7}, 0, to);
    else
        registerForm(0xB8, static_cast<x86Register_t>(to.base));
    appendWord(value);
}

void x86Encoder_t::store(x86Operand_t to, x86Register_t from, int bytes)
{
    // A one-byte store needs its value in EAX, ECX, EDX or EBX: without a REX byte, the numbers 4
    // to 7 name AH, CH, DH and BH.
    encode({static_cast<uint8_t>(bytes == 2 ? 0x66 : 0), bytes == 1 ? 0x88 : 0x89}, from, to);
}

void x86Encoder_t::imulImmediate(x86Register_t to, int32_t value)
{
    encode({.opcode = 0x69}, to, to);
    appendWord(value);
}

void x86Encoder_t::shift(x86Shift_t op, x86Register_t reg, int32_t count)
{
    encode({.opcode = 0xC1}, op, reg);
    code.push_back(count & 31);
}

x86Label_t x86Encoder_t::newLabel()
{
    labelOffsets.push_back(UNBOUND);
    return static_cast<x86Label_t>(labelOffsets.size() - 1);
}

void x86Encoder_t::bind(x86Label_t label)
{
    labelOffsets[static_cast<size_t>(label)] = static_cast<uint32_t>(code.size());
}

x86Label_t x86Encoder_t::labelHere()
{
    const x86Label_t label = newLabel();
    bind(label);
    return label;
}

std::optional<size_t> x86Encoder_t::offsetOf(x86Label_t label) const
{
    const uint32_t offset = labelOffsets[static_cast<size_t>(label)];
    return offset != UNBOUND ? std::optional<size_t>(offset) : std::nullopt;
}

std::span<const uint8_t> x86Encoder_t::finish()
{
    for (const auto [end, target] : jumps) {
        // The distance counts from the end of the jump, and unsigned wrapping makes it negative
        // for backward jumps: from an end of 30 to offset 10 it is 0xFFFFFFEC, or -20. An unbound
        // label makes value() throw.
        const uint32_t distance = static_cast<uint32_t>(offsetOf(target).value()) - end;
        std::memcpy(&code[end - sizeof distance], &distance, sizeof distance);
    }
    // A view of the encoder's own buffer, valid until more code is appended or the encoder is
    // gone.
    return code;
}
