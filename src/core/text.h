// Bounded text functions. Letter case is ASCII only and numbers never depend on the locale.
// A destination is a span of its whole size, terminator included; a char array converts by itself.
#pragma once

#include "core/format.h"

#include <cstdarg>
#include <cstdint>
#include <span>
#include <string_view>

constexpr char VK_tolower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

constexpr char VK_toupper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

constexpr bool VK_isdigit(char c)
{
    return c >= '0' && c <= '9';
}

// White space as the tokenizers see it: char is signed, so bytes from 128 up count, and so does the terminator.
constexpr bool VK_isblank(char c)
{
    return c <= ' ';
}

constexpr char COLOR_ESCAPE = '^';

constexpr bool VK_IsColorCode(const char* text)
{
    return text[0] == COLOR_ESCAPE && text[1] != '\0' && text[1] != COLOR_ESCAPE;
}

// The text in a fixed field that may lack its terminator.
constexpr std::string_view VK_FieldText(std::span<const char> field)
{
    const std::string_view whole(field.data(), field.size());
    return whole.substr(0, whole.find('\0'));
}

// Copies what fits and fills the rest with zeros. The two may overlap.
void VK_strncpyz(std::span<char> dest, std::string_view source);
void VK_strncpyz(std::span<char> dest, const char* source);
void VK_strcat(std::span<char> dest, std::string_view source);

// -1, 0 or 1; the forms ending in i ignore case.
int VK_strcmpi(const char* a, const char* b);
int VK_strcmpni(const char* a, const char* b, int count);
int VK_strcmpn(const char* a, const char* b, int count);

bool VK_EqualNoCase(std::string_view a, std::string_view b);
bool VK_StartsWithNoCase(std::string_view text, std::string_view prefix);
bool VK_EndsWithNoCase(std::string_view text, std::string_view suffix);

// Both work in place and return the text. Stripping also drops whatever is not printable ASCII.
char* VK_strtolower(char* text);
char* VK_stripcolors(char* text);

// The decimal number that the text begins with, after white space; 0 when there is none. Integers wrap in 32 bits.
int32_t VK_atoi(std::string_view text);
double VK_atof(std::string_view text);

// Cuts silently; returns the length that the whole text has.
VPRINTF_LIKE(2) int VK_vsnprintf(std::span<char> dest, const char* format, va_list arguments);
PRINTF_LIKE(2) int VK_snprintf(std::span<char> dest, const char* format, ...);

// Cuts with a printed warning. An argument may be the destination itself.
PRINTF_LIKE(2) void Com_sprintf(std::span<char> dest, const char* format, ...);

// Main thread only; the result is valid until the second call after this one.
PRINTF_LIKE(1) const char* Com_Fmt(const char* format, ...);

// A bounded text that can be returned by value. Size counts the terminator.
template <size_t Size>
struct fixedText_t {
    char chars[Size] = {};

    fixedText_t() = default;
    explicit fixedText_t(std::string_view text) { VK_strncpyz(chars, text); }

    const char* c_str() const { return chars; }
    std::string_view view() const { return chars; }
    bool empty() const { return chars[0] == '\0'; }
};

// Keys the coding of user commands, so peers depend on every bit of it.
int32_t Com_StringHash(const char* text, int maxLength);
