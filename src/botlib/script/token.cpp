/*
 * Works on the text and values of script tokens: takes quotes off, joins strings, reduces a number
 * to 32 bits and words the complaint about an unwanted token. No state is kept between calls. The
 * strip functions return views into the caller's text, while the join rewrites its first token.
 */
#include "botlib/script/token.h"

#include <cmath>

static std::string_view stripEnds(std::string_view text, char quote)
{
    // The cut comes before the quotes are removed. For "a, a zero byte, then b", the closing quote
    // goes with the tail and just a is left.
    text = text.substr(0, text.find('\0'));
    if (text.starts_with(quote))
        text.remove_prefix(1);
    if (text.ends_with(quote))
        text.remove_suffix(1);
    return text;
}

std::string_view Tok_StripQuotes(std::string_view text)
{
    return stripEnds(text, '"');
}

std::string_view Tok_StripApostrophes(std::string_view text)
{
    return stripEnds(text, '\'');
}

bool Tok_JoinStrings(scriptToken_t& first, const scriptToken_t& second, size_t maxLength)
{
    // Two quotes disappear in the join: "ab" and "cd", 4 characters each, make the 6 of "abcd".
    // Both texts must still have their quotes, or the unsigned sum could wrap.
    if (first.text.size() + second.text.size() - 2 > maxLength)
        return false;
    first.text.pop_back();
    first.text.append(second.text, 1);
    first.subtype = static_cast<int>(first.text.size());
    return true;
}

uint32_t Tok_WholePart(double value)
{
    constexpr double RANGE = 0x1p32;
    if (value < RANGE)
        return static_cast<uint32_t>(value);
    // Casting a double beyond the target's range is undefined, so fmod wraps it first: 4294967301
    // becomes 5. NaN fails the comparison above and ends here as 0.
    return std::isfinite(value) ? static_cast<uint32_t>(std::fmod(value, RANGE)) : 0;
}

static std::string describeNumber(int bits)
{
    using word_t = std::pair<int, const char*>;
    constexpr word_t BASES[] = {
        {NUM_DECIMAL, "decimal"}, {NUM_HEX, "hex"}, {NUM_OCTAL, "octal"}, {NUM_BINARY, "binary"}};
    constexpr word_t KINDS[] = {
        {NUM_LONG, " long"}, {NUM_UNSIGNED, " unsigned"}, {NUM_FLOAT, " float"}, {NUM_INTEGER, " integer"}};

    std::string description;
    for (const auto& [bit, word] : BASES) {
        if (bits & bit)
            description = word;
    }
    for (const auto& [bit, word] : KINDS) {
        if (bits & bit)
            description += word;
    }
    return description;
}

std::string Tok_TypeMismatch(const scriptToken_t& token, tokenType_t type, int subtype)
{
    // Indexed by tokenType_t, so the words must keep the order of that enum.
    static constexpr const char* TYPE_WORDS[] = {"", "string", "literal", "number", "name", "punctuation"};
    if (token.type != type)
        return std::string("expected a ") + TYPE_WORDS[type] + ", found " + token.text;
    if (type == TOK_NUMBER && !token.matches(type, subtype))
        return std::string("expected ") + describeNumber(subtype) + ", found " + token.text;
    return {};
}
