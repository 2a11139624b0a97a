// The directives that follow a # or a $. Conditionals, errors and evaluations act inside skipped text as well.
#include "botlib/script/evaluator.h"
#include "botlib/script/precompiler.h"
#include "core/text.h"

#include <cmath>

// The skip count is the number of open frames that skip, so an inner branch that is taken stays
// skipped while an outer one skips. The number of lexers ties the frame to the file that opened
// it.
static void pushConditional(scriptSource_t& source, condKind_t kind, bool skip)
{
    source.conditionals.push_back({kind, skip, source.lexers.size()});
    source.skipCount += skip;
}

std::optional<condFrame_t> Src_PopConditional(scriptSource_t& source)
{
    // A frame opened at another include depth is left alone, so an included file can't close a
    // conditional of the file that includes it.
    if (source.conditionals.empty() || source.conditionals.back().includeDepth != source.lexers.size())
        return std::nullopt;
    const condFrame_t frame = source.conditionals.back();
    source.conditionals.pop_back();
    source.skipCount -= frame.skip;
    return frame;
}

static bool openOnValue(scriptSource_t& source, condKind_t kind)
{
    // Without a value no frame is pushed, and the directive fails.
    const std::optional<evalValue_t> value = Src_EvalLine(source, EVAL_INTEGERS);
    if (value)
        pushConditional(source, kind, value->integer == 0);
    return value.has_value();
}

static bool openOnName(scriptSource_t& source, condKind_t kind)
{
    scriptToken_t name;
    if (!Src_ReadDefineName(source, name, "#ifdef without name", "expected name after #ifdef"))
        return false;
    const bool isDefined = Src_HashFind(source.defines, name.text) != nullptr;
    // For #ifdef a defined name gives true != true, so the text is read; for #ifndef it gives true
    // != false, so the text is skipped.
    pushConditional(source, kind, isDefined != (kind == COND_IFDEF));
    return true;
}

static bool refuse(const scriptSource_t& source, const char* message)
{
    Src_Error(source, "%s", message);
    return false;
}

// Scripts rely on this being taken on its own value, even when an earlier branch was.
static bool Dir_Elif(scriptSource_t& source)
{
    // The frame of the branch before comes off first, and its skip with it, so that one frame
    // stands for the whole chain.
    const std::optional<condFrame_t> previous = Src_PopConditional(source);
    if (!previous || previous->kind == COND_ELSE)
        return refuse(source, "misplaced #elif");
    return openOnValue(source, COND_ELIF);
}

static bool Dir_Else(scriptSource_t& source)
{
    const std::optional<condFrame_t> previous = Src_PopConditional(source);
    if (!previous || previous->kind == COND_ELSE)
        return refuse(source, previous ? "#else after #else" : "misplaced #else");
    // Looks only at the branch just before. After "#if 0" the text is read, after "#if 1" it is
    // skipped.
    pushConditional(source, COND_ELSE, !previous->skip);
    return true;
}

static bool Dir_Endif(scriptSource_t& source)
{
    return Src_PopConditional(source) || refuse(source, "misplaced #endif");
}

static bool Dir_Error(scriptSource_t& source)
{
    scriptToken_t token;
    // Only one token is taken as the message. The false result makes the directive fail even after
    // a successful read.
    Src_ReadRawToken(source, token);
    Src_Error(source, "#error directive: %s", token.text.c_str());
    return false;
}

static bool Dir_Pragma(scriptSource_t& source)
{
    Src_Warning(source, "#pragma directive not supported");
    // Uses up the rest of the line, so that it isn't read as script.
    for (scriptToken_t token; Src_ReadLineToken(source, token);) {
    }
    return true;
}

