// Turns each cell of a curved surface's grid into one flat facet, or two where it is folded along its diagonal.
//
//     3 --- edge 2 --- 2      Edge k runs from corner k to the next. Triangle 0 has the corners 0, 1, 2 and the
//     |             /  |      edges 0 and 1; triangle 1 has the corners 2, 3, 0 and the edges 2 and 3.
//   edge 3       /   edge 1   Where two facets meet at an angle, each one's plane is the other's border.
//     |       /        |
//     0 --- edge 0 --- 1      Columns run to the right, rows upward.
#include "collision/patch_facet.h"
#include "collision/patch_grid.h"
#include "core/error.h"
#include "core/hunk.h"
#include "core/print.h"

#include <utility>

constexpr int MAX_FACETS = 1024;

// How far above the surface the third point of a plane that stands on an edge is taken.
constexpr float EDGE_PLANE_HEIGHT = 4;

// The edges, and then the diagonal as triangle 0 and triangle 1 have it.
constexpr int FIRST_DIAGONAL = 4;

namespace {

struct gridCell_t {
    std::array<vec3f_t, 4> corners;
    int triangles[2]; // planes
};

struct patchBuild_t {
    const curveGrid_t& grid;
    int columns, rows; // of cells
    std::vector<gridCell_t> cells;
    planeTable_t planes;
    std::vector<curveFacet_t> facets;
    bool hasWarned; // of a cell without area; a surface may have thousands
};

} // namespace

static void findTrianglePlanes(patchBuild_t& build)
{
    const auto& points = build.grid.points;
    for (int i = 0; i < build.columns; i++) {
        for (int j = 0; j < build.rows; j++) {
            const std::array corners = {points[i][j], points[i + 1][j], points[i + 1][j + 1], points[i][j + 1]};
            const int first = CM_PatchPlaneForPoints(build.planes, corners[0], corners[1], corners[2]);
            const int second = CM_PatchPlaneForPoints(build.planes, corners[2], corners[3], corners[0]);
            build.cells.push_back({corners, {first, second}});
        }
    }
}

