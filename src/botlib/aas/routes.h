// Questions to routing: how long is the way to a goal area, which link comes first, and what lies along it.
// They take any numbers, and find nothing until the world is ready. Once its caches are filled, none allocates.
#pragma once

#include "botlib/aas/format.h"
#include "botlib/aas/routing.h"

#include <optional>

struct aas_route_t {
    int time; // at least 1
    int link; // the first to take; 0 when the area is the goal
};

// With an origin, the time includes the way from there to the first link. A goal that no link leaves is never reached.
std::optional<aas_route_t> AAS_AreaTravelTimeToGoalArea(int area, const vec3f_t* origin, int goalArea, int travelFlags);

// The two halves of that answer; 0 without a route.
int AAS_GoalAreaTravelTime(int area, const vec3f_t* origin, int goalArea, int travelFlags);
int AAS_FirstLinkToGoalArea(int area, const vec3f_t* origin, int goalArea, int travelFlags);

// Fills every cache that the default travel flags can need, ahead of time.
void AAS_CreateAllRoutingCache();

// Positive opens the area to routing, 0 closes it and negative only asks. Returns whether it was open.
bool AAS_EnableRoutingArea(int area, int enable);

// Both start from link 0, and 0 ends the walk: the links that leave an area, and the rides on an inline model.
int AAS_NextAreaReachability(int area, int link);
int AAS_NextMoverReachability(int link, int model);

// Zeros for a number that names no link.
aas_reachlink_t AAS_CopyReachabilityLink(int link);

constexpr int RSTOP_NOROUTE = 1;    // always stops a forecast
constexpr int RSTOP_TRAVELFLAG = 2; // the next link, or the area that it enters, has one of stopTravelFlags
constexpr int RSTOP_CONTENTS = 4;   // the next link crosses or enters an area with one of stopContents
constexpr int RSTOP_AREA = 8;       // the next link crosses or enters stopArea

struct aas_routerequest_t {
    int area;
    vec3f_t origin;
    int goalArea, travelFlags;
    int maxSteps, maxTime; // 0 for no limit
    int stopEvents;
    int stopContents, stopTravelFlags, stopArea;
};

// Modules see this record.
struct aas_routeforecast_t {
    vec3f_t endPos;
    int32_t endArea;
    int32_t stopEvent;
    int32_t endContents, endTravelFlags;
    int32_t unused; // never written
    int32_t time;
};
static_assert(sizeof(aas_routeforecast_t) == 36);

// Follows the route link by link. True when it came to the goal or to one of the chosen events.
bool AAS_RouteForecast(aas_routeforecast_t& forecast, const aas_routerequest_t& request);
