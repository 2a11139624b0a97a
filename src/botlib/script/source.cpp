/*
 * Turns script text into finished tokens in layers. Raw tokens come from the pending stack first
 * and then from the topmost lexer, falling back to the including file when an included one ends.
 * Above that, directives are followed and defines expanded, with the results pushed onto the
 * pending stack and read again, and neighbouring strings are joined. The expecting, checking and
 * skipping calls all go through that full read, which remembers its last token so that it can be
 * handed back.
 */
#include "botlib/script/precompiler.h"

#include "core/text.h"

constexpr size_t MAX_STORED_BYTES = 64 << 20;

sourcePtr_t Src_Create(lexer_t lexer, std::string_view baseFolder)
{
    sourcePtr_t source(BotMem_New<scriptSource_t>().release());
    // The name has to be copied before the lexer is moved into the stack below.
    VK_strncpyz(source->fileName, lexer.name);
    source->baseFolder = baseFolder;
    source->lexers.push_back(std::move(lexer));
    return source;
}

sourcePtr_t Src_LoadFile(std::string_view baseFolder, std::string_view fileName)
{
    std::optional<lexer_t> lexer = Lex_LoadFile(baseFolder, fileName);
    if (!lexer)
        return nullptr;
    sourcePtr_t source = Src_Create(std::move(*lexer), baseFolder);
    Src_AddGlobalDefines(*source);
    return source;
}

void Src_Free(scriptSource_t* source)
{
    botDeleter_t<scriptSource_t>()(source);
}

// The position reported is that of the topmost lexer, even when the token at fault came from the
// pending stack.
void Src_Error(const scriptSource_t& source, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Lex_Report(source.lexers.back(), BOTPRINT_ERROR, format, arguments);
    va_end(arguments);
}

void Src_Warning(const scriptSource_t& source, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Lex_Report(source.lexers.back(), BOTPRINT_WARNING, format, arguments);
    va_end(arguments);
}

bool Src_Reserve(scriptSource_t& source, size_t bytes)
{
    // Subtracting from the limit, which storedBytes does not pass here, avoids the overflow that
    // adding a huge count could cause. A refused request is not counted.
    if (bytes > MAX_STORED_BYTES - source.storedBytes) {
        Src_Error(source, "too many defines and includes");
        return false;
    }
    source.storedBytes += bytes;
    return true;
}

bool Src_ReadRawToken(scriptSource_t& source, scriptToken_t& token)
{
    // The last token pushed is read first, so a sequence has to be pushed back to front.
    if (!source.pending.empty()) {
        token = std::move(source.pending.back());
        source.pending.pop_back();
        return true;
    }

    // Reaching this point means that all expanded tokens are used up, so the count for one run of
    // expansion starts again.
    source.expandedBytes = 0;
    while (!Lex_ReadToken(source.lexers.back(), token)) {
        // An included file also ends at its first unreadable token.
        const bool isIncluded = source.lexers.size() > 1;
        // An unreadable token in the outermost file leaves its conditionals open, since reading
        // can go on there.
        if (isIncluded || Lex_AtEnd(source.lexers.back())) {
            // This comes before the lexer is popped: the conditionals belong to the file being
            // read, and the warning has to name that file.
            while (Src_PopConditional(source))
                Src_Warning(source, "missing #endif");
        }
        if (!isIncluded)
            return false;
        source.lexers.pop_back();
    }
    return true;
}

bool Src_ReadLineToken(scriptSource_t& source, scriptToken_t& token)
{
    // The first token must lie on the current line; behind a backslash one line break is allowed.
    // After a backslash, a token on the next line is taken, but one beyond an empty line has
    // crossed two and ends the line. The token that ends it goes back with its linesCrossed, so
    // asking again gives the same answer.
    for (int allowedLines = 0; Src_ReadRawToken(source, token); allowedLines = 1) {
        if (token.linesCrossed > allowedLines) {
            Src_UnreadToken(source, token);
            return false;
        }
        if (!token.is(PUNCT_BACKSLASH))
            return true;
    }
    return false;
}

