// One skill of a character, and the file that it comes from:
//     skill 4 { 0 "name"  1 0.75  2 300 }
#pragma once

#include "botlib/memory.h"
#include "core/limits.h"
#include "core/text.h"

#include <array>
#include <variant>

constexpr int MAX_CHARACTERISTICS = 80;
constexpr int ANY_SKILL = -1;

using characteristic_t = std::variant<std::monostate, int32_t, float, botString_t>;

inline bool BotChar_IsSet(const characteristic_t& characteristic)
{
    return !std::holds_alternative<std::monostate>(characteristic);
}

struct botCharacter_t {
    static constexpr char KIND[] = "character";

    fixedText_t<MAX_VKPATH> fileName;
    float skill;
    std::array<characteristic_t, MAX_CHARACTERISTICS> characteristics;
};

// The first block of that skill. Null after an error, and without a message when there is no such block.
botPtr_t<botCharacter_t> BotChar_ReadFile(const char* fileName, int skill);

// To the log.
void BotChar_Dump(const botCharacter_t& character);
