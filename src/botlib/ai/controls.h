// What a bot presses in one frame, as the game module reads it. A freestanding module can include this header.
#pragma once

#include "core/vec3.h"

#include <stdint.h>

// The numbered bits mean whatever the game module makes of them.
constexpr int ACTBIT_ATTACK = 0x1;
constexpr int ACTBIT_1 = 0x2;
constexpr int ACTBIT_3 = 0x8;
constexpr int ACTBIT_JUMP = 0x10;
constexpr int ACTBIT_MOVEUP = 0x20;
constexpr int ACTBIT_CROUCH = 0x80; // also marks the frame after a jump
constexpr int ACTBIT_MOVEDOWN = 0x100;
constexpr int ACTBIT_MOVEFORWARD = 0x200;
constexpr int ACTBIT_MOVEBACK = 0x800;
constexpr int ACTBIT_MOVELEFT = 0x1000;
constexpr int ACTBIT_MOVERIGHT = 0x2000;
constexpr int ACTBIT_DELAYEDJUMP = 0x8000;
constexpr int ACTBIT_16 = 0x10000;
constexpr int ACTBIT_17 = 0x20000;
constexpr int ACTBIT_WALK = 0x80000;

constexpr float BOT_FULL_SPEED = 400;

struct bot_controls_t {
    float thinkSeconds;
    vec3f_t moveDir; // of any length
    float moveSpeed; // within BOT_FULL_SPEED, either way
    vec3f_t viewangles;
    int32_t actionBits;
    int32_t weapon;
};
static_assert(sizeof(bot_controls_t) == 40);
