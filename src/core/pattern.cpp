/*
 * Matches by eating the pattern and the name from the front: each symbol takes what it fits off
 * the name, and the first misfit ends the match. Nothing is tried twice, so "*a?c" fails on
 * "aaxc": the '*' settles for the first 'a'. The path form first copies both texts into bounded
 * buffers with one kind of separator.
 */
#include "core/pattern.h"

#include "core/limits.h"
#include "core/path.h"
#include "core/text.h"

#include <algorithm>

static char fold(char c, bool caseSensitive)
{
    return caseSensitive ? c : VK_toupper(c);
}

size_t Com_FindText(std::string_view text, std::string_view part, bool caseSensitive)
{
    if (caseSensitive)
        return text.find(part);
    // The sum on the left keeps a part longer than the text out of the loop. An empty part is
    // found at 0, which is how a '*' at the end of a pattern succeeds.
    for (size_t at = 0; at + part.size() <= text.size(); at++) {
        if (VK_EqualNoCase(text.substr(at, part.size()), part))
            return at;
    }
    return std::string_view::npos;
}

// A ']' that another follows is a member of the set.
static bool closesSet(std::string_view pattern)
{
    return pattern.empty() || (pattern.starts_with(']') && !pattern.starts_with("]]"));
}

// Takes a set, less its '[', off the pattern and tells whether the character is in it.
static bool takeSet(std::string_view& pattern, char c, bool caseSensitive)
{
    c = fold(c, caseSensitive);
    bool found = false;
    // A hit does not end the loop, because the rest of the set must still come off the pattern. A
    // set that is never closed ends with the pattern.
    while (!closesSet(pattern)) {
        // A '-' right before the closing bracket is a plain member: "[a-]" takes 'a' or '-', while
        // "[a-f]" is one range of three characters.
        const bool isRange = pattern.size() > 1 && pattern[1] == '-' && !closesSet(pattern.substr(2));
        found |= c >= fold(pattern[0], caseSensitive) && c <= fold(pattern[isRange ? 2 : 0], caseSensitive);
        pattern.remove_prefix(isRange ? 3 : 1);
    }
    if (!pattern.empty())
        pattern.remove_prefix(1);
    return found;
}

// Takes the text that follows a '*' off the pattern, and everything up to the end of its first fit off the name.
static bool takeRun(std::string_view& pattern, std::string_view& name, bool caseSensitive)
{
    const std::string_view run = pattern.substr(0, pattern.find_first_of("*?"));
    const size_t at = Com_FindText(name, run, caseSensitive);
    if (at == std::string_view::npos)
        return false;
    pattern.remove_prefix(run.size());
    name.remove_prefix(at + run.size());
    return true;
}

bool Com_MatchPattern(std::string_view pattern, std::string_view name, bool caseSensitive)
{
    while (!pattern.empty()) {
        const char symbol = pattern[0];
        pattern.remove_prefix(1);
        if (symbol == '*') {
            if (!takeRun(pattern, name, caseSensitive))
                return false;
            continue;
        }
        // Of several '[' in a row, only the last opens a set.
        if (symbol == '[' && pattern.starts_with('['))
            continue;
        // Whatever gets here needs one character of the name, so this also guards the reads of
        // name[0] below.
        if (name.empty())
            return false;

        const bool matches = symbol == '['
                                 ? takeSet(pattern, name[0], caseSensitive)
                                 : symbol == '?' || fold(symbol, caseSensitive) == fold(name[0], caseSensitive);
        if (!matches)
            return false;
        name.remove_prefix(1);
    }
    return true;
}

static fixedText_t<MAX_VKPATH> withPlainSeparators(std::string_view path)
{
    fixedText_t<MAX_VKPATH> plain(path);
    std::ranges::replace_if(plain.chars, COM_IsPathSeparator, '/');
    return plain;
}

bool Com_MatchPathPattern(std::string_view pattern, std::string_view name, bool caseSensitive)
{
    // The views point into temporaries, which live until the end of this statement and so outlast
    // the match.
    return Com_MatchPattern(withPlainSeparators(pattern).view(), withPlainSeparators(name).view(), caseSensitive);
}
