// The kinds of travel and of surroundings that a route may use. Modules pass sets of these bits.
#pragma once

// One bit each, so that sets combine with a bitwise or. Modules pass these values, so a changed
// one would alter the meaning of their sets. The bits 0x40 and 0x2000000 have no name here.
constexpr int TRAVFL_INVALID = 0x1;
constexpr int TRAVFL_WALK = 0x2;
constexpr int TRAVFL_CROUCH = 0x4;
constexpr int TRAVFL_BARRIERJUMP = 0x8;
constexpr int TRAVFL_JUMP = 0x10;
constexpr int TRAVFL_LADDER = 0x20;
constexpr int TRAVFL_WALKOFFLEDGE = 0x80;
constexpr int TRAVFL_SWIM = 0x100;
constexpr int TRAVFL_WATERJUMP = 0x200;
constexpr int TRAVFL_TELEPORT = 0x400;
constexpr int TRAVFL_ELEVATOR = 0x800;
constexpr int TRAVFL_ROCKETJUMP = 0x1000;
constexpr int TRAVFL_BFGJUMP = 0x2000;
constexpr int TRAVFL_GRAPPLEHOOK = 0x4000;
constexpr int TRAVFL_TYPE15 = 0x8000;
constexpr int TRAVFL_TYPE16 = 0x10000;
constexpr int TRAVFL_TYPE17 = 0x20000;
constexpr int TRAVFL_JUMPPAD = 0x40000;
// Lies above the surroundings that begin at 0x80000, although it is a kind of travel.
constexpr int TRAVFL_FUNCBOB = 0x1000000;

// Of the area that a link leads into.
constexpr int TRAVFL_AIR = 0x80000;
constexpr int TRAVFL_WATER = 0x100000;
constexpr int TRAVFL_SLIME = 0x200000;
constexpr int TRAVFL_LAVA = 0x400000;
constexpr int TRAVFL_DONOTENTER = 0x800000;
constexpr int TRAVFL_BRIDGE = 0x4000000;
constexpr int TRAVFL_NOTTEAM1 = 0x8000000;
constexpr int TRAVFL_NOTTEAM2 = 0x10000000;

// Leaves out rocket and BFG jumps, the grapple, slime, lava and the areas marked as not to be
// entered or closed to a team, so a caller has to add those bits itself.
constexpr int TRAVFL_DEFAULT = TRAVFL_WALK | TRAVFL_CROUCH | TRAVFL_BARRIERJUMP | TRAVFL_JUMP | TRAVFL_LADDER |
                               TRAVFL_WALKOFFLEDGE | TRAVFL_SWIM | TRAVFL_WATERJUMP | TRAVFL_TELEPORT |
                               TRAVFL_ELEVATOR | TRAVFL_JUMPPAD | TRAVFL_FUNCBOB | TRAVFL_AIR | TRAVFL_WATER;
static_assert(TRAVFL_DEFAULT == 0x11C0FBE);