// All but the joining of strings.
static bool readExpanded(scriptSource_t& source, scriptToken_t& token)
{
    while (Src_ReadRawToken(source, token)) {
        // Directives are looked at before skipCount, or the #endif that ends a skipped part would
        // be skipped as well.
        if (token.type == TOK_PUNCTUATION && (token.text[0] == '#' || token.text[0] == '$')) {
            if (!(token.text[0] == '#' ? Src_HashDirective(source) : Src_DollarDirective(source)))
                return false;
        } else if (source.skipCount == 0) {
            const macroDef_t* const define =
                token.type == TOK_NAME ? Src_HashFind(source.defines, token.text) : nullptr;
            if (!define)
                return true;
            // The expansion is read by this same loop, so defines inside it are expanded in turn.
            if (!Src_ExpandAndPush(source, token, *define))
                return false;
        }
    }
    return false;
}

// What goes wrong while looking ahead is printed, and only ends the run.
static bool joinFollowingStrings(scriptSource_t& source, scriptToken_t& string)
{
    // Reading ahead follows directives too, so strings with a #define between them are still
    // joined. The first token that is no string goes back for the next read.
    for (scriptToken_t next; readExpanded(source, next);) {
        if (next.type != TOK_STRING) {
            source.pending.push_back(std::move(next));
            break;
        }
        if (!Tok_JoinStrings(string, next, MAX_TOKEN - 2)) {
            Src_Error(source, "string longer than MAX_TOKEN %d\n", MAX_TOKEN);
            return false;
        }
    }
    return true;
}

bool Src_ReadToken(scriptSource_t& source, scriptToken_t& token)
{
    if (!readExpanded(source, token) || (token.type == TOK_STRING && !joinFollowingStrings(source, token)))
        return false;
    // Set after the joining, so that Src_UnreadLast hands back the whole string. That string then
    // lies above the token that ended the run, which keeps their order.
    source.lastToken = token;
    return true;
}

bool Src_ExpectAny(scriptSource_t& source, scriptToken_t& token)
{
    const bool isRead = Src_ReadToken(source, token);
    if (!isRead)
        Src_Error(source, "couldn't read expected token");
    return isRead;
}

bool Src_ExpectText(scriptSource_t& source, const char* text)
{
    scriptToken_t token;
    if (!Src_ReadToken(source, token)) {
        Src_Error(source, "couldn't find expected %s", text);
        return false;
    }
    if (token.text != text)
        Src_Error(source, "expected %s, found %s", text, token.text.c_str());
    return token.text == text;
}

bool Src_ExpectType(scriptSource_t& source, tokenType_t type, int subtype, scriptToken_t& token)
{
    if (!Src_ExpectAny(source, token))
        return false;
    if (const std::string mismatch = Tok_TypeMismatch(token, type, subtype); !mismatch.empty())
        Src_Error(source, "%s", mismatch.c_str());
    else if (type == TOK_PUNCTUATION && token.subtype != subtype)
        Src_Error(source, "found %s", token.text.c_str());
    else
        return true;
    return false;
}

// Relies on the caller having just read the token with Src_ReadToken, which made it lastToken.
static bool keepLastIf(bool fits, scriptSource_t& source)
{
    if (!fits)
        Src_UnreadLast(source);
    return fits;
}

bool Src_CheckText(scriptSource_t& source, std::string_view text)
{
    scriptToken_t token;
    return Src_ReadToken(source, token) && keepLastIf(token.text == text, source);
}

bool Src_CheckType(scriptSource_t& source, tokenType_t type, int subtype, scriptToken_t& token)
{
    return Src_ReadToken(source, token) && keepLastIf(token.matches(type, subtype), source);
}

// Compares finished tokens: text in skipped conditionals is not seen, and joined strings count as
// one token.
bool Src_SkipUntil(scriptSource_t& source, std::string_view text)
{
    scriptToken_t token;
    bool isFound = false;
    while (!isFound && Src_ReadToken(source, token))
        isFound = token.text == text;
    return isFound;
}

void Src_UnreadToken(scriptSource_t& source, const scriptToken_t& token)
{
    source.pending.push_back(token);
}

// Nothing is cleared, so two calls in a row make the same token come twice.
void Src_UnreadLast(scriptSource_t& source)
{
    Src_UnreadToken(source, source.lastToken);
}
