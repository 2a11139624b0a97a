/*
 * Reads and edits info strings directly in their text, without a table of pairs. Lookup, removal
 * and printing all walk the string with a cursor from which takeField cuts one key or value at a
 * time. Setting a value checks the characters, builds the new pair aside, removes the old one and
 * only then tests whether the new one fits. Looked-up values are copied into two static buffers
 * that take turns.
 */
#include "core/info.h"

#include "core/error.h"
#include "core/print.h"
#include "core/secret.h"
#include "core/text.h"

#include <algorithm>
#include <cstring>

// The length must leave room for the terminator: with a size of 1024, 1023 characters pass and
// 1024 raise the error.
static std::string_view checkedInfo(const char* info, size_t size, const char* oversizeError)
{
    const std::string_view text(info);
    if (text.size() >= size)
        Com_RaiseError(ERRLVL_DROP, "%s", oversizeError);
    return text;
}

// Takes a backslash, if there is one, and the text up to the next off the cursor.
static std::string_view takeField(std::string_view& cursor)
{
    if (cursor.starts_with('\\'))
        cursor.remove_prefix(1);
    const std::string_view field = cursor.substr(0, cursor.find('\\'));
    // Leaves the cursor on the next backslash, which the following call strips.
    cursor.remove_prefix(field.size());
    return field;
}

infoPair_t Info_ReadPair(std::string_view& cursor)
{
    // The key has to be taken first, as both calls move the same cursor. A last key without a
    // value gets an empty one: "\a\1\b" gives a with 1, then b with nothing.
    const std::string_view key = takeField(cursor);
    return {key, takeField(cursor)};
}

const char* Info_ValueForKey(const char* info, const char* key)
{
    static char results[2][BIG_INFO_STRING];
    static int turn;
    if (!info || !key)
        return "";

    std::string_view cursor = checkedInfo(info, BIG_INFO_STRING, "Info_ValueForKey: oversize infostring");
    turn ^= 1;
    while (!cursor.empty()) {
        const infoPair_t pair = Info_ReadPair(cursor);
        if (VK_EqualNoCase(pair.key, key)) {
            // The span covers just the value and its terminator. It fits, since the whole string
            // is shorter than the buffer.
            VK_strncpyz(std::span(results[turn], pair.value.size() + 1), pair.value);
            return results[turn];
        }
    }
    return "";
}

static void removeKey(char* info, size_t size, std::string_view key, const char* oversizeError)
{
    std::string_view cursor = checkedInfo(info, size, oversizeError);
    while (!cursor.empty()) {
        // The cursor is read-only, so its offset is used to get a writable pointer to the pair's
        // backslash.
        char* const pairStart = info + (cursor.data() - info);
        const bool wanted = takeField(cursor) == key;
        // A final key with no value after it is left in place, even when it is the wanted one.
        if (cursor.empty())
            return;
        takeField(cursor);
        if (wanted) {
            // The extra byte is the terminator. Removing a from "\a\1\b\2" moves "\b\2" to the
            // front; source and target may overlap, hence memmove.
            std::memmove(pairStart, cursor.data(), cursor.size() + 1);
            return;
        }
    }
}

void Info_RemoveKey(char* info, std::string_view key)
{
    removeKey(info, MAX_INFO_STRING, key, "Info_RemoveKey: oversize infostring");
}

void Info_RemoveKey_Big(char* info, std::string_view key)
{
    removeKey(info, BIG_INFO_STRING, key, "Info_RemoveKey_Big: oversize infostring");
}

static bool hasOnlyAllowedCharacters(std::string_view key, std::string_view value)
{
    constexpr struct {
        char character;
        const char* refusal;
    } FORBIDDEN[] = {
        {'\\', "Can't use keys or values with a \\\n"},
        {';', "Can't use keys or values with a semicolon\n"},
        {'"', "Can't use keys or values with a \"\n"},
    };

    for (const auto& [character, refusal] : FORBIDDEN) {
        if (key.find(character) != key.npos || value.find(character) != value.npos) {
            Com_Print("%s", refusal);
            return false;
        }
    }
    return true;
}

static bool setValue(std::span<char> info, std::string_view key, std::string_view value)
{
    // The size of the span alone tells the two forms apart.
    const bool big = info.size() == BIG_INFO_STRING;
    if (VK_FieldText(info).size() >= info.size())
        Com_RaiseError(ERRLVL_DROP, "Info_SetValueForKey: oversize infostring");
    if (!hasOnlyAllowedCharacters(key, value))
        return false;

    // Built first, since the key and the value may lie in the info string.
    char pair[BIG_INFO_STRING];
    const auto pairLength = static_cast<size_t>(VK_snprintf(pair, "\\%.*s\\%.*s", static_cast<int>(key.size()),
                                                            key.data(), static_cast<int>(value.size()), value.data()));
    removeKey(info.data(), info.size(), key, "Info_SetValueForKey: oversize infostring");
    if (value.empty())
        return true;

    // Measured after the removal, so the room of the old pair counts as free.
    const size_t oldLength = std::strlen(info.data());
    // The terminator needs a byte too: in 1024 bytes, 1000 old characters take a pair of 23 but
    // not one of 24.
    if (oldLength + pairLength >= info.size()) {
        Com_Print(big ? "BIG Info string length exceeded\n" : "Info string length exceeded\n");
        return false;
    }
    std::memcpy(&info[oldLength], pair, pairLength + 1);
    // Brings the appended pair to the front: "\b\2" followed by "\a\1" becomes "\a\1\b\2". The
    // terminator lies outside the rotated range.
    if (!big)
        std::rotate(info.data(), &info[oldLength], &info[oldLength + pairLength]);
    return true;
}

bool Info_SetValueForKey(std::span<char, MAX_INFO_STRING> info, std::string_view key, std::string_view value)
{
    return setValue(info, key, value);
}

bool Info_SetBigValue(std::span<char, BIG_INFO_STRING> info, std::string_view key, std::string_view value)
{
    return setValue(info, key, value);
}

void Info_PrintPairs(const char* info)
{
    using shownText_t = fixedText_t<512>;
    std::string_view cursor = info;
    // Without this, a lone backslash would print as a nameless key with a missing value.
    if (cursor.starts_with('\\'))
        cursor.remove_prefix(1);
    while (!cursor.empty()) {
        const std::string_view key = takeField(cursor);
        Com_Print("%-20s", shownText_t(key).c_str());
        if (cursor.empty()) {
            Com_Print("MISSING VALUE\n");
            return;
        }
        Com_Print("%s\n", Com_ShownValue(key, shownText_t(takeField(cursor)).c_str()));
    }
}
