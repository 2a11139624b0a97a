// Which link leads a bot out of its area toward a goal.
#pragma once

#include "botlib/ai/move/avoidance.h"

struct linkQuery_t {
    vec3f_t origin;
    int area, goalArea;
    int prevArea, prevGoalArea; // there is no going back while the goal stays the same
    int routeFlags;             // for the way beyond the link
    int linkFlags;              // for the link itself
    avoidedLink_t avoided;
    std::span<const bot_avoidzone_t> avoidSpots;
};

struct linkChoice_t {
    int link; // 0 for none
    bool metAvoidSpot;
};

// The quickest that is allowed, and the first of equals. Takes any numbers.
linkChoice_t BotChooseReachToGoal(const linkQuery_t& query);
