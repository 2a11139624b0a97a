// Goals part of the way along other routes than the shortest, so that bots do not all take the same one.
#pragma once

#include "core/vector.h"

#include <span>

// The areas that may serve.
constexpr int MIDGOAL_ALL = 1;
constexpr int MIDGOAL_CLUSTERPORTALS = 2;
constexpr int MIDGOAL_VIEWPORTALS = 4;

// Modules see this record.
struct aas_midrangegoal_t {
    vec3f_t origin;
    int32_t areaNum;
    uint16_t startTime, goalTime; // from the start to here, and from here to the goal
    uint16_t extraTime;           // both together, less the direct time; wraps
    uint16_t unused;              // never written
};
static_assert(sizeof(aas_midrangegoal_t) == 24);

// For a loaded world.
void AAS_InitMidrangeGoals();

// Called before every map load and at shutdown, whether or not the tables exist.
void AAS_FreeMidrangeGoals();

// One goal for each patch of adjoining areas that lie about half-way, as many as fit. Returns the count.
int AAS_MidrangeGoalAreas(vec3f_t start, int startArea, int goalArea, int travelFlags,
                          std::span<aas_midrangegoal_t> goals, int kinds);
