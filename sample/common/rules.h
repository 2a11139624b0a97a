// What the server's and the client's module agree on, and the movement that both run.
//
// The server's commands are `print "text"` and `chat "name: text"`.
#pragma once

#include "collision/contents.h"
#include "network/state.h"
#include "sample/common/arithmetic.h"

// An entity's eType. The bot library takes 2 for an item.
enum entityKind_t : int32_t { KIND_NONE, KIND_PLAYER, KIND_GEM, KIND_BEACON, KIND_MIRROR };

// In a player's PS_STATS. Others see the low byte of the jumps as the entity's generic1.
enum stat_t { STAT_ITEMS, STAT_JUMPS, STAT_JUMP_HELD };

constexpr vec3f_t PLAYER_MINS = {-15, -15, -24}, PLAYER_MAXS = {15, 15, 32};
constexpr vec3f_t EYE_OFFSET = {0, 0, 26};
constexpr int32_t MASK_WALLS = CONTENTS_SOLID | CONTENTS_PLAYER_CLIP;

// Brings the player up to the command's time.
void movePlayer(netPlayerState_t& player, const inputCmd_t& command);

// Each of the two modules defines this: it moves a player's box, which does not collide with its own body.
moduleTrace_t tracePlayer(int slot, const vec3f_t& start, const vec3f_t& end, int32_t mask);
