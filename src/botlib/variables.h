// The library's own settings: named texts, each with the number that it spells. The game module sets them; they have
// nothing to do with the console's variables. Names ignore case.
#pragma once

#include "botlib/botlib.h"
#include "botlib/memory.h"

#include <string_view>

// Stays where it is until BotVar_FreeAll, so a module may keep its address between set-up and shutdown.
struct botVar_t {
    botString_t name, text;
    bool modified;
    float value;
};

// Digits with at most one point. Anything else, even a sign, makes the whole number 0.
float BotVar_ParseNumber(std::string_view text);

// These create nothing; a missing variable reads as null, "" or 0. A text is valid until its variable is set.
botVar_t* BotVar_Find(std::string_view name);
const char* BotVar_Text(std::string_view name);
float BotVar_Value(std::string_view name);
int BotVar_Integer(std::string_view name); // the value, truncated

// These create a missing variable with the default.
botVar_t& BotVar_Declare(std::string_view name, std::string_view defaultText);
const char* BotVar_DeclaredText(std::string_view name, std::string_view defaultText);
float BotVar_DeclaredValue(std::string_view name, std::string_view defaultText);
int BotVar_DeclaredCount(std::string_view name, std::string_view defaultText); // truncated; 0 to INT32_MAX

// Whether each bot gets its own characters, weights and chats, read anew, in place of shared ones.
inline bool BotReloadsCharacters()
{
    return BotVar_Value("bot_reloadcharacters") != 0;
}

void BotVar_Set(std::string_view name, std::string_view text);
void BotVar_FreeAll();

// The modules' entry points.
botError_t BotLibSetVariable(const char* name, const char* text);
botError_t BotLibReadVariable(const char* name, std::span<char> buffer);
