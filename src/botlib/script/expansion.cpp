// Expanding a define. The result is built on top of the source's pending tokens and read again from there, so the
// defines in it are expanded in turn.
#include "botlib/script/precompiler.h"
#include "core/text.h"
#include "core/wall_clock.h"

constexpr int MAX_DEFINE_PARAMETERS = 128;

// Of the tokens that defines may make before the next one comes from a file, and of the arguments of one define: some
// fifteen thousand. A token of a body that makes none costs as much as an empty one.
constexpr size_t MAX_EXPANDED_BYTES = 1 << 20;
// Of all that the defines of a source make: a million or so.
constexpr size_t MAX_ALL_EXPANDED_BYTES = 64 << 20;

using tokenList_t = std::vector<scriptToken_t>;

static scriptToken_t makeToken(tokenType_t type, std::string text)
{
    text.resize(std::min<size_t>(text.size(), MAX_TOKEN - 1));
    const auto length = static_cast<int>(text.size());
    return {std::move(text), type, length};
}

static scriptToken_t builtinToken(const scriptSource_t& source, const scriptToken_t& name, builtinKind_t kind)
{
    static constexpr const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (kind == BUILTIN_LINE) {
        const auto line = static_cast<uint32_t>(name.line);
        return {std::to_string(line), TOK_NUMBER, NUM_DECIMAL | NUM_INTEGER, line, static_cast<double>(line)};
    }
    // The innermost open file, so inside an include this names the included file. The text gets no
    // quotes.
    if (kind == BUILTIN_FILE)
        return makeToken(TOK_NAME, source.lexers.back().name);

    wallClock_t now;
    Com_WallClock(&now);
    char text[32];
    // Both texts carry their own quotes, though the type is a name. Months count from 0 and years
    // from 1900: month 2, day 7, year 124 gives "Mar  7 2024".
    if (kind == BUILTIN_DATE)
        VK_snprintf(text, "\"%s %2d %d\"", MONTHS[now.month], now.dayOfMonth, now.year + 1900);
    else
        VK_snprintf(text, "\"%02d:%02d:%02d\"", now.hour, now.minute, now.second);
    return makeToken(TOK_NAME, text);
}

static bool readOpeningParenthesis(scriptSource_t& source, const macroDef_t& define)
{
    scriptToken_t token;
    if (Src_ReadRawToken(source, token)) {
        if (token.is(PUNCT_OPEN_PAREN))
            return true;
        Src_UnreadToken(source, token);
    }
    Src_Error(source, "define %s missing parms", define.name.c_str());
    return false;
}

// Scripts rely on how little this nests: an inner "(" is dropped, and the ")" that matches it ends the arguments.
static bool Src_ReadMacroArgs(scriptSource_t& source, const macroDef_t& define, std::vector<tokenList_t>& arguments)
{
    if (define.parameters.size() > MAX_DEFINE_PARAMETERS) {
        Src_Error(source, "define with more than %d parameters", MAX_DEFINE_PARAMETERS);
        return false;
    }
    if (!readOpeningParenthesis(source, define))
        return false;

    // One list for each parameter. The caller comes here only when there is at least one, so
    // begin() and back() have a list to refer to.
    arguments.resize(define.parameters.size());
    auto argument = arguments.begin();
    // Counts the parentheses opened inside the arguments. In F(a, b) the ")" takes it to -1 and
    // ends the reading. In F(g(x), y) it goes to 1 and back to 0, so the first argument is "g x"
    // and ", y)" stays in the source. With two open, the first ")" is kept as an ordinary token.
    int depth = 0;
    size_t argumentBytes = 0;
    for (scriptToken_t token; Src_ReadRawToken(source, token);) {
        if (token.is(PUNCT_COMMA) && depth == 0) {
            if (argument->empty())
                Src_Warning(source, "too many comma's");
            if (++argument == arguments.end()) {
                Src_Warning(source, "define %s has too many parms", define.name.c_str());
                return false;
            }
        } else if (token.is(PUNCT_OPEN_PAREN)) {
            depth++;
        } else if (token.is(PUNCT_CLOSE_PAREN) && --depth <= 0) {
            // Arguments left out only warn; their lists stay empty and the parameters expand to
            // nothing.
            if (arguments.back().empty())
                Src_Warning(source, "too few define parms");
            return true;
        } else if ((argumentBytes += Src_TokenBytes(token)) > MAX_EXPANDED_BYTES) {
            Src_Error(source, "define %s parms too long", define.name.c_str());
            return false;
        } else {
            // Kept raw: a define named in an argument is expanded only when the result is read
            // again.
            argument->push_back(token);
        }
    }
    Src_Error(source, "define %s incomplete", define.name.c_str());
    return false;
}

// A long one is cut, but keeps its closing quote.
static scriptToken_t stringize(const tokenList_t& argument)
{
    // The texts are put together without blanks, so a + b becomes "a+b". The loop stops once the
    // text is long enough, and the cut to MAX_TOKEN - 2 leaves room for the closing quote within
    // makeToken's limit.
    std::string text = "\"";
    for (size_t i = 0; i < argument.size() && text.size() < MAX_TOKEN; i++)
        text += argument[i].text;
    text.resize(std::min<size_t>(text.size(), MAX_TOKEN - 2));
    return makeToken(TOK_STRING, text + '"');
}

