// Bytecode whose labels and frame offsets are not known yet, and the pure expressions that are built from it.
#pragma once

#include "vm/bytecode.h"

#include <optional>
#include <vector>

// What an operand counts from.
enum operandBase_t {
    BASE_NONE,
    BASE_LABEL,      // it is a label, which stands for an instruction's number
    BASE_VARIABLES,  // the procedure's variables, above the arguments of its calls
    BASE_PARAMETERS, // its parameters, in the caller's frame
    BASE_FRAME,      // it is the frame's size
};

struct draftInstruction_t {
    vmOpcode_t opcode;
    int32_t operand = 0;
    operandBase_t base = BASE_NONE;

    bool operator==(const draftInstruction_t&) const = default;
};

// Code that pushes one word and changes nothing.
struct expression_t {
    std::vector<draftInstruction_t> code;
    bool readsMemory = false; // other than variables and parameters

    expression_t(int32_t number = 0) : code{{OP_PUSH_NUMBER, number}} {}
    explicit expression_t(draftInstruction_t push) : code{push} {}

    std::optional<int32_t> constant() const;
};

expression_t apply(vmOpcode_t opcode, expression_t operand);
expression_t apply(vmOpcode_t opcode, expression_t left, const expression_t& right);
expression_t readMemory(vmOpcode_t opcode, const expression_t& address);

// On unsigned words.
expression_t operator+(const expression_t& left, const expression_t& right);
expression_t operator-(const expression_t& left, const expression_t& right);
expression_t operator*(const expression_t& left, const expression_t& right);
expression_t operator&(const expression_t& left, const expression_t& right);
expression_t operator|(const expression_t& left, const expression_t& right);
expression_t operator^(const expression_t& left, const expression_t& right);
expression_t operator<<(const expression_t& left, const expression_t& right);
expression_t operator>>(const expression_t& left, const expression_t& right);

// A 64-bit number. These repeat their operands' code, which should therefore be short.
struct wideExpression_t {
    expression_t low, high;
};

wideExpression_t widePlus(const wideExpression_t& a, const wideExpression_t& b);
wideExpression_t wideMinus(const wideExpression_t& a, const wideExpression_t& b);
wideExpression_t wideTimes(const wideExpression_t& a, const wideExpression_t& b);
wideExpression_t wideShift(vmOpcode_t shift, const wideExpression_t& value, int count);
