// The tables that routing builds once for a world. Travel times are hundredths of a second.
#pragma once

#include "botlib/aas/travel_flags.h"
#include "core/vector.h"

// Longer journeys count as this long.
constexpr int MAX_TRAVEL_TIME = UINT16_MAX;

constexpr uint16_t AAS_LimitTravelTime(int time)
{
    return static_cast<uint16_t>(std::min(time, MAX_TRAVEL_TIME));
}

// Just before the world becomes ready. False, after saying so, when the zone has no room for the tables.
bool AAS_SetupRouting();

// Called before every map load and at shutdown, whether or not routing is set up.
void AAS_ShutdownRouting();

void AAS_PrintRouteStats();

// The flag that allows a link of this travelType; team bits play no part.
int AAS_TravelTypeFlag(int travelType);

// The flags that allow entering the area. 0 until routing is set up, and for a number that names no area.
int AAS_AreaContentsFlags(int area);

// Between two points of an area, which must exist. At least 1.
uint16_t AAS_InAreaTravelTime(int area, const vec3f_t& from, const vec3f_t& to);
