// An expression is first sorted into a list of values and a list of operators, in which values and binary operators
// alternate. Then the leftmost operator that binds at least as tightly as the next is applied, until none is left.
#include "botlib/script/evaluator.h"

#include "botlib/script/precompiler.h"
#include "core/numeric.h"

#include <functional>

namespace {

// Parentheses get no entry of their own; each operator keeps the depth at which it stood. In "(1 +
// 2) * 3" the plus has depth 1 and the times depth 0.
struct operator_t {
    punctuation_t mark;
    int depth; // of parentheses
    int precedence;
};

// A list of fixed capacity. Adding doesn't check for room, so callers ask isFull first.
template <typename T>
struct entryList_t {
    T entries[64];
    int count = 0;

    T& operator[](int index) { return entries[index]; }
    bool isFull() const { return count == std::ssize(entries); }
    void add(const T& entry) { entries[count++] = entry; }
    // The count before the decrement marks the end of the range to shift; the entries behind the
    // index move down by one and keep their order.
    void remove(int index) { std::shift_left(entries + index, entries + count--, 1); }
};

// Holds both stages of an evaluation: readLists uses up the unread tokens and fills the lists,
// then applyNextOperator shrinks them until one value is left.
struct expression_t {
    const scriptSource_t& source;
    evalMode_t mode;
    entryList_t<evalValue_t> values;
    entryList_t<operator_t> operators;

    // While reading.
    std::span<const scriptToken_t> unread;
    int depth = 0;
    // Tells what may come next: a binary operator or the end after a value, a value or a unary
    // operator otherwise.
    bool afterValue = false;
    // A sign was read and waits for the number that it negates.
    bool afterMinus = false;

    // Between a "?" and its ":".
    std::optional<evalValue_t> condition;
};

} // namespace

// Below every rank, since 0 is the rank of ++ and --.
constexpr int NO_OPERATOR = -1;

// A higher rank binds tighter. "?" and ":" share one, so that the "?" on the left is applied
// before its ":".
static int Eval_Precedence(punctuation_t mark)
{
    // clang-format off
    switch (mark) {
    case PUNCT_NOT: case PUNCT_BIT_NOT:                                                   return 16;
    case PUNCT_TIMES: case PUNCT_DIVIDE: case PUNCT_MODULO:                               return 15;
    case PUNCT_PLUS: case PUNCT_MINUS:                                                    return 14;
    case PUNCT_SHIFT_LEFT: case PUNCT_SHIFT_RIGHT:                                        return 13;
    case PUNCT_LESS: case PUNCT_GREATER: case PUNCT_LESS_EQUAL: case PUNCT_GREATER_EQUAL: return 12;
    case PUNCT_EQUAL: case PUNCT_UNEQUAL:                                                 return 11;
    case PUNCT_BIT_AND:                                                                   return 10;
    case PUNCT_BIT_XOR:                                                                   return 9;
    case PUNCT_BIT_OR:                                                                    return 8;
    case PUNCT_AND:                                                                       return 7;
    case PUNCT_OR:                                                                        return 6;
    case PUNCT_QUESTION: case PUNCT_COLON:                                                return 5;
    case PUNCT_INCREMENT: case PUNCT_DECREMENT:                                           return 0;
    default:                                                                              return NO_OPERATOR;
    }
    // clang-format on
}

// A leading minus isn't listed, because it never becomes an operator: addValue works it into the
// number.
static bool isUnary(punctuation_t mark)
{
    return mark == PUNCT_NOT || mark == PUNCT_BIT_NOT;
}

// A float evaluation refuses these marks in readOperator, so their effect on the real half never
// reaches a result.
static bool needsIntegers(punctuation_t mark)
{
    return mark == PUNCT_SHIFT_RIGHT || mark == PUNCT_SHIFT_LEFT || mark == PUNCT_MODULO || mark == PUNCT_BIT_AND ||
           mark == PUNCT_BIT_OR || mark == PUNCT_BIT_XOR || mark == PUNCT_BIT_NOT;
}

