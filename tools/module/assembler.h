// Writes module files, and assembles the code of small ones from text.
#pragma once

#include "tools/common/bytes.h"
#include "vm/bytecode.h"

using moduleCode_t = std::vector<vmInstruction_t>;

// Words separated by white space. An instruction is "opcode" or "opcode:operand", the opcode a number or a mnemonic
// (listed in assembler.cpp). An operand is an integer, a float such as 1.5, or "@label"; "@label" alone defines it.
//     frame:16  push:65 argument:8 push:-1 invoke  return:16        passes 65 to system call 0 and returns its result
// Throws std::runtime_error for what it cannot read.
moduleCode_t assemble(std::string_view text);

// By default the bss is just the program stack.
bytes_t writeModule(const moduleCode_t& code, std::span<const uint8_t> data = {},
                    int32_t bssLength = VM_PROGRAM_STACK_SIZE);
