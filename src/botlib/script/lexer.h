// Cuts one text into tokens: strings, literals, numbers, names and punctuation, with comments and blanks between them.
// A problem is printed with the text's name and line and fails the read; the position stays where it was found.
#pragma once

#include "botlib/botlib.h"
#include "botlib/script/punctuation.h"
#include "botlib/script/token.h"
#include "core/format.h"

#include <cstdarg>
#include <optional>

constexpr int LEXF_NOERRORS = 1;
constexpr int LEXF_NOWARNINGS = 2;
constexpr int LEXF_NOSTRINGCONCAT = 4; // quoted texts that follow each other stay apart
constexpr int LEXF_NOESCAPES = 8;
constexpr int LEXF_PRIMITIVE = 16; // what is no quoted text or number is a run of characters up to a blank or ';'

struct lexPosition_t {
    size_t offset = 0;
    int line = 1;
};

struct lexer_t {
    std::string name;
    std::string text; // holds no zero byte
    int flags = 0;
    const punctTable_t* punctuation = &lex_defaultPunctuation;

    lexPosition_t position;
    lexPosition_t beforeToken;
    size_t blankStart = 0, blankEnd = 0; // of what was skipped before the last token
    std::optional<scriptToken_t> pending;
};

// From the folder, unless that is empty. The text is compressed, which drops comments without leaving a blank and
// makes line numbers skip empty lines. None, without a message, when there is no such file.
std::optional<lexer_t> Lex_LoadFile(std::string_view baseFolder, std::string_view fileName);
lexer_t Lex_LoadMemory(std::string_view text, std::string_view name, int flags = 0);

// False at the end of the text too, which prints nothing.
bool Lex_ReadToken(lexer_t& lexer, scriptToken_t& token);

inline bool Lex_AtEnd(const lexer_t& lexer)
{
    return lexer.position.offset == lexer.text.size();
}

PRINTF_LIKE(2) void Lex_Error(const lexer_t& lexer, const char* format, ...);
PRINTF_LIKE(2) void Lex_Warning(const lexer_t& lexer, const char* format, ...);
VPRINTF_LIKE(3) void Lex_Report(const lexer_t& lexer, botPrintLevel_t level, const char* format, va_list arguments);

// These report anything but what they expect. The subtype is a number's wanted bits or a punctuation mark.
bool Lex_ExpectAny(lexer_t& lexer, scriptToken_t& token);
bool Lex_ExpectText(lexer_t& lexer, const char* text);
bool Lex_ExpectType(lexer_t& lexer, tokenType_t type, int subtype, scriptToken_t& token);

// A number, with or without a minus before it.
std::optional<double> Lex_ReadSignedFloat(lexer_t& lexer);
std::optional<int32_t> Lex_ReadSignedInt(lexer_t& lexer);

// A literal of one character, whose opening apostrophe is at the position.
bool Lex_ReadLiteral(lexer_t& lexer, scriptToken_t& token);

// The blanks and comments before the last token, one character a call, and then zero.
char Lex_NextChar(lexer_t& lexer);

// These take the next token only when it fits.
bool Lex_CheckText(lexer_t& lexer, std::string_view text);
bool Lex_CheckType(lexer_t& lexer, tokenType_t type, int subtype, scriptToken_t& token);

// Reads up to and including a token with this text.
bool Lex_SkipUntil(lexer_t& lexer, std::string_view text);

// Moves to where these characters next stand, whether or not a token begins there.
bool Lex_SkipToText(lexer_t& lexer, std::string_view text);

// Steps back before the token last read from the text, or makes the given one the next.
void Lex_Unread(lexer_t& lexer);
void Lex_UnreadToken(lexer_t& lexer, const scriptToken_t& token);

void Lex_Rewind(lexer_t& lexer);
std::string_view Lex_PunctText(const lexer_t& lexer, int number);