// Reports at the position of the innermost lexer and returns false, so that a check can end with
// it.
PRINTF_LIKE(2) static bool fail(const expression_t& expression, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Lex_Report(expression.source.lexers.back(), BOTPRINT_ERROR, format, arguments);
    va_end(arguments);
    return false;
}

// Needs at least one unread token. The reference points into the caller's tokens, so it stays
// valid when the span moves on.
static const scriptToken_t& takeToken(expression_t& expression)
{
    return std::exchange(expression.unread, expression.unread.subspan(1)).front();
}

static bool takeMark(expression_t& expression, punctuation_t mark)
{
    const bool isNext = !expression.unread.empty() && expression.unread.front().is(mark);
    if (isNext)
        takeToken(expression);
    return isNext;
}

static bool addValue(expression_t& expression, evalValue_t value)
{
    if (expression.values.isFull())
        return fail(expression, "out of value space\n");
    // Clears the sign as it uses it, so that it negates one value only. Both halves change, since
    // the mode decides only later which one counts.
    if (std::exchange(expression.afterMinus, false))
        value = {Math_WrapSub(0, value.integer), -value.real};
    expression.values.add(value);
    expression.afterValue = true;
    return true;
}

static bool readDefinedTest(expression_t& expression, const scriptToken_t& keyword)
{
    if (keyword.text != "defined")
        return fail(expression, "undefined name %s in #if/#elif", keyword.text.c_str());
    // These parentheses are matched here and don't change the depth of the expression.
    const bool isParenthesised = takeMark(expression, PUNCT_OPEN_PAREN);
    if (expression.unread.empty() || expression.unread.front().type != TOK_NAME)
        return fail(expression, "defined without name in #if/#elif");
    const bool isDefined = Src_HashFind(expression.source.defines, takeToken(expression).text) != nullptr;
    if (isParenthesised && !takeMark(expression, PUNCT_CLOSE_PAREN))
        return fail(expression, "defined without ) in #if/#elif");
    return addValue(expression, {isDefined, static_cast<double>(isDefined)});
}

static bool readOperator(expression_t& expression, punctuation_t mark, const char* text)
{
    if (expression.mode == EVAL_FLOATS && needsIntegers(mark))
        return fail(expression, "illigal operator %s on floating point operands\n", text);
    const int precedence = Eval_Precedence(mark);
    if (precedence == NO_OPERATOR)
        return fail(expression, "invalid operator %s in #if/#elif", text);
    // Where a value is due, a minus is a sign. In "3 - -2" the first minus enters the list, the
    // second turns 2 into -2, and the result is 5. Returning early keeps values and binary
    // operators alternating.
    if (mark == PUNCT_MINUS && !expression.afterValue) {
        expression.afterMinus = true;
        return true;
    }

    // Reports but doesn't stop the evaluation; the operator is listed like a binary one, and
    // combine gives back its left operand.
    if (mark == PUNCT_INCREMENT || mark == PUNCT_DECREMENT)
        Src_Error(expression.source, "++ or -- used in #if/#elif");
    if (isUnary(mark) && expression.afterValue)
        return fail(expression, "! or ~ after value in #if/#elif");
    if (!isUnary(mark) && !expression.afterValue)
        return fail(expression, "operator %s after operator in #if/#elif", text);
    if (expression.operators.isFull())
        return fail(expression, "out of operator space\n");
    expression.operators.add({mark, expression.depth, precedence});
    // After a unary operator too, a value is still due.
    expression.afterValue = false;
    return true;
}

static bool readPunctuation(expression_t& expression, const scriptToken_t& token)
{
    // A sign must stand directly before a number, so "-(1)" and "- -1" are both refused.
    if (expression.afterMinus)
        return fail(expression, "misplaced minus sign in #if/#elif");
    // An opening parenthesis only deepens what follows. An empty pair is refused at once, as it
    // would leave no value.
    if (token.is(PUNCT_OPEN_PAREN)) {
        expression.depth++;
        return !takeMark(expression, PUNCT_CLOSE_PAREN) || fail(expression, "syntax error in #if/#elif");
    }
    // The depth may not drop below zero, even if a later "(" would balance the count.
    if (token.is(PUNCT_CLOSE_PAREN))
        return --expression.depth >= 0 || fail(expression, "too many ) in #if/#elsif");
    return readOperator(expression, static_cast<punctuation_t>(token.subtype), token.text.c_str());
}

