// Info strings: "\key\value" pairs, the form in which player, server and system settings travel.
// Lookup ignores letter case and removal does not. A string past its limit is a drop error.
#pragma once

#include <span>
#include <string_view>

constexpr int MAX_INFO_STRING = 1024;
constexpr int BIG_INFO_STRING = 8192;

struct infoPair_t {
    std::string_view key, value;
};

// Empty when the key is missing. Valid until the second call after this one.
const char* Info_ValueForKey(const char* info, const char* key);

// Takes the first pair off the cursor; at the end both of its texts are empty.
infoPair_t Info_ReadPair(std::string_view& cursor);

void Info_RemoveKey(char* info, std::string_view key);
void Info_RemoveKey_Big(char* info, std::string_view key);

// The ordinary form puts the pair in front, the big form at the end; an empty value only removes the key.
// False, with a message, for a forbidden character (nothing changes) or a pair that does not fit (the old one is gone).
bool Info_SetValueForKey(std::span<char, MAX_INFO_STRING> info, std::string_view key, std::string_view value);
bool Info_SetBigValue(std::span<char, BIG_INFO_STRING> info, std::string_view key, std::string_view value);

// The values of secret keys are masked.
void Info_PrintPairs(const char* info);
