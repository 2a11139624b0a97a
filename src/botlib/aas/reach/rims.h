// Where the floor of one area begins straight above or below the rim of another.
#pragma once

#include "core/vector.h"

#include <optional>

// The lower crossing is the better; a longer one wins even when it is up to a unit higher.
struct aas_crossingrank_t {
    float height = 99999;
    float length = 0;

    bool beats(const aas_crossingrank_t& best) const
    {
        return height < best.height || (height < best.height + 1 && length > best.length);
    }
};

struct aas_rimcrossing_t {
    aas_crossingrank_t rank;
    int edge;           // of the first area
    vec3f_t start, end; // on that edge, and on the other floor
    vec3f_t outward;    // level

    float rise() const { return rank.height; }
};

// The best from the first area's floor, and the best from the surface of its liquid.
struct aas_rimcrossings_t {
    std::optional<aas_rimcrossing_t> floor, surface;
};

aas_rimcrossings_t AAS_FindRimCrossings(int from, int to);
