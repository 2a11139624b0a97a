// Patterns that classify a heard line and cut variables out of it: the match templates, and the reply chats' keys.
#pragma once

#include "botlib/ai/chat_records.h"
#include "botlib/ai/file_reader.h"

// A variable, or a choice of strings.
struct matchPiece_t {
    std::optional<int> variable;
    botVector_t<botString_t> alternatives;
};
using matchPieces_t = botVector_t<matchPiece_t>;

// Reads up to and including the closing text.
std::optional<matchPieces_t> BotParsePieces(botFileReader_t& reader, std::string_view closingText);

// As a file would write them.
std::string BotPiecesText(const matchPieces_t& pieces);

// Against the record's string. Sets the variables that it passes, even when it then fails.
bool BotMatchPieces(const matchPieces_t& pieces, bot_matchresult_t& match);

// The record may be a module's, so the variable is cut to the string. Empty when it is unset.
std::string_view BotVariableText(const bot_matchresult_t& match, int number);

void BotLoadMatchTemplates(const char* fileName);
void BotFreeMatchTemplates();
void BotDumpMatchTemplates(); // to the log
