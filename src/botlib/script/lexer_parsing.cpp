// What a parser builds on the lexer's plain read: expecting, checking, skipping and stepping back.
#include "botlib/script/lexer.h"

#include <algorithm>

bool Lex_ExpectAny(lexer_t& lexer, scriptToken_t& token)
{
    if (Lex_ReadToken(lexer, token))
        return true;
    Lex_Error(lexer, "couldn't read expected token");
    return false;
}

// The token is taken even when its text differs, so a failed expectation does not leave it for the
// next read.
bool Lex_ExpectText(lexer_t& lexer, const char* text)
{
    scriptToken_t token;
    if (!Lex_ReadToken(lexer, token))
        Lex_Error(lexer, "couldn't find expected %s", text);
    else if (token.text != text)
        Lex_Error(lexer, "expected %s, found %s", text, token.text.c_str());
    else
        return true;
    return false;
}

bool Lex_ExpectType(lexer_t& lexer, tokenType_t type, int subtype, scriptToken_t& token)
{
    if (!Lex_ExpectAny(lexer, token))
        return false;
    // What Tok_TypeMismatch finds is reported first, so the branches below compare subtypes for
    // punctuation alone.
    if (const std::string mismatch = Tok_TypeMismatch(token, type, subtype); !mismatch.empty())
        Lex_Error(lexer, "%s", mismatch.c_str());
    else if (type != TOK_PUNCTUATION || token.subtype == subtype)
        return true;
    else if (subtype < 0)
        Lex_Error(lexer, "BUG: wrong punctuation subtype");
    else
        Lex_Error(lexer, "expected %s, found %s", std::string(Lex_PunctText(lexer, subtype)).c_str(),
                  token.text.c_str());
    return false;
}

// The minus is a token of its own and may stand apart from the number. With the default marks
// "--5" fails, because "--" is one mark and not two minuses.
std::optional<double> Lex_ReadSignedFloat(lexer_t& lexer)
{
    const bool isNegative = Lex_CheckText(lexer, "-");
    scriptToken_t token;
    if (!Lex_ExpectAny(lexer, token))
        return std::nullopt;
    if (token.type == TOK_NUMBER)
        return isNegative ? -token.floatvalue : token.floatvalue;
    Lex_Error(lexer, "expected float value, found %s\n", token.text.c_str());
    return std::nullopt;
}

std::optional<int32_t> Lex_ReadSignedInt(lexer_t& lexer)
{
    // Multiplying by UINT32_MAX negates modulo 2^32: 5 becomes 4294967291, which converts to -5.
    // Unsigned arithmetic lets 2147483648 behind a minus become the lowest int32_t without
    // overflow.
    const uint32_t sign = Lex_CheckText(lexer, "-") ? UINT32_MAX : 1;
    scriptToken_t token;
    if (!Lex_ExpectAny(lexer, token))
        return std::nullopt;
    if (token.matches(TOK_NUMBER, NUM_INTEGER))
        return static_cast<int32_t>(sign * token.intvalue);
    Lex_Error(lexer, "expected integer value, found %s\n", token.text.c_str());
    return std::nullopt;
}

// Each call uses up a character by moving blankStart; the reading position is untouched.
char Lex_NextChar(lexer_t& lexer)
{
    return lexer.blankStart < lexer.blankEnd ? lexer.text[lexer.blankStart++] : '\0';
}

// Leaves a token that does not fit for the next read.
static bool takeIf(bool fits, lexer_t& lexer, const scriptToken_t& token)
{
    if (!fits)
        Lex_UnreadToken(lexer, token);
    return fits;
}

bool Lex_CheckText(lexer_t& lexer, std::string_view text)
{
    scriptToken_t token;
    return Lex_ReadToken(lexer, token) && takeIf(token.text == text, lexer, token);
}

// The caller's token is overwritten even when it does not fit and goes back.
bool Lex_CheckType(lexer_t& lexer, tokenType_t type, int subtype, scriptToken_t& token)
{
    return Lex_ReadToken(lexer, token) && takeIf(token.matches(type, subtype), lexer, token);
}

bool Lex_SkipUntil(lexer_t& lexer, std::string_view text)
{
    for (scriptToken_t token; Lex_ReadToken(lexer, token);) {
        if (token.text == text)
            return true;
    }
    return false;
}

bool Lex_SkipToText(lexer_t& lexer, std::string_view text)
{
    const std::string_view rest = std::string_view(lexer.text).substr(lexer.position.offset);
    // When the text is not found, find gives npos and the whole rest is skipped, so the lexer ends
    // at the end and the result is false. A match is not consumed.
    const std::string_view skipped = rest.substr(0, rest.find(text));
    // A token handed back earlier lies before the new position and must not be read after the
    // jump.
    lexer.pending.reset();
    lexer.position.offset += skipped.size();
    lexer.position.line += static_cast<int>(std::ranges::count(skipped, '\n'));
    return !Lex_AtEnd(lexer);
}

void Lex_Unread(lexer_t& lexer)
{
    lexer.position = lexer.beforeToken;
}

// There is one slot, so a second token handed back before a read replaces the first.
void Lex_UnreadToken(lexer_t& lexer, const scriptToken_t& token)
{
    lexer.pending = token;
}

void Lex_Rewind(lexer_t& lexer)
{
    lexer.position = lexer.beforeToken = {};
    lexer.blankStart = lexer.blankEnd = 0;
    lexer.pending.reset();
}

std::string_view Lex_PunctText(const lexer_t& lexer, int number)
{
    const auto& rows = lexer.punctuation->rows;
    const auto row = std::ranges::find(rows, number, &punctRow_t::number);
    return row != rows.end() ? row->text : "unkown punctuation";
}
