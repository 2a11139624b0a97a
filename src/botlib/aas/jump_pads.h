// Where the map's jump pads throw a player.
#pragma once

#include "core/vector.h"

#include <optional>

struct aas_padlaunch_t {
    vec3f_t start;
    bounds_t trigger;
    vec3f_t velocity;
};

// Of a "trigger_push" in the entity text. A pad whose target is missing or not above it is reported.
std::optional<aas_padlaunch_t> AAS_JumpPadLaunch(int entity);

// The largest area of the first pad that throws a player into the box about the origin; 0 for none.
int AAS_JumpPadAreaHittingBox(const vec3f_t& origin, const bounds_t& box);
