// Finding and replacing whole words, in any letter case. A word ends at a space, '.', ',', '!' or the text's end.
#pragma once

#include <span>
#include <string_view>

constexpr size_t NOT_FOUND = std::string_view::npos;

bool BotTextHolds(std::string_view text, std::string_view part);
bool BotWordStandsAt(std::string_view text, size_t position, std::string_view word);
// At the text's start, or after white space or a word end.
bool BotWordBeginsAt(std::string_view text, size_t position);

// The search steps over one word end at a time, and so misses a word that follows two.
size_t BotFindWord(std::string_view text, std::string_view word, size_t from = 0);

// These work on the terminated text in a buffer, and skip a replacement that would make it longer than the buffer or a
// chat line allows. The second leaves a word alone that is part of its own replacement.
bool BotReplaceAt(std::span<char> buffer, size_t position, size_t length, std::string_view replacement);
void BotReplaceWords(std::span<char> buffer, std::string_view word, std::string_view replacement);