// Numbers have no sign, so a negative result becomes a minus and a number.
template <evalMode_t Mode, std::optional<evalValue_t> (*Evaluate)(scriptSource_t&, evalMode_t)>
static bool pushResult(scriptSource_t& source)
{
    const std::optional<evalValue_t> result = Evaluate(source, Mode);
    if (!result)
        return false;
    const double value = Mode == EVAL_INTEGERS ? result->integer : result->real;
    // As a double, the magnitude of -2147483648 fits; in a 32-bit integer it would overflow.
    const double magnitude = std::abs(value);
    const int line = source.lexers.back().position.line;

    char text[MAX_TOKEN];
    VK_snprintf(text, Mode == EVAL_INTEGERS ? "%.0f" : "%1.2f", magnitude);
    const int subtype = NUM_DECIMAL | NUM_LONG | (Mode == EVAL_INTEGERS ? NUM_INTEGER : NUM_FLOAT);
    // Only the text is rounded: a third reads "0.33", but the token's float value keeps full
    // precision.
    source.pending.push_back({text, TOK_NUMBER, subtype, Tok_WholePart(magnitude), magnitude, line});
    // Pending tokens are taken from the back, so the sign is pushed last to be read first: -5 is
    // pushed as "5", "-" and read as "-", "5".
    if (value < 0)
        source.pending.push_back({.text = "-", .type = TOK_PUNCTUATION, .subtype = PUNCT_MINUS, .line = line});
    return true;
}

namespace {

// A plain function pointer is enough, since the lambdas in the tables capture nothing and the
// evaluations are fixed by template arguments. A false result means the directive failed.
struct directive_t {
    std::string_view name;
    bool (*run)(scriptSource_t&);
};

} // namespace

// In skipped text #include, #define and #undef report success without acting or reading their
// operands. The conditionals must run there, or the matching #endif would not be found.
static constexpr directive_t HASH_DIRECTIVES[] = {
    {"if", [](scriptSource_t& source) { return openOnValue(source, COND_IF); }},
    {"ifdef", [](scriptSource_t& source) { return openOnName(source, COND_IFDEF); }},
    {"ifndef", [](scriptSource_t& source) { return openOnName(source, COND_IFNDEF); }},
    {"elif", Dir_Elif},
    {"else", Dir_Else},
    {"endif", Dir_Endif},
    {"include", [](scriptSource_t& source) { return source.skipCount > 0 || Dir_Include(source); }},
    {"define", [](scriptSource_t& source) { return source.skipCount > 0 || Dir_Define(source); }},
    {"undef", [](scriptSource_t& source) { return source.skipCount > 0 || Dir_Undef(source); }},
    {"line", [](scriptSource_t& source) { return refuse(source, "#line directive not supported"); }},
    {"error", Dir_Error},
    {"pragma", Dir_Pragma},
    {"eval", pushResult<EVAL_INTEGERS, Src_EvalLine>},
    {"evalfloat", pushResult<EVAL_FLOATS, Src_EvalLine>},
};

// These differ from the hash forms in the reader they are given, which takes an expression in
// parentheses instead of a line.
static constexpr directive_t DOLLAR_DIRECTIVES[] = {
    {"evalint", pushResult<EVAL_INTEGERS, Src_EvalParenthesised>},
    {"evalfloat", pushResult<EVAL_FLOATS, Src_EvalParenthesised>},
};

static bool runDirective(scriptSource_t& source, char sign, std::span<const directive_t> directives)
{
    scriptToken_t name;
    if (!Src_ReadRawToken(source, name)) {
        Src_Error(source, sign == '#' ? "found # without name" : "found $ without name");
        return false;
    }
    // The token belongs to a later line, so it goes back before the error is reported.
    if (name.linesCrossed > 0) {
        Src_UnreadToken(source, name);
        Src_Error(source, sign == '#' ? "found # at end of line" : "found $ at end of line");
        return false;
    }

    for (const directive_t& directive : directives) {
        if (name.text == directive.name)
            return directive.run(source);
    }
    // Behind a $ the unknown token is put back and read again as ordinary text; behind a # it
    // stays consumed.
    if (sign == '$')
        Src_UnreadToken(source, name);
    Src_Error(source, "unknown precompiler directive %s", name.text.c_str());
    return false;
}

bool Src_HashDirective(scriptSource_t& source)
{
    return runDirective(source, '#', HASH_DIRECTIVES);
}

bool Src_DollarDirective(scriptSource_t& source)
{
    return runDirective(source, '$', DOLLAR_DIRECTIVES);
}