// The plane of the triangle on the other side of an edge.
static int neighbourPlane(const patchBuild_t& build, int i, int j, int edge)
{
    constexpr int STEPS[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    i += STEPS[edge][0];
    j += STEPS[edge][1];
    if (build.grid.wrapWidth)
        i = (i + build.columns) % build.columns;
    if (build.grid.wrapHeight)
        j = (j + build.rows) % build.rows;
    if (i < 0 || i >= build.columns || j < 0 || j >= build.rows)
        return NO_PLANE;
    return build.cells[i * build.rows + j].triangles[1 - edge / 2];
}

// The plane that stands upright on an edge or on the diagonal.
static int CM_EdgePlaneNum(patchBuild_t& build, const gridCell_t& cell, int edge)
{
    constexpr struct {
        int triangle, from, to, raised;
    } EDGES[] = {{0, 0, 1, 0}, {0, 1, 2, 1}, {1, 2, 3, 3}, {1, 3, 0, 0}, {0, 2, 0, 2}, {1, 0, 2, 0}};
    const auto [triangle, from, to, raised] = EDGES[edge];

    const int surface = cell.triangles[triangle] != NO_PLANE ? cell.triangles[triangle] : cell.triangles[1 - triangle];
    if (surface == NO_PLANE) {
        if (!std::exchange(build.hasWarned, true))
            Com_Print("WARNING: CM_GridPlane unresolvable\n");
        return NO_PLANE;
    }
    const vec3f_t above = cell.corners[raised] + EDGE_PLANE_HEIGHT * build.planes[surface].normal;
    return CM_PatchPlaneForPoints(build.planes, cell.corners[from], cell.corners[to], above);
}

static void addFacet(patchBuild_t& build, const gridCell_t& cell, int surfacePlane, std::span<const int> borders,
                     std::span<const vec3f_t> corners)
{
    curveFacet_t facet{surfacePlane};
    for (const int planeNum : borders)
        facet.slots[facet.numBorders++].planeNum = static_cast<int16_t>(planeNum);
    if (!CM_SetBorderInward(build.planes, facet, corners))
        CM_RememberMixedCell(cell.corners);
    if (!CM_FacetIsValid(build.planes, facet))
        return;
    if (std::ssize(build.facets) == MAX_FACETS)
        Com_RaiseError(ERRLVL_DROP, "MAX_FACETS");
    CM_AddFacetBevels(build.planes, facet);
    build.facets.push_back(facet);
}

static void addTriangleFacet(patchBuild_t& build, const gridCell_t& cell, const std::array<int, 4>& edges, int triangle)
{
    const int own = triangle * 2; // its first corner and edge
    const int other = 2 - own;
    int diagonal = cell.triangles[1 - triangle];
    if (diagonal == NO_PLANE)
        diagonal = edges[other];
    if (diagonal == NO_PLANE)
        diagonal = CM_EdgePlaneNum(build, cell, FIRST_DIAGONAL + triangle);
    addFacet(build, cell, cell.triangles[triangle], std::array{edges[own], edges[own + 1], diagonal},
             std::array{cell.corners[own], cell.corners[own + 1], cell.corners[other]});
}

static void addCellFacets(patchBuild_t& build, int i, int j)
{
    const gridCell_t& cell = build.cells[i * build.rows + j];
    std::array<int, 4> edges;
    for (int edge = 0; edge < 4; edge++) {
        edges[edge] = neighbourPlane(build, i, j, edge);
        if (edges[edge] == NO_PLANE || edges[edge] == cell.triangles[edge / 2])
            edges[edge] = CM_EdgePlaneNum(build, cell, edge);
    }
    if (cell.triangles[0] != cell.triangles[1]) {
        addTriangleFacet(build, cell, edges, 0);
        addTriangleFacet(build, cell, edges, 1);
    } else if (cell.triangles[0] != NO_PLANE) {
        addFacet(build, cell, cell.triangles[0], edges, cell.corners);
    }
}

template <typename T>
static std::span<const T> copyToHunk(const std::vector<T>& records)
{
    const std::span<T> copy = Hunk_Array<T>(records.size(), HUNK_HIGH);
    std::ranges::copy(records, copy.begin());
    return copy;
}

static void CM_BuildFacets(const curveGrid_t& grid, patchCollision_t& patch)
{
    patchBuild_t build{grid, grid.width() - 1, grid.height() - 1};
    findTrianglePlanes(build);
    for (int i = 0; i < build.columns; i++) {
        for (int j = 0; j < build.rows; j++)
            addCellFacets(build, i, j);
    }
    patch.planes = copyToHunk(build.planes);
    patch.facets = copyToHunk(build.facets);
}

const patchCollision_t* CM_GeneratePatchFacets(int width, int height, std::span<const vec3f_t> points)
{
    if (width <= 2 || height <= 2 || std::ssize(points) < int64_t{width} * height)
        Com_RaiseError(ERRLVL_DROP, "CM_GeneratePatchFacets: bad parameters: (%i, %i, %p)", width, height,
                       static_cast<const void*>(points.data()));
    if (width % 2 == 0 || height % 2 == 0)
        Com_RaiseError(ERRLVL_DROP, "CM_GeneratePatchFacets: even sizes are invalid for quadratic meshes");
    if (width > MAX_GRID_SIZE || height > MAX_GRID_SIZE)
        Com_RaiseError(ERRLVL_DROP, "CM_GeneratePatchFacets: source is > MAX_GRID_SIZE");

    const curveGrid_t grid = CM_SubdividePatch(width, height, points);
    bounds_t bounds;
    Bounds_Reset(bounds);
    for (const auto& column : grid.points) {
        for (const vec3f_t& point : column)
            Bounds_AddPoint(bounds, point);
    }

    patchCollision_t* patch = Hunk_Array<patchCollision_t>(1, HUNK_HIGH).data();
    patch->bounds = Bounds_Widened(bounds, 1);
    CM_BuildFacets(grid, *patch);
    return patch;
}
