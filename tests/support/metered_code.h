// Makes arbitrary bytecode safe to run in a test: it cannot loop for long without making a system call, whose handler
// can then end it with an error.
#pragma once

#include "tools/module/assembler.h"

// Puts a system call before every transfer of control, and folds branch targets into the code. A loop that jumps past
// those calls has nothing left that pushes, so it soon runs out of operands.
inline moduleCode_t meteredCode(const moduleCode_t& code)
{
    moduleCode_t metered;
    for (const vmInstruction_t instruction : code) {
        const vmOpcode_t opcode = instruction.opcode;
        if (VM_IsBranch(opcode) || opcode == OP_GO_TO || opcode == OP_INVOKE || opcode == OP_RETURN)
            metered.insert(metered.end(), {{OP_PUSH_NUMBER, -1}, {OP_INVOKE}, {OP_DISCARD}});
        metered.push_back(instruction);
    }
    for (auto& [opcode, operand] : metered) {
        if (VM_IsBranch(opcode))
            operand = static_cast<int32_t>(static_cast<uint32_t>(operand) % metered.size());
    }
    return metered;
}
