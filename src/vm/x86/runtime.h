// What compiled code runs on: its registers, the record of an entry call, and the routines that precede a module's
// own code.
//
//   esi   the stack position, an offset into the image
//   edi   the address of the operand stack's top word; the stack grows upward
//   ebp   the address of the compiledCall_t
//   r15   the image's address; 32-bit code has it as a displacement instead
//   esp   holds the return address of each call between procedures, so the module cannot change where it returns to
//   eax, ebx, ecx, edx, xmm0 to xmm5   scratch
//
// Wherever control can arrive, three things have been checked: edi lies in the operand stack; VM_IsStackPosition holds
// for esi; and the current procedure's frame, and as much as an entry frame above it, lie below the image's end.
#pragma once

#include "vm/call.h"
#include "vm/x86/encoder.h"

constexpr int COMPILED_OPERAND_WORDS = 1024; // the first is a dummy

// How far from edi, in words, the compiler lets operands lie before it moves and checks edi.
constexpr int MAX_OPERAND_DRIFT = 32;

struct compiledCall_t {
    // The registers' values at the start, during a call to the host, and at the end.
    uint32_t stackPosition;
    int32_t accumulator;
    uint32_t* operandTop;

    uint8_t* image;
    const uint32_t* firstOperand;
    const uint32_t* lastOperand;
    uintptr_t hostStackLimit;
    const uintptr_t* instructionPointers;
    const int32_t* stackLimits;
    int32_t (*callGate)(compiledCall_t& call);
    int32_t (*raiseFault)(compiledCall_t& call);
};

class x86Runtime_t {
public:
    x86Runtime_t(x86Encoder_t& encoder, const vm_t& module, x86Label_t firstInstruction);

    // The image at an offset, added to a register if one is given. The sum must be known to lie inside.
    x86Operand_t image(x86Register_t reg, int32_t offset = 0) const;

    x86Label_t fault(vmFault_t which) const { return faults[which]; }

    void moveOperandTop(int words);
    void checkCallDepth();
    void jumpToInstructionInEax();

    x86Label_t entry;      // a host function that takes the compiledCall_t
    x86Label_t systemCall; // eax: the negative target, and then the result
    x86Label_t callGate;   // eax: any target; the result is left on the operand stack
    x86Label_t blockCopy;  // eax: the destination, edx: the source, ecx: a positive count of bytes

private:
    void callHost(size_t functionOffset);
    void writeFaults();
    void writeEntry(x86Label_t firstInstruction);
    void writeCallGate();
    void writeBlockCopy();

    x86Encoder_t& x86;
    const vm_t& vm;
    x86Label_t faults[FAULT_COUNT];
};
