// Building and reading short texts without a C library.
#pragma once

#include "core/limits.h"
#include "sample/common/module.h"

// text_t("slot ", 3, '\n'). What does not fit is left out.
struct text_t {
    char chars[256] = {};

    constexpr text_t() = default;

    template <typename... Pieces>
    explicit text_t(const Pieces&... pieces)
    {
        (add(pieces), ...);
    }

    operator const char*() const { return chars; }

    int length() const
    {
        int count = 0;
        while (chars[count])
            count++;
        return count;
    }

    void add(char c)
    {
        if (const int end = length(); end < static_cast<int>(sizeof chars) - 1)
            chars[end] = c;
    }

    void add(const char* text)
    {
        for (int end = length(); *text && end < static_cast<int>(sizeof chars) - 1; end++)
            chars[end] = *text++;
    }

    void add(int number)
    {
        if (number < 0)
            add('-');
        if (const int tens = number / 10)
            add(tens < 0 ? -tens : tens);
        add(static_cast<char>('0' + (number < 0 ? -(number % 10) : number % 10)));
    }
};

inline word_t toWord(const text_t& text)
{
    return toWord(text.chars);
}

// For the system calls that end with a buffer and its size.
template <typename... Arguments>
text_t askText(int call, Arguments... arguments)
{
    text_t answer;
    sysCall(call, arguments..., answer.chars, sizeof answer.chars);
    return answer;
}

// What follows the prefix, or null when the text does not begin with it.
inline const char* after(const char* text, const char* prefix)
{
    while (*prefix) {
        if (*text++ != *prefix++)
            return nullptr;
    }
    return text;
}

inline bool equal(const char* a, const char* b)
{
    const char* rest = after(a, b);
    return rest && !*rest;
}

// Reads the whole part of a number, and moves on to the next word.
inline int readNumber(const char*& text)
{
    const bool negative = *text == '-';
    int number = 0;
    for (text += negative; *text >= '0' && *text <= '9'; text++)
        number = number % 100000000 * 10 + (*text - '0');
    while (*text && *text++ != ' ') {
    }
    return negative ? -number : number;
}

// From a text of the form "\key\value\key\value".
inline text_t infoValue(const char* info, const char* key, int maxLength = MAX_VKPATH)
{
    const text_t marker('\\', key, '\\');
    const char* at = nullptr;
    while (*info && !at)
        at = after(info++, marker);

    text_t value;
    while (at && *at && *at != '\\' && value.length() < maxLength)
        value.add(*at++);
    return value;
}