// False when the defines have made too much.
static bool spend(scriptSource_t& source, size_t bytes)
{
    source.expandedBytes += bytes;
    source.allExpandedBytes += bytes;
    return source.expandedBytes <= MAX_EXPANDED_BYTES && source.allExpandedBytes <= MAX_ALL_EXPANDED_BYTES;
}

static bool emit(scriptSource_t& source, const scriptToken_t& token)
{
    source.pending.push_back(token);
    return spend(source, Src_TokenBytes(token));
}

static bool emitBody(scriptSource_t& source, const macroDef_t& define, const std::vector<tokenList_t>& arguments)
{
    // The argument for a body token that names a parameter, otherwise null. A position past the
    // end also gives null, so looking behind a final "#" needs no check of its own.
    const auto argumentAt = [&](size_t position) -> const tokenList_t* {
        if (position >= define.body.size() || define.body[position].type != TOK_NAME)
            return nullptr;
        const int index = Src_MacroParamIndex(define, define.body[position].text);
        return index >= 0 ? &arguments[index] : nullptr;
    };

    bool fits = true;
    // A parameter gives its argument's tokens. A "#" before a parameter gives one string and skips
    // the parameter; before anything else it is dropped with a warning.
    for (size_t position = 0; fits && position < define.body.size(); position++) {
        const size_t spentBefore = source.allExpandedBytes;
        if (const tokenList_t* const argument = argumentAt(position))
            fits = std::ranges::all_of(*argument, [&](const scriptToken_t& token) { return emit(source, token); });
        else if (!define.body[position].is(PUNCT_HASH))
            fits = emit(source, define.body[position]);
        else if (argumentAt(position + 1))
            fits = emit(source, stringize(*argumentAt(++position)));
        else
            Src_Warning(source, "stringizing operator without define parameter");
        // An empty argument costs nothing by itself, so it is charged here; otherwise defines that
        // make nothing could go on calling each other without reaching a limit.
        if (fits && source.allExpandedBytes == spentBefore)
            fits = spend(source, TOKEN_RECKONED_BYTES);
    }
    return fits;
}

// Joins into the first token. A name takes a name or a number behind it, so x ## 1 gives x1, but a
// number cannot come first.
static bool join(scriptToken_t& first, const scriptToken_t& second)
{
    if (first.type == TOK_STRING && second.type == TOK_STRING)
        return Tok_JoinStrings(first, second, MAX_TOKEN - 1);
    if (first.type != TOK_NAME || (second.type != TOK_NAME && second.type != TOK_NUMBER) ||
        first.text.size() + second.text.size() >= MAX_TOKEN)
        return false;
    first.text += second.text;
    first.subtype = static_cast<int>(first.text.size());
    return true;
}

// Carries out each "##" among the pending tokens from the first one on, which are still in the order of the text.
static bool joinMarkedTokens(scriptSource_t& source, size_t first)
{
    // Works in place: kept is where the next surviving token goes. In a ## b ## c, first b and
    // then c is joined to the token at kept - 1, leaving abc. A "##" with nothing before or behind
    // it stays as a token.
    tokenList_t& tokens = source.pending;
    size_t kept = first;
    for (size_t next = first; next < tokens.size(); next++) {
        if (!tokens[next].is(PUNCT_JOIN) || kept == first || next + 1 == tokens.size()) {
            if (kept != next)
                tokens[kept] = std::move(tokens[next]);
            kept++;
        } else if (!join(tokens[kept - 1], tokens[++next])) {
            Src_Error(source, "can't merge %s with %s", tokens[kept - 1].text.c_str(), tokens[next].text.c_str());
            return false;
        }
    }
    tokens.resize(kept);
    return true;
}

bool Src_ExpandAndPush(scriptSource_t& source, const scriptToken_t& name, const macroDef_t& define)
{
    if (define.builtin) {
        source.pending.push_back(builtinToken(source, name, define.builtin));
        return true;
    }
    std::vector<tokenList_t> arguments;
    if (!define.parameters.empty() && !Src_ReadMacroArgs(source, define, arguments))
        return false;

    // Measured after the arguments are read, since reading them can take tokens off the same list.
    const size_t first = source.pending.size();
    if (!emitBody(source, define, arguments)) {
        Src_Error(source, "define %s expands without end", define.name.c_str());
        // Running out of budget drops everything pending, so that the outer defines stop too; a
        // failed join drops just what this define made.
        source.pending.clear();
        return false;
    }
    if (!joinMarkedTokens(source, first)) {
        source.pending.resize(first);
        return false;
    }
    // Pending tokens are taken from the back, so the new ones are turned round: x = 1 is stored as
    // 1 = x.
    std::ranges::reverse(std::span(source.pending).subspan(first));
    return true;
}
