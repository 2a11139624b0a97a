/*
 * Bounded copying, comparing, number reading and formatting. VK_strcat and Com_sprintf write
 * through VK_strncpyz, so they share its cutting, its terminator and its zero fill. The
 * comparisons with a result of -1, 0 or 1 run through one template that is given a folding
 * function, and both number readers begin with takeSign.
 */
#include "core/text.h"

#include "core/error.h"
#include "core/numeric.h"
#include "core/print.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

constexpr int FORMAT_WORK_SIZE = 32000;

void VK_strncpyz(std::span<char> dest, std::string_view source)
{
    if (!dest.data())
        Com_RaiseError(ERRLVL_FATAL, "VK_strncpyz: NULL dest");
    if (dest.empty())
        Com_RaiseError(ERRLVL_FATAL, "VK_strncpyz: destsize < 1");

    const size_t length = std::min(source.size(), dest.size() - 1);
    // An empty view may hold a null pointer, which memmove must not get even for zero bytes.
    if (length > 0)
        std::memmove(dest.data(), source.data(), length);
    // The length is at most the size less one, so at least one zero is written, and that is the
    // terminator.
    std::memset(dest.data() + length, 0, dest.size() - length);
}

void VK_strncpyz(std::span<char> dest, const char* source)
{
    if (!source)
        Com_RaiseError(ERRLVL_FATAL, "VK_strncpyz: NULL src");
    // The bounded search reads no more of the source than the destination can hold, so a long
    // source is not scanned to its end. An empty destination passes 0 here and meets its error in
    // the call.
    VK_strncpyz(dest, std::string_view(source, strnlen(source, dest.empty() ? 0 : dest.size() - 1)));
}

void VK_strcat(std::span<char> dest, std::string_view source)
{
    const size_t length = VK_FieldText(dest).size();
    if (length >= dest.size())
        Com_RaiseError(ERRLVL_FATAL, "VK_strcat: already overflowed");
    // The rest begins at the old terminator and so includes the place for the new one: 5
    // characters in a field of 8 leave 3 bytes, room for 2 more.
    VK_strncpyz(dest.subspan(length), source);
}

template <typename Fold>
static int compare(const char* a, const char* b, int count, Fold fold)
{
    // Null sorts before any text and equals another null.
    if (!a || !b)
        return a == b ? 0 : a ? 1 : -1;
    for (; count > 0; count--, a++, b++) {
        // The characters compare as signed, so bytes from 128 up sort before ASCII.
        if (fold(*a) != fold(*b))
            return fold(*a) < fold(*b) ? -1 : 1;
        if (*a == '\0')
            break;
    }
    return 0;
}

int VK_strcmpi(const char* a, const char* b)
{
    // A null on either side gives -1, even when both are null; the counted forms call two nulls
    // equal.
    return a && b ? VK_strcmpni(a, b, std::numeric_limits<int>::max()) : -1;
}

int VK_strcmpni(const char* a, const char* b, int count)
{
    // Folding to upper case decides where the characters between 'Z' and 'a' sort: '_' comes after
    // every letter.
    return compare(a, b, count, [](char c) { return VK_toupper(c); });
}

int VK_strcmpn(const char* a, const char* b, int count)
{
    return compare(a, b, count, [](char c) { return c; });
}

bool VK_EqualNoCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return VK_tolower(x) == VK_tolower(y); });
}

bool VK_StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return VK_EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool VK_EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    // The size is tested first because the subtraction would otherwise wrap and substr would
    // throw.
    return text.size() >= suffix.size() && VK_EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

char* VK_strtolower(char* text)
{
    for (char* c = text; *c; c++)
        *c = VK_tolower(*c);
    return text;
}

char* VK_stripcolors(char* text)
{
    char* out = text;
    for (const char* in = text; *in; in++) {
        if (in[0] == COLOR_ESCAPE && in[1] != '\0') {
            // A doubled escape leaves one '^' and a colour code leaves nothing: "^1Red^^" becomes
            // "Red^". A single '^' at the very end is kept by the branch below. The output never
            // overtakes the input, which allows working in place.
            if (*++in == COLOR_ESCAPE)
                *out++ = COLOR_ESCAPE;
        } else if (*in >= ' ' && *in <= '~') {
            *out++ = *in;
        }
    }
    *out = '\0';
    return text;
}

// Takes leading white space and a sign off the text; true for a minus.
static bool takeSign(std::string_view& text)
{
    // For a text of nothing but white space the search gives npos, which the minimum turns into
    // the whole length.
    text.remove_prefix(std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size()));
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    return negative;
}

int32_t VK_atoi(std::string_view text)
{
    const bool negative = takeSign(text);
    uint32_t magnitude = 0;
    for (size_t i = 0; i < text.size() && VK_isdigit(text[i]); i++)
        magnitude = magnitude * 10 + static_cast<uint32_t>(text[i] - '0');
    // Unsigned arithmetic makes the overflow well defined: "4294967297" reads as 1, and
    // "-2147483648" comes out exact.
    return static_cast<int32_t>(negative ? 0 - magnitude : magnitude);
}

double VK_atof(std::string_view text)
{
    const bool negative = takeSign(text);
    if (text.empty() || !(VK_isdigit(text[0]) || text[0] == '.'))
        return 0; // "inf" and "nan" are not numbers here

    double magnitude = 0;
    // from_chars accepts neither leading white space nor a plus sign, so takeSign has to run
    // first. A lone '.' fails to parse and leaves the 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error == std::errc::result_out_of_range) {
        // On a range error from_chars leaves the value unset. The sign is already gone, so a '-'
        // can only belong to the exponent: "1e-999" becomes 0 and "1e999" infinity.
        const bool tiny = std::find(text.data(), end, '-') != end;
        magnitude = tiny ? 0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -magnitude : magnitude;
}

int VK_vsnprintf(std::span<char> dest, const char* format, va_list arguments)
{
    return std::vsnprintf(dest.data(), dest.size(), format, arguments);
}

int VK_snprintf(std::span<char> dest, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = VK_vsnprintf(dest, format, arguments);
    va_end(arguments);
    return length;
}

void Com_sprintf(std::span<char> dest, const char* format, ...)
{
    char work[FORMAT_WORK_SIZE];
    va_list arguments;
    va_start(arguments, format);
    const int length = VK_vsnprintf(work, format, arguments);
    va_end(arguments);

    if (length >= FORMAT_WORK_SIZE)
        Com_RaiseError(ERRLVL_FATAL, "Com_sprintf: overflowed bigbuffer");
    // A length equal to the size is already too much, since the terminator needs a byte.
    if (length >= std::ssize(dest))
        Com_Print("Com_sprintf: overflow of %i in %i\n", length, static_cast<int>(dest.size()));
    VK_strncpyz(dest, work);
}

const char* Com_Fmt(const char* format, ...)
{
    static char results[2][FORMAT_WORK_SIZE];
    static int turn;
    // The previous result lies in the other buffer, so it may serve as an argument of this call.
    turn ^= 1;

    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(results[turn], format, arguments);
    va_end(arguments);
    return results[turn];
}

int32_t Com_StringHash(const char* text, int maxLength)
{
    int32_t hash = 0;
    for (int i = 0; i < maxLength && text[i]; i++)
        hash = Math_WrapAdd(hash, text[i] * (i + 119));
    // The sum is signed, so the shifts carry its sign down; an unsigned type would change the
    // result for negative sums. "a" gives 97 * 119 = 11543, and 11543 ^ 11 ^ 0 = 11548.
    return hash ^ (hash >> 10) ^ (hash >> 20);
}
