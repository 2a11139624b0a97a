// Named lists of phrases, from which a chat message takes one by chance.
#pragma once

#include <string_view>

void BotLoadRandomStrings(const char* fileName);
void BotFreeRandomStrings();

// In the stored form of a message. Null when no list has exactly that name, or it is empty.
const char* BotRandomString(std::string_view name);

// To the log.
void BotDumpRandomStrings();
