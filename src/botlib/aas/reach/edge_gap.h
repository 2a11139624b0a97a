// The narrowest place between the edges of two floors, gathered pair of edges by pair of edges.
#pragma once

#include "botlib/aas/format.h"

struct aas_flooredge_t {
    vec3f_t first, second;
    const aas_plane_t& floor;
};

// With its ends in the stored order.
aas_flooredge_t AAS_FloorEdge(int signedFace, int signedEdge);

// Edges that run side by side are equally near along a whole stretch, so each side of the gap has two ends.
struct aas_edgegap_t {
    float distance = 999999;
    std::array<vec3f_t, 2> startSpan{}, endSpan{};

    vec3f_t start() const { return (startSpan[0] + startSpan[1]) * 0.5f; }
    vec3f_t end() const { return (endSpan[0] + endSpan[1]) * 0.5f; }
};

void AAS_EdgeGapPoints(const aas_flooredge_t& from, const aas_flooredge_t& to, aas_edgegap_t& gap);

// Straight above or below the given place.
inline vec3f_t AAS_PointOnFloor(const aas_plane_t& floor, float x, float y)
{
    return {x, y, (floor.dist - (floor.normal.x * x + floor.normal.y * y)) / floor.normal.z};
}