static bool readToken(expression_t& expression, const scriptToken_t& token)
{
    if (token.type == TOK_PUNCTUATION)
        return readPunctuation(expression, token);
    if (token.type != TOK_NUMBER && token.type != TOK_NAME)
        return fail(expression, "unknown %s in #if/#elif", token.text.c_str());
    // Two values in a row need an operator between them, and a sign can't be put before "defined".
    if (expression.afterValue || (token.type == TOK_NAME && expression.afterMinus))
        return fail(expression, "syntax error in #if/#elif");
    if (token.type == TOK_NAME)
        return readDefinedTest(expression, token);
    // Keeps the low 32 bits: an integer value of 4294967295 becomes -1.
    return addValue(expression, {static_cast<int32_t>(token.intvalue), token.floatvalue});
}

static bool readLists(expression_t& expression)
{
    while (!expression.unread.empty()) {
        if (!readToken(expression, takeToken(expression)))
            return false;
    }
    // An empty expression fails here too, because the flag starts out false. Whatever passes has
    // at least one value.
    if (!expression.afterValue)
        return fail(expression, "trailing operator in #if/#elif");
    return expression.depth == 0 || fail(expression, "too many ( in #if/#elif");
}

// Compares the integer halves and the real halves separately, because they can disagree: {1, 1.2}
// and {1, 1.7} are equal as integers but not as reals.
template <typename Test>
static evalValue_t testBoth(const evalValue_t& a, const evalValue_t& b, Test test)
{
    return {test(a.integer, b.integer), test(a.real, b.real) ? 1.0 : 0.0};
}

// The half that does not count may still have a divisor of zero.
static evalValue_t quotient(const evalValue_t& a, const evalValue_t& b)
{
    // The division is done in 64 bits, since -2147483648 / -1 overflows 32; the cast brings
    // 2147483648 back to -2147483648.
    return {b.integer != 0 ? static_cast<int32_t>(int64_t{a.integer} / b.integer) : 0,
            b.real != 0 ? a.real / b.real : 0};
}

// Works out both halves whatever the mode. Operators for integers only pass on the real half of
// the left operand.
static evalValue_t combine(punctuation_t mark, const evalValue_t& a, const evalValue_t& b)
{
    switch (mark) {
    case PUNCT_AND: return testBoth(a, b, [](auto x, auto y) { return x != 0 && y != 0; });
    case PUNCT_OR: return testBoth(a, b, [](auto x, auto y) { return x != 0 || y != 0; });
    case PUNCT_LESS: return testBoth(a, b, std::less());
    case PUNCT_GREATER: return testBoth(a, b, std::greater());
    case PUNCT_LESS_EQUAL: return testBoth(a, b, std::less_equal());
    case PUNCT_GREATER_EQUAL: return testBoth(a, b, std::greater_equal());
    case PUNCT_EQUAL: return testBoth(a, b, std::equal_to());
    case PUNCT_UNEQUAL: return testBoth(a, b, std::not_equal_to());
    case PUNCT_PLUS: return {Math_WrapAdd(a.integer, b.integer), a.real + b.real};
    case PUNCT_MINUS: return {Math_WrapSub(a.integer, b.integer), a.real - b.real};
    case PUNCT_TIMES: return {Math_WrapMul(a.integer, b.integer), a.real * b.real};
    case PUNCT_DIVIDE: return quotient(a, b);
    // The divisor can't be zero here: applyBinary stops that for integers, and readOperator
    // refuses the mark for floats.
    case PUNCT_MODULO: return {static_cast<int32_t>(int64_t{a.integer} % b.integer), a.real};
    // The mask keeps the count between 0 and 31, so a shift by 33 moves one bit.
    case PUNCT_SHIFT_LEFT: return {a.integer << (b.integer & 31), a.real};
    case PUNCT_SHIFT_RIGHT: return {a.integer >> (b.integer & 31), a.real};
    case PUNCT_BIT_AND: return {a.integer & b.integer, a.real};
    case PUNCT_BIT_OR: return {a.integer | b.integer, a.real};
    case PUNCT_BIT_XOR: return {a.integer ^ b.integer, a.real};
    default: return a;
    }
}

