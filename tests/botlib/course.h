// An obstacle course with every kind of link that the library can compute. Each obstacle has a bay to itself and is
// the only way from its start to its goal. Set the variable "grapplereach" before the map is loaded.
#pragma once

#include "botlib/aas/travel_flags.h"
#include "tests/botlib/bay.h"

enum courseBay_t {
    STEP_BAY,
    CRAWLWAY_BAY,
    BARRIER_BAY,
    LEDGE_BAY,
    GAP_BAY,
    POOL_BAY,
    LADDER_BAY,
    TELEPORTER_BAY,
    LIFT_BAY,
    BOBBER_BAY,
    PAD_BAY,
    GRAPPLE_BAY,
    ROCKET_BAY,
    COURSE_BAYS
};

// The inline models. The lift's stands at the top of its ride, the bobber's in the middle of its swing along x.
enum courseModel_t { TELEPORTER_MODEL = 1, LIFT_MODEL, BOBBER_MODEL, PAD_MODEL };

constexpr int COURSE_LIFT_HEIGHT = 184;
constexpr int COURSE_BOBBER_SWING = 88;

struct courseObstacle_t {
    const char* name;
    int travelType, travelFlag;
    vec3f_t start, goal; // origins, one unit above the floor
};

constexpr courseObstacle_t COURSE_OBSTACLES[] = {
    {"step", TT_WALK, TRAVFL_WALK, bayPoint(STEP_BAY, 64, 25), bayPoint(STEP_BAY, 464, 41)},
    {"crawlway", TT_WALK, TRAVFL_WALK, bayPoint(CRAWLWAY_BAY, 64, 25), bayPoint(CRAWLWAY_BAY, 464, 25)},
    {"barrier", TT_BARRIERJUMP, TRAVFL_BARRIERJUMP, bayPoint(BARRIER_BAY, 64, 25), bayPoint(BARRIER_BAY, 464, 57)},
    {"ledge", TT_WALKOFFLEDGE, TRAVFL_WALKOFFLEDGE, bayPoint(LEDGE_BAY, 64, 153), bayPoint(LEDGE_BAY, 464, 33)},
    {"gap", TT_JUMP, TRAVFL_JUMP, bayPoint(GAP_BAY, 64, 153), bayPoint(GAP_BAY, 464, 153)},
    {"dive", TT_SWIM, TRAVFL_SWIM, bayPoint(POOL_BAY, 64, 153), bayPoint(POOL_BAY, 464, 153)},
    {"poolside", TT_WATERJUMP, TRAVFL_WATERJUMP, bayPoint(POOL_BAY, 320, 25), bayPoint(POOL_BAY, 464, 153)},
    {"ladder", TT_LADDER, TRAVFL_LADDER, bayPoint(LADDER_BAY, 64, 25), bayPoint(LADDER_BAY, 464, 217)},
    {"teleporter", TT_TELEPORT, TRAVFL_TELEPORT, bayPoint(TELEPORTER_BAY, 64, 25), bayPoint(TELEPORTER_BAY, 464, 33)},
    {"lift", TT_ELEVATOR, TRAVFL_ELEVATOR, bayPoint(LIFT_BAY, 64, 25), bayPoint(LIFT_BAY, 464, 217)},
    {"bobber", TT_FUNCBOB, TRAVFL_FUNCBOB, bayPoint(BOBBER_BAY, 64, 185), bayPoint(BOBBER_BAY, 464, 185)},
    {"pad", TT_JUMPPAD, TRAVFL_JUMPPAD, bayPoint(PAD_BAY, 64, 25), bayPoint(PAD_BAY, 464, 217)},
    {"grapple", TT_GRAPPLEHOOK, TRAVFL_GRAPPLEHOOK, bayPoint(GRAPPLE_BAY, 64, 25), bayPoint(GRAPPLE_BAY, 464, 185)},
    {"rocket", TT_ROCKETJUMP, TRAVFL_ROCKETJUMP, bayPoint(ROCKET_BAY, 64, 25), bayPoint(ROCKET_BAY, 464, 185)},
};

inline mapDescription_t courseMap()
{
    // No route ends in an area without a way out, so a bay that cannot be crossed backwards ends in a step.
    constexpr bayBox_t LAST_STEP = {448, 512, 0, 8};
    constexpr bayBox_t LAVA_BED = {0, 512, 0, 64};
    mapDescription_t map;
    const auto bay = [&](courseBay_t number) { return bayBuilder_t(map, number); };

    bay(STEP_BAY).block({256, 512, 0, 16});
    bay(CRAWLWAY_BAY).block({224, 288, 40, BAY_HEIGHT});
    bay(BARRIER_BAY).block({256, 512, 0, 32});
    bay(LEDGE_BAY).block({0, 256, 0, 128}).block(LAST_STEP);
    bay(GAP_BAY).block({0, 192, 0, 128}).block({320, 512, 0, 128}).block(LAVA_BED, BAY_LAVA);
    // A wall dips into the pool. The water covers just the origins between the rims, and stands 8 above those so that
    // a swimmer's feet come within a jump of them.
    bay(POOL_BAY)
        .block({0, 128, 0, 128})
        .block({384, 512, 0, 128})
        .block({240, 272, 96, BAY_HEIGHT})
        .block({143, 369, 0, 136}, BAY_WATER);
    bay(LADDER_BAY).block({256, 264, 0, 192}, BAY_LADDER).block({256, 512, 0, 192});
    bay(TELEPORTER_BAY)
        .block({240, 272, 0, BAY_HEIGHT})
        .block(LAST_STEP)
        .entityOf({208, 240, 0, 128}, {{"classname", "trigger_teleport"}, {"target", "arrival"}})
        .entityAt(352, 40, {{"classname", "misc_teleporter_dest"}, {"targetname", "arrival"}});
    bay(LIFT_BAY)
        .block({320, 512, 0, 192})
        .entityOf({224, 320, 176, 192}, {{"classname", "func_plat"}, {"height", std::to_string(COURSE_LIFT_HEIGHT)}});
    bay(BOBBER_BAY)
        .block({0, 96, 0, 160})
        .block({416, 512, 0, 160})
        .block(LAVA_BED, BAY_LAVA)
        .entityOf(
            {208, 304, 144, 160},
            {{"classname", "func_bobbing"}, {"spawnflags", "1"}, {"height", std::to_string(COURSE_BOBBER_SWING)}});
    bay(PAD_BAY)
        .block({320, 512, 0, 192})
        .entityOf({128, 192, 0, 8}, {{"classname", "trigger_push"}, {"target", "apex"}})
        .entityAt(320, 293, {{"classname", "target_position"}, {"targetname", "apex"}});
    bay(GRAPPLE_BAY).block({320, 512, 0, 160}).block({320, 512, 368, BAY_HEIGHT}, BAY_TIMBER);
    bay(ROCKET_BAY).block({320, 512, 0, 160}).entityAt(416, 200, {{"classname", "weapon_railgun"}});
    return map;
}
