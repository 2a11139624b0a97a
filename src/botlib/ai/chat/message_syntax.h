// A chat message as files write it: strings, numbers of variables and names of random strings, ended by a semicolon.
#pragma once

#include "botlib/ai/chat_records.h"
#include "botlib/ai/file_reader.h"

// In a stored message it opens and closes a reference: 'v' and a variable's number, or 'r' and a random string's name.
constexpr char CHAT_ESCAPE = 1;

// Messages up to a closing brace, in their stored form; the last in the file comes first.
std::optional<botVector_t<botString_t>> BotReadMessages(botFileReader_t& reader);
