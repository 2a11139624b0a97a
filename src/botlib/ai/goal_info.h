// A place that a bot wants to reach, as the game module, the goal choice and the movement code hand it to one another.
#pragma once

#include "core/vec3.h"

#include <stdint.h>

constexpr int GOALFL_ITEM = 1;
constexpr int GOALFL_ROAM = 2;
constexpr int GOALFL_DROPPED = 4;

struct bot_goalinfo_t {
    vec3f_t origin;
    int32_t areanum;
    vec3f_t mins, maxs; // about the origin
    int32_t entitynum;
    int32_t number; // of the level item
    int32_t flags;
    int32_t iteminfo;
};
static_assert(sizeof(bot_goalinfo_t) == 56);
