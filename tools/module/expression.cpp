/*
 * Builds stack code by joining pieces: the left operand's code, then the right operand's, then the
 * opcode. The operators go through apply, which for two operands also passes on whether either
 * reads memory, and some of them skip the work when an operand is a known constant. The wide
 * functions make 64-bit results from these 32-bit operators, one expression for each half.
 */
#include "tools/module/expression.h"

std::optional<int32_t> expression_t::constant() const
{
    // An operand with a base still changes when labels and frames are settled, so it does not
    // count as a constant.
    if (code.size() == 1 && code[0].opcode == OP_PUSH_NUMBER && code[0].base == BASE_NONE)
        return code[0].operand;
    return std::nullopt;
}

expression_t apply(vmOpcode_t opcode, expression_t operand)
{
    operand.code.push_back({opcode});
    return operand;
}

expression_t apply(vmOpcode_t opcode, expression_t left, const expression_t& right)
{
    left.code.insert(left.code.end(), right.code.begin(), right.code.end());
    left.readsMemory |= right.readsMemory;
    return apply(opcode, std::move(left));
}

expression_t readMemory(vmOpcode_t opcode, const expression_t& address)
{
    expression_t value = apply(opcode, address);
    value.readsMemory = true;
    return value;
}

expression_t operator+(const expression_t& left, const expression_t& right)
{
    if (right.constant() == 0)
        return left;
    // The sum is made in 64 bits and cut to 32, so INT32_MAX + 1 wraps to INT32_MIN without signed
    // overflow.
    if (left.constant() && right.constant())
        return static_cast<int32_t>(int64_t{*left.constant()} + *right.constant());
    return apply(OP_PLUS, left, right);
}

expression_t operator-(const expression_t& left, const expression_t& right)
{
    return apply(OP_MINUS, left, right);
}

expression_t operator*(const expression_t& left, const expression_t& right)
{
    return apply(OP_TIMES, left, right);
}

expression_t operator&(const expression_t& left, const expression_t& right)
{
    return apply(OP_AND, left, right);
}

expression_t operator|(const expression_t& left, const expression_t& right)
{
    return apply(OP_OR, left, right);
}

expression_t operator^(const expression_t& left, const expression_t& right)
{
    return apply(OP_XOR, left, right);
}

expression_t operator<<(const expression_t& left, const expression_t& right)
{
    return right.constant() == 0 ? left : apply(OP_SHIFT_LEFT, left, right);
}

expression_t operator>>(const expression_t& left, const expression_t& right)
{
    return right.constant() == 0 ? left : apply(OP_SHIFT_RIGHT_UNSIGNED, left, right);
}

static expression_t carryOf(const expression_t& a, const expression_t& b)
{
    // The top bit carries if both operands have it, or if one has it and the sum has lost it:
    // 0xFFFFFFFF + 1 gives 0, and so a carry of 1.
    return ((a & b) | ((a | b) & apply(OP_NOT, a + b))) >> 31;
}

wideExpression_t widePlus(const wideExpression_t& a, const wideExpression_t& b)
{
    return {a.low + b.low, a.high + b.high + carryOf(a.low, b.low)};
}

wideExpression_t wideMinus(const wideExpression_t& a, const wideExpression_t& b)
{
    // The borrow is the carry of adding b back to the difference: 0 - 1 leaves 0xFFFFFFFF, and
    // adding 1 to that carries.
    return {a.low - b.low, a.high - b.high - carryOf(a.low - b.low, b.low)};
}

wideExpression_t wideTimes(const wideExpression_t& a, const wideExpression_t& b)
{
    const expression_t a0 = a.low & 0xFFFF, a1 = a.low >> 16, b0 = b.low & 0xFFFF, b1 = b.low >> 16;
    // The high word of low times low is put together from 16-bit halves, so that no step exceeds
    // 32 bits. For 0xFFFFFFFF squared, middle is 0xFFFEFFFF and overflow 0xFFFFFFFE.
    const expression_t middle = a1 * b0 + ((a0 * b0) >> 16);
    const expression_t overflow = a1 * b1 + (middle >> 16) + ((a0 * b1 + (middle & 0xFFFF)) >> 16);
    return {a.low * b.low, overflow + a.low * b.high + a.high * b.low};
}

wideExpression_t wideShift(vmOpcode_t shift, const wideExpression_t& value, int count)
{
    const auto& [low, high] = value;
    count &= 63;
    // Without this, the shifts by 32 - count below would be by a whole word.
    if (count == 0)
        return value;
    if (shift == OP_SHIFT_LEFT && count >= 32)
        return {0, low << (count - 32)};
    if (shift == OP_SHIFT_LEFT)
        return {low << count, high << count | low >> (32 - count)};
    if (count >= 32)
        return {apply(shift, high, count - 32), shift == OP_SHIFT_RIGHT ? apply(shift, high, 31) : 0};
    return {low >> count | high << (32 - count), apply(shift, high, count)};
}
