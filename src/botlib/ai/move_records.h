// What the game module tells the movement code about a bot, and what it hears back. A freestanding module can include
// this header.
#pragma once

#include "core/vec3.h"

#include <stdint.h>

constexpr int MOVEFL_BARRIERJUMP = 0x1;
constexpr int MOVEFL_ONGROUND = 0x2;
constexpr int MOVEFL_SWIMMING = 0x4;
constexpr int MOVEFL_AGAINSTLADDER = 0x8;
constexpr int MOVEFL_WATERJUMP = 0x10;
constexpr int MOVEFL_TELEPORTED = 0x20;
constexpr int MOVEFL_GRAPPLEPULL = 0x40;
constexpr int MOVEFL_GRAPPLEACTIVE = 0x80; // the hook was fired
constexpr int MOVEFL_GRAPPLERESET = 0x100; // and given up
constexpr int MOVEFL_WALK = 0x200;         // instead of running

// The module owns these; the library keeps the others.
constexpr int MOVEFL_FROM_MODULE =
    MOVEFL_ONGROUND | MOVEFL_WATERJUMP | MOVEFL_TELEPORTED | MOVEFL_GRAPPLEPULL | MOVEFL_WALK;

struct bot_movesetup_t {
    vec3f_t origin, velocity;
    vec3f_t viewoffset; // from the origin to the eye
    int32_t entitynum, client;
    float thinkSeconds;
    int32_t presencetype;
    vec3f_t viewangles;
    int32_t extraMoveFlags;
};
static_assert(sizeof(bot_movesetup_t) == 68);

constexpr int MOVERES_VIEWSET = 0x1;     // the module is to turn the bot to ideal_viewangles
constexpr int MOVERES_SWIMVIEW = 0x2;    // the same, while swimming
constexpr int MOVERES_WAITING = 0x4;     // for a mover
constexpr int MOVERES_VIEWDONE = 0x8;    // the view is already in the controls
constexpr int MOVERES_WEAPON = 0x10;     // the move needs the weapon that the outcome names
constexpr int MOVERES_ONOBSTACLE = 0x20; // the bot stands on blockentity, which it cannot ride
constexpr int MOVERES_ONBOBBING = 0x40;
constexpr int MOVERES_ONPLAT = 0x80;
constexpr int MOVERES_AVOIDSPOT = 0x100; // an avoid spot ruled out a link

constexpr int MRTYPE_LIFTWAIT = 1;
constexpr int MRTYPE_BOBWAIT = 2;
constexpr int MRTYPE_NOAREA = 8;

struct bot_moveoutcome_t {
    int32_t failure;
    int32_t type; // an MRTYPE_, or 0
    int32_t blocked, blockentity;
    int32_t traveltype;
    int32_t flags;
    int32_t weapon;
    vec3f_t movedir;
    vec3f_t ideal_viewangles;
};
static_assert(sizeof(bot_moveoutcome_t) == 52);

// For a move along a direction.
constexpr int MOVEKIND_CROUCH = 2;
constexpr int MOVEKIND_JUMP = 4;

// As the type of an avoid spot: forget them all.
constexpr int AVOIDSPOT_CLEAR = 0;
