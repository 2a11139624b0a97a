// Curved surfaces while the world loads: from a mesh of Bézier control points to a grid of vertexes on the surface, and
// the mending that makes neighbouring grids meet without cracks at every level of detail.
#pragma once

#include "renderer/resources/world.h"

#include <memory>

void R_FreeGridSurface(gridSurface_t* grid);

struct gridDeleter_t {
    void operator()(gridSurface_t* grid) const { R_FreeGridSurface(grid); }
};

// A grid in the zone. Making one that does not fit there is a drop error.
using zoneGrid_t = std::unique_ptr<gridSurface_t, gridDeleter_t>;

// The sides are odd, from 3 to GRID_MAX_SIZE; the points come row by row.
zoneGrid_t R_PatchToGrid(int width, int height, std::span<const mapVertex_t> points);

// Both give a copy with one more line, halfway between the line at that index and the one before, but passing through
// the point in the given row or column. Null when the grid is full or the index is not between two lines.
zoneGrid_t R_GridAddColumn(const gridSurface_t& grid, int column, int row, const vec3f_t& point, float lodError);
zoneGrid_t R_GridAddRow(const gridSurface_t& grid, int row, int column, const vec3f_t& point, float lodError);

// Gives each grid the points that a neighbour has on their common edge, replacing it. Returns the number added.
int R_StitchAllPatches(std::span<zoneGrid_t> grids);

// Gives the common points of neighbours the same error, so that they are dropped at the same distance.
void R_FixSharedLodErrors(std::span<zoneGrid_t> grids);
