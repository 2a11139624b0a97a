// Which area to head for to reach a thing that need not itself lie in one: an item on a rim, half in a wall or in the
// air. The answers do not depend on links, so they hold while those are being computed.
#pragma once

#include "botlib/aas/area_links.h"

// The box is about the origin. Gives the point to walk to as well, except without a world. 0 for none.
int AAS_BestReachableArea(vec3f_t origin, const bounds_t& box, vec3f_t& goalOrigin);

// The first that a player can stay in, or else the first.
int AAS_BestLinkedArea(const aas_arealink_t* chain);

int AAS_EntityBestReachArea(int entity);
