// The top of the operand stack as the compiler knows it. Pushing a constant, a local's address or a loaded word emits
// nothing; the operand goes straight into the instruction that uses it, and results stay in registers. Only when
// control may leave or arrive are the operands that remain written to their slots, and edi moved.
// Operands are named by their depth: 0 is the top, 1 the next.
#pragma once

#include "vm/x86/runtime.h"

class x86Operands_t {
public:
    x86Operands_t(x86Encoder_t& encoder, x86Runtime_t& routines) : x86(encoder), runtime(routines) {}

    void pushConstant(int32_t value) { known.push_back({CONSTANT, value}); }
    void pushLocalAddress(int32_t offset) { known.push_back({LOCAL_ADDRESS, offset}); }
    void pushRegister(x86Register_t reg) { known.push_back({REGISTER, 0, reg}); }
    void drop(int count);

    // The top becomes the word in memory, which is read when needed. The address may use the top's register.
    void replaceByWordAt(x86Operand_t address);

    // A register that stands for the top from now on; the caller sets it, and may still use the top's old one.
    x86Register_t replaceByRegister();

    std::optional<int32_t> constant(int depth);
    std::optional<int32_t> localOffset(int depth);

    // The operand in a register of its own, which the caller may change. Only the top two may be asked for, and
    // neither is moved to make room for the other, except by naming the register.
    x86Register_t inRegister(int depth);
    void inRegister(int depth, x86Register_t wanted);
    x86FloatRegister_t inFloatRegister(int depth);

    // The operand where an instruction can read it.
    x86Operand_t asSource(int depth);
    x86Operand_t asFloatSource(int depth);

    void copyTo(x86Operand_t memory, int depth);

    // Frees a register for the caller's use until the next request.
    void vacate(x86Register_t reg);

    // Before a store: the loads put off by operands below the top ones happen now.
    void finishLoadsBelow(int depth);

    // Writes out all but the top ones, and leaves edi as if those had been popped.
    void settle(int keep = 0);
    bool isSettled() const { return known.empty() && firstSlot == 1; }
    bool hasDrifted() const;

private:
    enum kind_t { IN_SLOT, CONSTANT, LOCAL_ADDRESS, REGISTER, FLOAT_REGISTER, IN_IMAGE };

    struct operand_t {
        kind_t kind = IN_SLOT;
        int32_t number = 0;              // the constant, the offset or the float register
        x86Register_t reg = NO_REGISTER; // holds it, or its address in the image
        x86Operand_t address = EAX;
    };

    operand_t& at(int depth);
    x86Operand_t slotOf(const operand_t& operand) const;
    x86Operand_t placeOf(const operand_t& operand) const;
    void write(x86Operand_t to, const operand_t& operand);
    void spill(operand_t& operand);
    x86Register_t freeRegister();
    x86FloatRegister_t freeFloatRegister();

    x86Encoder_t& x86;
    x86Runtime_t& runtime;
    std::vector<operand_t> known; // the deepest first
    int firstSlot = 1;            // where the deepest belongs, in words from edi
};
