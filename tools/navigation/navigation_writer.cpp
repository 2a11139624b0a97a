/*
 * Compiles the cell grid into the lumps of a navigation file and writes them out next to the map.
 * Faces are made where neighbouring cells belong to different areas, and pull in the vertexes and
 * edges they need; areas then collect their faces, and a tree of nodes is built over the whole
 * grid. Signs carry meaning throughout: a negative edge runs backwards, a negative face is seen
 * from its back, and a child that is not positive is a leaf.
 */
#include "tools/navigation/navigation_writer.h"

#include "filesystem/md4.h"
#include "tools/map/map_build.h"
#include "tools/navigation/cell_grid.h"

#include <stdexcept>

// The finders probe this far above a floor and expect to be in its area.
constexpr float MIN_GROUNDED_HEIGHT = 5;

namespace {

// The finders and the portal search compare the numbers of planes and edges, so each is stored only once.
struct navigationBuild_t {
    const cellGrid_t grid;
    navigationLumps_t lumps;
    std::array<int32_t, 3> firstPlane; // of each axis
    // Keyed by grid index, not by position, so corners are matched without comparing floats.
    std::map<cellIndex_t, int32_t> vertexNumbers;
    std::map<std::pair<int32_t, int32_t>, int32_t> edgeNumbers;
    // By area number; negative where the area is behind the face.
    std::vector<std::vector<int32_t>> areaFaces;

    // The one of the pair that faces up the axis.
    int32_t planeAt(int axis, int cut) const { return firstPlane[axis] + 2 * cut; }
};

} // namespace

static void addPlanes(navigationBuild_t& build)
{
    for (int axis = 0; axis < 3; axis++) {
        build.firstPlane[axis] = countOf(build.lumps.planes);
        const vec3f_t normal = Axis_Identity()[axis];
        // Each cut yields two planes, the second facing the other way, so cut c of an axis has
        // planes 2c and 2c + 1 after the axis's first. planeAt() depends on this layout.
        for (const float dist : build.grid.cuts[axis])
            build.lumps.planes.insert(build.lumps.planes.end(), {{normal, dist}, {vec3f_t{} - normal, -dist}});
    }
}

static int32_t vertexNumber(navigationBuild_t& build, const cellIndex_t& corner)
{
    const auto [entry, isNew] = build.vertexNumbers.try_emplace(corner, countOf(build.lumps.vertexes));
    if (isNew)
        build.lumps.vertexes.push_back(build.grid.corner(corner));
    return entry->second;
}

static int32_t signedEdgeNumber(navigationBuild_t& build, const cellIndex_t& from, const cellIndex_t& to)
{
    const int32_t first = vertexNumber(build, from);
    const int32_t second = vertexNumber(build, to);
    const auto [entry, isNew] = build.edgeNumbers.try_emplace(std::minmax(first, second), countOf(build.lumps.edges));
    if (isNew)
        build.lumps.edges.push_back({first, second});
    // The edge keeps the direction of whoever asked first. If edge 5 was stored from vertex 3 to
    // 8, asking for 8 to 3 gives -5.
    return build.lumps.edges[entry->second].vertex[0] == first ? entry->second : -entry->second;
}

static int solidFaceFlags(const gridCell_t& solid, int axis, bool facesUpAxis)
{
    const bool isFloor = axis == 2 && facesUpAxis;
    const bool isCeiling = axis == 2 && !facesUpAxis;
    return FACEFL_SOLID | (isFloor ? FACEFL_GROUND : 0) | (solid.isLadder && !isCeiling ? FACEFL_LADDER : 0);
}

// Between a cell and the one before it on the axis, when they have different owners.
static void addFace(navigationBuild_t& build, const cellIndex_t& at, int axis)
{
    const gridCell_t* front = &build.grid[at];
    const gridCell_t* back = &build.grid[stepAlong(at, axis, -1)];
    if (front->area == back->area)
        return;

    const int across = (axis + 1) % 3;
    const int along = (axis + 2) % 3;
    // Clockwise as seen from the front. For a floor this goes one step along y, then x, then back
    // along y.
    std::array corners = {at, stepAlong(at, along, 1), stepAlong(stepAlong(at, along, 1), across, 1),
                          stepAlong(at, across, 1)};
    // The front must be an area, not solid. When the sides are swapped, the corners are reversed
    // to keep their winding, and the face takes the second plane of the pair.
    const bool isTurned = front->area == 0;
    if (isTurned) {
        std::swap(front, back);
        std::ranges::reverse(corners);
    }

    navigationLumps_t& lumps = build.lumps;
    build.areaFaces[front->area].push_back(countOf(lumps.faces));
    if (back->area)
        build.areaFaces[back->area].push_back(-countOf(lumps.faces));
    lumps.faces.push_back({.plane = build.planeAt(axis, at[axis]) + isTurned,
                           .faceFlags = back->area ? 0 : solidFaceFlags(*back, axis, !isTurned),
                           .edgeCount = countOf(corners),
                           .firstEdge = countOf(lumps.edgeList),
                           .frontArea = front->area,
                           .backArea = back->area});
    for (size_t i = 0; i < corners.size(); i++)
        lumps.edgeList.push_back(signedEdgeNumber(build, corners[i], corners[(i + 1) % corners.size()]));
}

