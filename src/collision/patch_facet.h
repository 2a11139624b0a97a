// The planes of the curved surface that is being built, and the steps that finish one of its facets.
#pragma once

#include "collision/patch.h"

constexpr int MAX_PATCH_PLANES = 2048;

// Facets share planes that are nearly the same, which also closes the seams between them.
using planeTable_t = std::vector<curvePlane_t>;

// Finds or adds the plane through three points, clockwise from its front; NO_PLANE when they lie on a line.
int CM_PatchPlaneForPoints(planeTable_t& planes, const vec3f_t& a, const vec3f_t& b, const vec3f_t& c);

// Works out on which side of each border the facet's corners lie; a border that holds them all becomes NO_PLANE.
// Returns false when a border has corners on both sides.
bool CM_SetBorderInward(const planeTable_t& planes, curveFacet_t& facet, std::span<const vec3f_t> corners);

// Whether the borders enclose a piece of the surface plane.
bool CM_FacetIsValid(const planeTable_t& planes, const curveFacet_t& facet);

// Adds the planes that keep a box from catching beyond the facet's corners and edges, and then its back.
void CM_AddFacetBevels(planeTable_t& planes, curveFacet_t& facet);
