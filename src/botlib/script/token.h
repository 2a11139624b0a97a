// The tokens of script text. Modules see the numbers of the types, the number bits and the punctuation marks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// No token's text is as long as this.
constexpr int MAX_TOKEN = 1024;

enum tokenType_t : int { TOK_NONE, TOK_STRING, TOK_LITERAL, TOK_NUMBER, TOK_NAME, TOK_PUNCTUATION };

// A number has one base, and is either an integer or a float.
constexpr int NUM_DECIMAL = 0x8;
constexpr int NUM_HEX = 0x100;
constexpr int NUM_OCTAL = 0x200;
constexpr int NUM_BINARY = 0x400;
constexpr int NUM_FLOAT = 0x800;
constexpr int NUM_INTEGER = 0x1000;
constexpr int NUM_LONG = 0x2000;
constexpr int NUM_UNSIGNED = 0x4000;

// clang-format off
enum punctuation_t : int {
    PUNCT_NONE,
    PUNCT_SHIFT_RIGHT_ASSIGN, PUNCT_SHIFT_LEFT_ASSIGN, PUNCT_ELLIPSIS, PUNCT_JOIN,
    PUNCT_AND, PUNCT_OR, PUNCT_GREATER_EQUAL, PUNCT_LESS_EQUAL, PUNCT_EQUAL, PUNCT_UNEQUAL,
    PUNCT_TIMES_ASSIGN, PUNCT_DIVIDE_ASSIGN, PUNCT_MODULO_ASSIGN, PUNCT_PLUS_ASSIGN, PUNCT_MINUS_ASSIGN,
    PUNCT_INCREMENT, PUNCT_DECREMENT, PUNCT_BIT_AND_ASSIGN, PUNCT_BIT_OR_ASSIGN, PUNCT_BIT_XOR_ASSIGN,
    PUNCT_SHIFT_RIGHT, PUNCT_SHIFT_LEFT, PUNCT_ARROW, PUNCT_SCOPE, PUNCT_DOT_STAR,
    PUNCT_TIMES, PUNCT_DIVIDE, PUNCT_MODULO, PUNCT_PLUS, PUNCT_MINUS,
    PUNCT_ASSIGN, PUNCT_BIT_AND, PUNCT_BIT_OR, PUNCT_BIT_XOR, PUNCT_BIT_NOT,
    PUNCT_NOT, PUNCT_GREATER, PUNCT_LESS, PUNCT_DOT, PUNCT_COMMA,
    PUNCT_SEMICOLON, PUNCT_COLON, PUNCT_QUESTION, PUNCT_OPEN_PAREN, PUNCT_CLOSE_PAREN,
    PUNCT_OPEN_BRACE, PUNCT_CLOSE_BRACE, PUNCT_OPEN_BRACKET, PUNCT_CLOSE_BRACKET, PUNCT_BACKSLASH,
    PUNCT_HASH, PUNCT_DOLLAR,
};
// clang-format on

struct scriptToken_t {
    std::string text; // strings and literals keep their quotes
    tokenType_t type = TOK_NONE;
    int subtype = 0; // a number's NUM_ bits, a mark's punctuation_t, otherwise the text's length

    // Of a number, which never has a sign.
    uint32_t intvalue = 0;
    double floatvalue = 0;

    int line = 0;
    int linesCrossed = 0; // since the token before
    bool followsBlank = false;

    bool is(punctuation_t mark) const { return type == TOK_PUNCTUATION && subtype == mark; }

    // Has the type, and all of those bits in its subtype.
    bool matches(tokenType_t wanted, int bits) const { return type == wanted && (subtype & bits) == bits; }
};

// What lies between the quotes, up to the first zero byte that an escape made. The view is into the argument.
std::string_view Tok_StripQuotes(std::string_view text);
std::string_view Tok_StripApostrophes(std::string_view text);

// Appends the second string's characters to the first. False, with nothing changed, when the text would be longer.
bool Tok_JoinStrings(scriptToken_t& first, const scriptToken_t& second, size_t maxLength);

// The low 32 bits of the whole part of a value that is not negative; 0 when it is not finite.
uint32_t Tok_WholePart(double value);

// The complaint about a token that has another type or lacks some of a number's bits; empty when there is none.
std::string Tok_TypeMismatch(const scriptToken_t& token, tokenType_t type, int subtype);
