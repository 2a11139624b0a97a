// The first step from a curved surface to its facets: a grid of points on it, fine enough to be taken as flat between.
#pragma once

#include "core/vector.h"

#include <span>
#include <vector>

constexpr int MAX_GRID_SIZE = 129;

struct curveGrid_t {
    std::vector<std::vector<vec3f_t>> points; // [column][row]
    bool wrapWidth, wrapHeight;               // the last column or row meets the first

    int width() const { return static_cast<int>(points.size()); }
    int height() const { return static_cast<int>(points[0].size()); }
};

// The sizes are odd and from 3 to MAX_GRID_SIZE. The grid comes out transposed, which decides the facets' front.
curveGrid_t CM_SubdividePatch(int width, int height, std::span<const vec3f_t> points);
