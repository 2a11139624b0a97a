// The map's moving brushes: what kind each inline model is, and where the one that a ride's link names is just now.
// A mover that no entity carries is reported, and taken to be where the map put it.
#pragma once

#include "botlib/aas/format.h"

constexpr int MAX_MOVER_MODELS = 256;

enum moverType_t : uint8_t { MOVERTYPE_NONE, MOVERTYPE_PLAT, MOVERTYPE_BOBBING, MOVERTYPE_DOOR, MOVERTYPE_STATIC };

// Takes any number.
moverType_t BotMoverType(int model);

constexpr int BotMoverModel(const aas_reachlink_t& link)
{
    return link.faceNum & 0xFFFF;
}

bool BotStandsOnMover(const vec3f_t& origin, int passEntity, const aas_reachlink_t& link);

// Whether its top is below the start of the link.
bool BotMoverIsDown(const aas_reachlink_t& link);

// Its middle, at the height of the start of the link.
vec3f_t BotMoverFloorCenter(const aas_reachlink_t& link);

// Where the middle of a bobbing mover is when the ride begins, when it ends, and now. Zeros without an entity.
struct bobbingRide_t {
    vec3f_t start, end, center;
};

bobbingRide_t BotFuncBobStartEnd(const aas_reachlink_t& link);
