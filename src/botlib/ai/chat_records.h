// The chat records and numbers that the game module shares with the library.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr int MAX_CHAT_CHARS = 256; // with the terminator
constexpr int MAX_MATCH_VARIABLES = 8;

enum chatGender_t : int32_t { CHAT_GENDER_NEUTER, CHAT_GENDER_FEMALE, CHAT_GENDER_MALE };
enum chatSendMode_t : int32_t { CHAT_TO_ALL, CHAT_TO_TEAM, CHAT_TO_CLIENT };

struct bot_heardmessage_t {
    int32_t handle;
    float time;
    int32_t type;
    char message[MAX_CHAT_CHARS];
    uint32_t prev, next; // always 0
};
static_assert(sizeof(bot_heardmessage_t) == 276);

struct bot_matchvar_t {
    int8_t offset; // negative when unset, as also when it would be 128 or more
    uint8_t pad[3];
    int32_t length;
};

struct bot_matchresult_t {
    char string[MAX_CHAT_CHARS];
    int32_t type, subtype;
    bot_matchvar_t variables[MAX_MATCH_VARIABLES];
};
static_assert(sizeof(bot_matchresult_t) == 328 && offsetof(bot_matchresult_t, variables) == 264);
