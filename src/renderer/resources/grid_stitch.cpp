// Closing the cracks between curved surfaces. Only grids of one level-of-detail group, those with exactly the same
// lodOrigin and lodRadius, are ever compared, so the work grows with the size of the groups and not of the map.
#include "renderer/resources/grid.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

constexpr float MATCH_TOLERANCE = 0.1f;
constexpr float SHORTEST_SEGMENT = 0.01f;

// In the order of the map's surfaces. A grid is held by its owner's address, as every insertion replaces it.
using lodGroup_t = std::vector<zoneGrid_t*>;

static float largestDifference(const vec3f_t& a, const vec3f_t& b)
{
    return std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.z - b.z)});
}

static bool pointsMatch(const vec3f_t& a, const vec3f_t& b)
{
    return largestDifference(a, b) <= MATCH_TOLERANCE;
}

namespace {

// A grid's first or last row or column.
struct gridEdge_t {
    const gridSurface_t& grid;
    bool isRow;
    int line;

    int size() const { return isRow ? grid.width : grid.height; }
    float& error(int i) const { return (isRow ? grid.widthLodError : grid.heightLodError)[i]; }

    const vec3f_t& operator[](int i) const
    {
        return grid.verts[isRow ? line * grid.width + i : i * grid.width + line].position;
    }

    // Such an edge folds back on itself or shrinks to a point, so matches along it mean nothing.
    bool hasMergedPoints() const
    {
        for (int i = 1; i < size() - 1; i++) {
            for (int j = i + 1; j < size() - 1; j++) {
                if (pointsMatch((*this)[i], (*this)[j]))
                    return true;
            }
        }
        return false;
    }
};

} // namespace

static std::array<gridEdge_t, 4> edgesOf(const gridSurface_t& grid)
{
    return {{{grid, true, 0}, {grid, true, grid.height - 1}, {grid, false, 0}, {grid, false, grid.width - 1}}};
}

static bool mayTouch(const gridSurface_t& a, const gridSurface_t& b)
{
    return Bounds_Overlap(Bounds_Widened(a.meshBounds, 1), b.meshBounds);
}

static std::vector<lodGroup_t> lodGroupsOf(std::span<zoneGrid_t> grids)
{
    std::vector<lodGroup_t> groups;
    std::map<std::array<float, 4>, size_t> groupOfKey;
    for (zoneGrid_t& grid : grids) {
        const std::array key = {grid->lodOrigin.x, grid->lodOrigin.y, grid->lodOrigin.z, grid->lodRadius};
        if (std::ranges::any_of(key, [](float value) { return std::isnan(value); }))
            continue; // a NaN equals nothing, so it joins no group
        const auto [entry, isNew] = groupOfKey.try_emplace(key, groups.size());
        if (isNew)
            groups.emplace_back();
        groups[entry->second].push_back(&grid);
    }
    return groups;
}

// If an edge of the target goes straight from one neighbour of the source's point to the other, gives the target with a
// line through that point; otherwise null.
static zoneGrid_t bridgePoint(const gridEdge_t& source, int middle, int direction, const gridSurface_t& target)
{
    for (const gridEdge_t& edge : edgesOf(target)) {
        for (int i = 1; i < edge.size() && edge.size() < GRID_MAX_SIZE; i++) {
            if (pointsMatch(source[middle - direction], edge[i - 1]) &&
                pointsMatch(source[middle + direction], edge[i]) &&
                largestDifference(edge[i - 1], edge[i]) >= SHORTEST_SEGMENT) {
                const auto addLine = edge.isRow ? R_GridAddColumn : R_GridAddRow;
                return addLine(target, i, edge.line, source[middle], source.error(middle));
            }
        }
    }
    return nullptr;
}

// Closes the first crack found. The two may be the same grid.
static bool R_StitchPatchPair(const gridSurface_t& source, zoneGrid_t& target)
{
    for (const int direction : {1, -1}) {
        for (const gridEdge_t& edge : edgesOf(source)) {
            if (edge.hasMergedPoints())
                continue;
            const int last = edge.size() - 2;
            for (int middle = direction > 0 ? 1 : last; middle >= 1 && middle <= last; middle += 2 * direction) {
                if (zoneGrid_t grown = bridgePoint(edge, middle, direction, *target)) {
                    target = std::move(grown);
                    return true;
                }
            }
        }
    }
    return false;
}

static int R_StitchPatchGroup(const zoneGrid_t& source, const lodGroup_t& group)
{
    int cracks = 0;
    for (zoneGrid_t* target : group) {
        while (mayTouch(*source, **target) && R_StitchPatchPair(*source, *target))
            cracks++;
    }
    return cracks;
}

// A grid that gains a line is no longer marked as stitched, and gets another turn.
int R_StitchAllPatches(std::span<zoneGrid_t> grids)
{
    int cracks = 0;
    for (const lodGroup_t& group : lodGroupsOf(grids)) {
        for (bool anyHadATurn = true; std::exchange(anyHadATurn, false);) {
            for (zoneGrid_t* grid : group) {
                if (std::exchange((*grid)->lodStitched, true))
                    continue;
                anyHadATurn = true;
                cracks += R_StitchPatchGroup(*grid, group);
            }
        }
    }
    return cracks;
}

// True when the two have an inner point in common.
static bool copyEdgeErrors(const gridEdge_t& from, const gridEdge_t& to)
{
    bool copied = false;
    for (int k = 1; k < from.size() - 1; k++) {
        for (int l = 1; l < to.size() - 1; l++) {
            if (pointsMatch(from[k], to[l])) {
                to.error(l) = from.error(k);
                copied = true;
            }
        }
    }
    return copied;
}

static bool copyErrors(const gridSurface_t& source, gridSurface_t& target)
{
    bool copied = false;
    for (const gridEdge_t& from : edgesOf(source)) {
        if (from.hasMergedPoints())
            continue;
        for (const gridEdge_t& to : edgesOf(target))
            copied |= !to.hasMergedPoints() && copyEdgeErrors(from, to);
    }
    return copied;
}

// Spreads the grid's errors to its neighbours, and theirs onward, depth first. The path is kept on the heap, since the
// map decides its length.
static void R_ShareLodErrors(const gridSurface_t& origin, std::span<zoneGrid_t* const> later)
{
    struct visit_t {
        const gridSurface_t* source;
        size_t nextTarget;
    };
    std::vector<visit_t> path = {{&origin, 0}};
    while (!path.empty()) {
        visit_t& visit = path.back();
        if (visit.nextTarget == later.size()) {
            path.pop_back();
            continue;
        }
        gridSurface_t& target = **later[visit.nextTarget++];
        if (!target.lodFixed && mayTouch(*visit.source, target) && copyErrors(*visit.source, target)) {
            target.lodFixed = true;
            path.push_back({&target, 0});
        }
    }
}

void R_FixSharedLodErrors(std::span<zoneGrid_t> grids)
{
    for (const lodGroup_t& group : lodGroupsOf(grids)) {
        for (size_t i = 0; i < group.size(); i++) {
            if (gridSurface_t& grid = **group[i]; !std::exchange(grid.lodFixed, true))
                R_ShareLodErrors(grid, std::span(group).subspan(i + 1));
        }
    }
}
