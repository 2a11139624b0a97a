/*
 * Finds, tests and replaces words in chat text. BotFindWord moves from one word end to the next
 * and asks BotWordStandsAt at each stop; BotReplaceWords combines that search with BotReplaceAt,
 * which decides whether the new text fits. The replacing functions edit the buffer in place and
 * rely on its terminator.
 */
#include "botlib/ai/chat/words.h"

#include "botlib/ai/chat.h"
#include "core/pattern.h"
#include "core/text.h"

#include <algorithm>
#include <cstring>

constexpr std::string_view WORD_ENDS = " .,!";

// Gives the offset of the first match, or -1 when there is none or either text is null.
int BotStringFind(const char* text, const char* wanted, bool exactCase)
{
    const size_t position = text && wanted ? Com_FindText(text, wanted, exactCase) : NOT_FOUND;
    return position == NOT_FOUND ? -1 : static_cast<int>(position);
}

bool BotTextHolds(std::string_view text, std::string_view part)
{
    return Com_FindText(text, part, false) != NOT_FOUND;
}

// The position may be at most the text's length, or substr throws. It checks the end of the word
// and not its beginning: "cat" stands at 0 in "Cat, sit" but not in "cats".
bool BotWordStandsAt(std::string_view text, size_t position, std::string_view word)
{
    const size_t end = position + word.size();
    // The prefix test comes first; once it holds, end cannot lie beyond the text when text[end] is
    // read.
    return VK_StartsWithNoCase(text.substr(position), word) &&
           (end == text.size() || WORD_ENDS.find(text[end]) != NOT_FOUND);
}

bool BotWordBeginsAt(std::string_view text, size_t position)
{
    return position == 0 || VK_isblank(text[position - 1]) || WORD_ENDS.find(text[position - 1]) != NOT_FOUND;
}

size_t BotFindWord(std::string_view text, std::string_view word, size_t from)
{
    for (size_t candidate = from; candidate <= text.size(); candidate++) {
        if (BotWordStandsAt(text, candidate, word))
            return candidate;
        // Lands on the next word end, and the loop's increment steps past it. Searching "the red
        // cat" for "cat" tries 0, 4 and 8.
        candidate = text.find_first_of(WORD_ENDS, candidate + 1);
        // Without this the increment would wrap NOT_FOUND round to 0 and the search would start
        // over.
        if (candidate == NOT_FOUND)
            break;
    }
    return NOT_FOUND;
}

// The replaced stretch must lie within the text, and the replacement outside the buffer, whose
// contents move before it is copied.
bool BotReplaceAt(std::span<char> buffer, size_t position, size_t length, std::string_view replacement)
{
    const size_t oldLength = std::strlen(buffer.data());
    // Replacing "yo" in "hi yo" by "hello" gives 5 - 2 + 5 = 8. A text that does not grow skips
    // the limit; one that grows must leave room for the terminator.
    const size_t newLength = oldLength - length + replacement.size();
    if (newLength > oldLength && newLength >= std::min<size_t>(buffer.size(), MAX_CHAT_CHARS))
        return false;
    char* const start = buffer.data() + position;
    // Moves the tail with its terminator, before the copy could overwrite it.
    std::memmove(start + replacement.size(), start + length, oldLength - position - length + 1);
    replacement.copy(start, replacement.size());
    return true;
}

static bool liesInside(std::string_view text, size_t position, std::string_view phrase)
{
    // NOT_FOUND is the largest size_t, so a failed search also ends this loop.
    for (size_t start = BotFindWord(text, phrase); start <= position; start = BotFindWord(text, phrase, start + 1)) {
        if (position < start + phrase.size())
            return true;
    }
    return false;
}

void BotReplaceWords(std::span<char> buffer, std::string_view word, std::string_view replacement)
{
    // Going on behind the replacement keeps a word just put in from being found again.
    for (size_t at = 0; (at = BotFindWord(buffer.data(), word, at)) != NOT_FOUND; at += replacement.size()) {
        if (!liesInside(buffer.data(), at, replacement))
            BotReplaceAt(buffer, at, word.size(), replacement);
    }
}

static bool isSpoken(char c)
{
    constexpr std::string_view MARKS = "()?:'/,.[]-_+=";
    // A letter is known by its two cases. An exclamation mark is not among the marks and counts as
    // a gap.
    return VK_isdigit(c) || VK_tolower(c) != VK_toupper(c) || MARKS.find(c) != NOT_FOUND;
}

// Turns "  hi !! you " into "hi you". Writing in place works because a space goes out only after
// at least one character was dropped, so out never overtakes in.
void BotCollapseWhiteSpace(char* text)
{
    if (!text)
        return;
    char* out = text;
    bool afterGap = false;
    for (const char* in = text; *in; in++) {
        const bool spoken = isSpoken(*in);
        if (spoken && afterGap && out > text)
            *out++ = ' ';
        if (spoken)
            *out++ = *in;
        afterGap = !spoken;
    }
    *out = '\0';
}