// Judges only the half that the mode uses: 0.5 isn't zero in a float evaluation, even if its
// integer half is.
static bool isZero(const evalValue_t& value, evalMode_t mode)
{
    return mode == EVAL_INTEGERS ? value.integer == 0 : value.real == 0;
}

// Leaves the result in the left operand.
static bool applyBinary(expression_t& expression, punctuation_t mark, evalValue_t& left, const evalValue_t& right)
{
    // In "1 ? 2 : 3" the "?" stores 1 as the condition and leaves 2 on the left. The ":" then
    // keeps 2; had the condition been zero, it would have put 3 there.
    if (mark == PUNCT_QUESTION) {
        if (expression.condition)
            return fail(expression, "? after ? in #if/#elif");
        expression.condition = std::exchange(left, right);
    } else if (mark == PUNCT_COLON) {
        if (!expression.condition)
            return fail(expression, ": without ? in #if/#elif");
        if (isZero(*expression.condition, expression.mode))
            left = right;
        // Frees the place, so that another "?" may follow in the same expression.
        expression.condition.reset();
    } else if ((mark == PUNCT_DIVIDE || mark == PUNCT_MODULO) && isZero(right, expression.mode)) {
        return fail(expression, "divide by zero in #if/#elif\n");
    } else {
        left = combine(mark, left, right);
    }
    return true;
}

// Of two unary operators in a row, the second is nearer to their value.
static bool yieldsTo(const operator_t& current, const operator_t& next)
{
    // Depth outranks precedence: in "2 * (3 + 4)" the times yields to the plus, though it binds
    // tighter.
    if (next.depth != current.depth)
        return next.depth > current.depth;
    return next.precedence > current.precedence || isUnary(next.mark);
}

static bool applyNextOperator(expression_t& expression)
{
    auto& operators = expression.operators;
    auto& values = expression.values;
    int chosen = 0;
    int operand = 0;
    // Each binary operator passed over leaves one value to its left, so their number is the index
    // of the chosen operator's first operand. In "1 + 2 * 3" the plus is passed, the times takes
    // values 1 and 2 to make 6, and the next call adds 1 and 6.
    for (; chosen + 1 < operators.count && yieldsTo(operators[chosen], operators[chosen + 1]); chosen++)
        operand += !isUnary(operators[chosen].mark);

    const punctuation_t mark = operators[chosen].mark;
    // The mark was copied first, because removal shifts another operator into this place.
    operators.remove(chosen);
    // A binary operator needs the value behind its operand as well, a unary one only the operand
    // itself.
    if (operand + !isUnary(mark) >= values.count)
        return fail(expression, "mising values in #if/#elif");

    // This reference survives the removal below, which moves only the entries behind it.
    evalValue_t& value = values[operand];
    if (mark == PUNCT_NOT)
        value = {value.integer == 0, value.real == 0 ? 1.0 : 0.0};
    else if (mark == PUNCT_BIT_NOT)
        value.integer = ~value.integer;
    else if (applyBinary(expression, mark, value, values[operand + 1]))
        values.remove(operand + 1);
    else
        return false;
    return true;
}

std::optional<evalValue_t> Eval_Expression(const scriptSource_t& source, std::span<const scriptToken_t> tokens,
                                           evalMode_t mode)
{
    expression_t expression = {.source = source, .mode = mode, .unread = tokens};
    bool isSound = readLists(expression);
    // Each successful round removes one operator, so the loop ends. The result is then in the
    // first value, which readLists made sure exists.
    while (isSound && expression.operators.count > 0)
        isSound = applyNextOperator(expression);
    return isSound ? std::optional(expression.values[0]) : std::nullopt;
}
