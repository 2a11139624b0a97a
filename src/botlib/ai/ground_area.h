// The area from which routing should start, for something that may not stand squarely inside one. 0 for none.
#pragma once

#include "core/vec3.h"

// Within a few units. Prefers an area that links leave.
int BotNearbyReachArea(const vec3f_t& point);

// The same for a player who may stand on an entity: on a ride it is the area where the ride ends, and on anything else
// the floor below will do.
int BotGroundAreaOfPoint(const vec3f_t& point, int passEntity);
