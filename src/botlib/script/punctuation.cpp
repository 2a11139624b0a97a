#include "botlib/script/punctuation.h"

#include "botlib/script/token.h"

// clang-format off
static constexpr punctRow_t DEFAULT_ROWS[] = {
    {">>=", PUNCT_SHIFT_RIGHT_ASSIGN}, {"<<=", PUNCT_SHIFT_LEFT_ASSIGN}, {"...", PUNCT_ELLIPSIS}, {"##", PUNCT_JOIN},
    {"&&", PUNCT_AND}, {"||", PUNCT_OR}, {">=", PUNCT_GREATER_EQUAL}, {"<=", PUNCT_LESS_EQUAL},
    {"==", PUNCT_EQUAL}, {"!=", PUNCT_UNEQUAL}, {"*=", PUNCT_TIMES_ASSIGN}, {"/=", PUNCT_DIVIDE_ASSIGN},
    {"%=", PUNCT_MODULO_ASSIGN}, {"+=", PUNCT_PLUS_ASSIGN}, {"-=", PUNCT_MINUS_ASSIGN}, {"++", PUNCT_INCREMENT},
    {"--", PUNCT_DECREMENT}, {"&=", PUNCT_BIT_AND_ASSIGN}, {"|=", PUNCT_BIT_OR_ASSIGN}, {"^=", PUNCT_BIT_XOR_ASSIGN},
    {">>", PUNCT_SHIFT_RIGHT}, {"<<", PUNCT_SHIFT_LEFT}, {"->", PUNCT_ARROW}, {"::", PUNCT_SCOPE},
    {".*", PUNCT_DOT_STAR}, {"*", PUNCT_TIMES}, {"/", PUNCT_DIVIDE}, {"%", PUNCT_MODULO},
    {"+", PUNCT_PLUS}, {"-", PUNCT_MINUS}, {"=", PUNCT_ASSIGN}, {"&", PUNCT_BIT_AND},
    {"|", PUNCT_BIT_OR}, {"^", PUNCT_BIT_XOR}, {"~", PUNCT_BIT_NOT}, {"!", PUNCT_NOT},
    {">", PUNCT_GREATER}, {"<", PUNCT_LESS}, {".", PUNCT_DOT}, {",", PUNCT_COMMA},
    {";", PUNCT_SEMICOLON}, {":", PUNCT_COLON}, {"?", PUNCT_QUESTION}, {"(", PUNCT_OPEN_PAREN},
    {")", PUNCT_CLOSE_PAREN}, {"{", PUNCT_OPEN_BRACE}, {"}", PUNCT_CLOSE_BRACE}, {"[", PUNCT_OPEN_BRACKET},
    {"]", PUNCT_CLOSE_BRACKET}, {"\\", PUNCT_BACKSLASH}, {"#", PUNCT_HASH}, {"$", PUNCT_DOLLAR},
};
// clang-format on

constinit const punctTable_t lex_defaultPunctuation = Lex_BuildPunctChains(DEFAULT_ROWS);