static void addArea(navigationBuild_t& build, const cellRange_t& run)
{
    navigationLumps_t& lumps = build.lumps;
    // gatherAreas() gave all cells of a run the same posture and contents, so the first speaks for
    // them.
    const gridCell_t& cell = build.grid[run.first];
    const vec3f_t mins = build.grid.corner(run.first);
    const vec3f_t maxs = build.grid.corner(run.end);
    const bspRange_t faces = appendRun(lumps.faceList, build.areaFaces[cell.area]);
    lumps.areas.push_back({cell.area, faces.count, faces.first, mins, maxs, (mins + maxs) * 0.5f});

    int flags = cell.contents & (ACONT_WATER | ACONT_LAVA | ACONT_SLIME) ? AFL_LIQUID : 0;
    for (const int32_t face : build.areaFaces[cell.area]) {
        const int faceFlags = lumps.faces[std::abs(face)].faceFlags;
        flags |= (faceFlags & FACEFL_GROUND ? AFL_GROUNDED : 0) | (faceFlags & FACEFL_LADDER ? AFL_LADDER : 0);
    }
    // Applies only to areas with a floor, and the limit itself is refused: a floor at 0 needs a
    // top above 5.
    if ((flags & AFL_GROUNDED) && maxs.z - mins.z <= MIN_GROUNDED_HEIGHT)
        throw std::invalid_argument("the area on the floor at " + pointText(mins) + " is too low");
    lumps.areaProps.push_back({cell.contents, flags, cell.presenceType});
}

// Returns the node, or the leaf when the cells have one owner. A column is split only between areas, so that each area
// is one leaf.
static int32_t addNode(navigationBuild_t& build, const cellRange_t& range)
{
    const cellGrid_t& grid = build.grid;
    const int firstOwner = grid[range.first].area;
    bool isUniform = true;
    range.forEach([&](const cellIndex_t& at) { isUniform &= grid[at].area == firstOwner; });
    if (isUniform)
        return -firstOwner;

    int axis = 0;
    // Ends in time because a range with several owners has more than one cell on some axis.
    while (range.end[axis] - range.first[axis] == 1)
        axis++;
    std::vector<int> cuts;
    // When z is reached, x and y are down to one cell, so this column is the whole range. Its
    // owner changes somewhere, which leaves at least one cut.
    for (cellIndex_t at = stepAlong(range.first, axis, 1); at[axis] < range.end[axis]; at[axis]++) {
        if (axis != 2 || grid[at].area != grid[stepAlong(at, axis, -1)].area)
            cuts.push_back(at[axis]);
    }
    cellRange_t front = range;
    cellRange_t back = range;
    front.first[axis] = back.end[axis] = cuts[cuts.size() / 2];

    const int32_t number = countOf(build.lumps.nodes);
    // The place is taken before the children are added, so the root is node 1. The node is stored
    // by number afterwards because the recursion may move the vector's contents.
    build.lumps.nodes.emplace_back();
    const aas_node_t node = {build.planeAt(axis, front.first[axis]), {addNode(build, front), addNode(build, back)}};
    build.lumps.nodes[number] = node;
    return number;
}

navigationLumps_t compileNavigation(const mapDescription_t& map, const navigationOptions_t& options)
{
    navigationBuild_t build = {buildCellGrid(map, options)};
    navigationLumps_t& lumps = build.lumps;
    // Entry 0 of these lumps stays unused: zero cannot carry a sign, and area 0 and child 0 stand
    // for solid.
    lumps.edges.resize(1);
    lumps.faces.resize(1);
    lumps.areas.resize(1);
    lumps.areaProps.resize(1);
    lumps.nodes.resize(1);
    build.areaFaces.resize(build.grid.areas.size() + 1);

    addPlanes(build);
    // addFace() looks one cell back on each axis, so the first layers are left out. They are solid
    // and have no faces among themselves.
    cellRange_t{{1, 1, 1}, build.grid.all().end}.forEach([&](const cellIndex_t& at) {
        for (int axis = 0; axis < 3; axis++)
            addFace(build, at, axis);
    });
    // Needs the complete face lists, so it follows the loop over the cells.
    for (const cellRange_t& run : build.grid.areas)
        addArea(build, run);
    addNode(build, build.grid.all());
    // lumps is a reference, so without the move the return would copy.
    return std::move(lumps);
}

bytes_t serializeNavigation(const navigationLumps_t& lumps, int32_t mapChecksum)
{
    bytes_t out;
    appendRecord(out, AAS_MakeHeader(lumps, AAS_VERSION_PREVIOUS, mapChecksum));
    const auto appendLump = [&](aas_lumpnum_t, const auto& records) {
        for (const auto& record : records)
            appendRecord(out, record);
    };
    AAS_ForEachLump(appendLump, lumps);
    return out;
}

navigableMap_t writeNavigableMap(const mapDescription_t& map, const navigationOptions_t& options)
{
    // The checksum is taken from the same bytes that are returned, which ties the navigation data
    // to this map.
    const bytes_t bsp = writeMap(map);
    return {bsp, serializeNavigation(compileNavigation(map, options), MD4_FoldedChecksum(bsp))};
}
