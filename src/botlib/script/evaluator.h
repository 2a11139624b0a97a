// The expressions of #if, #elif, #eval, #evalfloat, $evalint and $evalfloat. Every operation is carried out on
// wrapping 32-bit integers and on doubles side by side; the mode says which of the two counts.
#pragma once

#include "botlib/script/token.h"

#include <optional>
#include <span>

struct scriptSource_t;

enum evalMode_t { EVAL_INTEGERS, EVAL_FLOATS };

struct evalValue_t {
    int32_t integer;
    double real;
};

// The tokens are numbers, punctuation, and "defined" with its name. None after an error of the source.
std::optional<evalValue_t> Eval_Expression(const scriptSource_t& source, std::span<const scriptToken_t> tokens,
                                           evalMode_t mode);

// These read the expression first, expanding its defines: the rest of the line, or what lies in the next parentheses.
std::optional<evalValue_t> Src_EvalLine(scriptSource_t& source, evalMode_t mode);
std::optional<evalValue_t> Src_EvalParenthesised(scriptSource_t& source, evalMode_t mode);
