// Curved surfaces as the collision model sees them: flat facets, each fenced in by border planes like a brush without
// thickness. They stop what comes from the front and nothing that comes from behind.
#pragma once

#include "collision/bsp_file.h"

struct traceJob_t;

constexpr int MAX_FACET_BORDERS = 26;
constexpr int NO_PLANE = -1;

// Points are compared with it in double precision; windings are cut with its single-precision value.
constexpr double PATCH_POINT_EPSILON = 0.1;
constexpr float PATCH_CUT_EPSILON = 0.1f;

struct curvePlane_t {
    vec3f_t normal;
    float dist;
    int32_t signBits;
};

struct facetBorder_t {
    int16_t planeNum;
    bool inward; // the facet lies in front of the plane as it is stored
};

struct curveFacet_t {
    int32_t surfacePlane;
    int32_t numBorders;
    facetBorder_t slots[MAX_FACET_BORDERS]; // the edges, then the bevels, and last the facet's back

    std::span<const facetBorder_t> borders() const { return {slots, static_cast<size_t>(numBorders)}; }
};

struct patchCollision_t {
    bounds_t bounds;
    std::span<const curvePlane_t> planes;
    std::span<const curveFacet_t> facets;
};

constexpr bspPlane_t CM_OrientedPlane(const curvePlane_t& plane, bool negated)
{
    return negated ? bspPlane_t{-plane.normal, -plane.dist} : bspPlane_t{plane.normal, plane.dist};
}

// From quadratic control points, row after row. The result is on the hunk.
const patchCollision_t* CM_GeneratePatchFacets(int width, int height, std::span<const vec3f_t> points);

// The caller fills in the surface flags and the contents of a hit.
void CM_TracePatch(traceJob_t& job, const patchCollision_t& patch);
bool CM_TestPatch(const traceJob_t& job, const patchCollision_t& patch);

// What CM_DebugDrawPatchSurface shows: the facet hit last, and the first cell ever whose borders cut through it.
void CM_RememberDebugFacet(const patchCollision_t& patch, const curveFacet_t& facet);
void CM_RememberMixedCell(const std::array<vec3f_t, 4>& corners);
void CM_ForgetDebugPatch();
