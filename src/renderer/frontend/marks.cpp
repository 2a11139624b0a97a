/*
 * Cuts world triangles down to the parts inside the volume that a polygon sweeps along a
 * projection. RE_ProjectMarkFragments describes that volume as a box and a set of planes, walks
 * the node tree with the box to collect candidate surfaces, then clips their triangles by one
 * plane after another. What survives goes to the caller's buffers as points and as fragments that
 * refer to them. The walk shares the front end's view count, so each projection on a loaded map
 * advances it.
 */
#include "renderer/frontend/marks.h"

#include "collision/contents.h"
#include "core/numeric.h"
#include "renderer/frontend/frontend.h"
#include "renderer/resources/world.h"

static constexpr size_t MARK_MAX_POINTS = 64;
static constexpr size_t MARK_MAX_SURFACES = 64;
// This makes 61. R_ClipPolyToPlane gives up on a larger polygon, and polygon_t has room for twice
// as many.
static constexpr size_t MAX_CLIPPED_POINTS = MARK_MAX_POINTS - 3;
// A point within half a unit of a plane counts as on it: it is kept, and no cut is made there.
static constexpr float CLIP_EPSILON = 0.5f;

// Along the projection, measured from the first point, whatever the projection's length.
static constexpr float REACH_BEFORE = 32;
static constexpr float REACH_BEYOND = 20;

// Surfaces are also sought this far back from the polygon.
static constexpr float SEARCH_BEFORE = 20;

// The cosine between normal and projection must be below these.
static constexpr float FACE_FACING = -0.5f;
static constexpr float GRID_FACING[2] = {-0.1f, -0.05f}; // for the two triangles of a cell

namespace {

template <typename T, size_t Capacity>
class boundedList_t {
public:
    // There is no bounds check here. The caller must test full() first or have sized the list for
    // the worst case.
    void add(const T& item) { items[count++] = item; }
    void clear() { count = 0; }
    bool full() const { return count == Capacity; }
    std::span<const T> all() const { return {items.data(), count}; }

private:
    std::array<T, Capacity> items;
    size_t count = 0;
};

// Clipping adds at most a point for each edge.
using polygon_t = boundedList_t<vec3f_t, 2 * MAX_CLIPPED_POINTS>;

using surfaceList_t = boundedList_t<const surface_t*, MARK_MAX_SURFACES>;

// The volume that the polygon sweeps.
struct markVolume_t {
    vec3f_t direction;
    bounds_t bounds;
    // One for each edge of the polygon, and two that cap the depth.
    boundedList_t<clipPlane_t, MARK_MAX_POINTS + 2> planes; // facing inward
};

struct markOutput_t {
    std::span<vec3f_t> points;
    std::span<decalFragment_t> fragments;
    size_t numPoints = 0, numFragments = 0;

    bool full() const { return numFragments == fragments.size(); }
};

} // namespace

// Needs at least one point, since the first one sets the depth of the caps.
static markVolume_t sweepPolygon(std::span<const vec3f_t> points, const vec3f_t& projection)
{
    markVolume_t volume;
    const vec3f_t direction = volume.direction = Vec3_Normalized(projection);

    Bounds_Reset(volume.bounds);
    for (const vec3f_t& point : points)
        for (const vec3f_t& reached : {point, point + projection, point - SEARCH_BEFORE * direction})
            Bounds_AddPoint(volume.bounds, reached);

    // The box covers all the points, but only the first 64 make planes, so that the list cannot
    // overflow.
    points = points.first(std::min(points.size(), MARK_MAX_POINTS));
    for (size_t i = 0; i < points.size(); i++) {
        const vec3f_t edge = points[(i + 1) % points.size()] - points[i];
        // The second operand is the projection reversed. An edge along +x projected down -z gives
        // the normal -y, so normals face inward when the points run clockwise as seen looking
        // along the projection.
        const vec3f_t normal = Vec3_Normalized(Vec3_Cross(edge, points[i] - (points[i] + projection)));
        volume.planes.add({normal, Vec3_Dot(normal, points[i])});
    }
    const float depth = Vec3_Dot(direction, points.front());
    // With the first point at depth 100, these two planes keep depths 68 to 120.
    volume.planes.add({direction, depth - REACH_BEFORE});
    volume.planes.add({-direction, -depth - REACH_BEYOND});
    return volume;
}

static bool takesMark(const worldSurface_t& surface, const markVolume_t& volume)
{
    if (surface.shader->surfaceFlags & (SURFACE_NO_IMPACT | SURFACE_NO_MARKS) ||
        surface.shader->contentFlags & CONTENTS_FOG)
        return false;
    // Curved surfaces have no single plane to test, so markGrid judges their triangles one by one.
    if (surface.data->kind != SURF_FACE)
        return surface.data->kind == SURF_GRID;

    const clipPlane_t& plane = static_cast<const faceSurface_t*>(surface.data)->plane;
    // A limit of -0.5 accepts faces turned up to 60 degrees away from meeting the projection head
    // on.
    return Plane_BoxSide(volume.bounds, plane) == BOX_CROSSES &&
           Vec3_Dot(plane.normal, volume.direction) <= FACE_FACING;
}

static void R_MarkSurfacesInBox(const worldNode_t* node, const markVolume_t& volume, surfaceList_t& list)
{
    // Recursion happens only where the box straddles a plane. Otherwise the loop simply steps down
    // to the one child that the box is in.
    while (!node->isLeaf()) {
        const int side = Plane_BoxSide(volume.bounds, *node->plane);
        if (side == BOX_CROSSES)
            R_MarkSurfacesInBox(node->children[0], volume, list);
        node = node->children[side == BOX_IN_FRONT ? 0 : 1];
    }

    for (worldSurface_t* const surface : node->surfaces) {
        if (list.full())
            return;
        if (surface->viewCount != frontEnd.viewCount && takesMark(*surface, volume))
            list.add(surface->data);
        // A surface can be listed in several leaves. Stamping it even when it was refused means
        // that it is tested once per projection and cannot enter the list twice.
        surface->viewCount = frontEnd.viewCount;
    }
}

// Keeps what lies in front.
static void R_ClipPolyToPlane(std::span<const vec3f_t> points, const clipPlane_t& plane, polygon_t& result)
{
    // Clearing comes before the early returns, so a polygon that is refused ends up empty. The
    // result must not be the list that the input points are in.
    result.clear();
    if (points.size() > MAX_CLIPPED_POINTS)
        return;

    std::array<float, MAX_CLIPPED_POINTS> distances;
    // 1 in front, -1 behind, 0 on the plane.
    const auto side = [&](size_t i) { return (distances[i] > CLIP_EPSILON) - (distances[i] < -CLIP_EPSILON); };
    bool anyInFront = false;
    for (size_t i = 0; i < points.size(); i++) {
        distances[i] = Plane_Distance(plane, points[i]);
        anyInFront |= side(i) > 0;
    }
    // A polygon that only touches the plane is dropped too.
    if (!anyInFront)
        return;

    for (size_t i = 0; i < points.size(); i++) {
        const size_t next = (i + 1) % points.size();
        if (side(i) >= 0)
            result.add(points[i]);
        // A product below zero means that the edge runs from clearly in front to clearly behind,
        // or back. With distances 3 and -1 the new point lies 3 / 4 of the way along.
        if (side(i) * side(next) < 0)
            result.add(points[i] + distances[i] / (distances[i] - distances[next]) * (points[next] - points[i]));
    }
}

static void R_AddMarkPieces(const std::array<vec3f_t, 3>& triangle, const markVolume_t& volume, markOutput_t& output)
{
    if (output.full())
        return;

    polygon_t buffers[2];
    std::span<const vec3f_t> piece = triangle;
    // The two buffers take turns, because piece still views the last result while the next is
    // written. The first round reads the triangle itself.
    for (int turn = 0; const clipPlane_t& plane : volume.planes.all()) {
        polygon_t& result = buffers[turn ^= 1];
        R_ClipPolyToPlane(piece, plane, result);
        piece = result.all();
        if (piece.empty())
            return;
    }

    // A piece is written whole or not at all. A later, smaller one may still fit.
    if (piece.size() > output.points.size() - output.numPoints)
        return;
    output.fragments[output.numFragments++] = {static_cast<int32_t>(output.numPoints),
                                               static_cast<int32_t>(piece.size())};
    std::ranges::copy(piece, &output.points[output.numPoints]);
    output.numPoints += piece.size();
}

static void markFace(const faceSurface_t& face, const markVolume_t& volume, markOutput_t& output)
{
    const auto corner = [&](size_t i) { return face.points[face.indexes[i]].position; };
    for (size_t i = 0; i < face.indexes.size(); i += 3)
        R_AddMarkPieces({corner(i), corner(i + 1), corner(i + 2)}, volume, output);
}

// At the grid's full detail, whatever is being drawn.
static void markGrid(const gridSurface_t& grid, const markVolume_t& volume, markOutput_t& output)
{
    // The cross product gives the triangle's normal, whose direction depends on the order of the
    // three indexes.
    const auto markTriangle = [&](int first, int second, int third, float facing) {
        const vec3f_t a = grid.verts[first].position, b = grid.verts[second].position, c = grid.verts[third].position;
        if (Vec3_Dot(Vec3_Normalized(Vec3_Cross(a - b, c - b)), volume.direction) < facing)
            R_AddMarkPieces({a, b, c}, volume, output);
    };
    for (int row = 0; row < grid.height - 1 && !output.full(); row++) {
        for (int column = 0; column < grid.width - 1; column++) {
            // In a grid 3 wide, the first cell has the triangles 0, 3, 1 and 1, 3, 4.
            const int at = row * grid.width + column;
            markTriangle(at, at + grid.width, at + 1, GRID_FACING[0]);
            markTriangle(at + 1, at + grid.width, at + grid.width + 1, GRID_FACING[1]);
        }
    }
}

int RE_ProjectMarkFragments(std::span<const vec3f_t> points, const vec3f_t& projection, std::span<vec3f_t> pointBuffer,
                            std::span<decalFragment_t> fragmentBuffer)
{
    if (!worldState.map || points.empty())
        return 0;

    const markVolume_t volume = sweepPolygon(points, projection);
    // Without a new count, surfaces stamped by an earlier projection or view would be passed over.
    frontEnd.viewCount = Math_WrapAdd(frontEnd.viewCount, 1);
    surfaceList_t surfaces;
    R_MarkSurfacesInBox(&worldState.map->nodes.front(), volume, surfaces);

    markOutput_t output{pointBuffer, fragmentBuffer};
    // takesMark lets in only faces and grids, which is what makes the cast in the else branch
    // valid.
    for (const surface_t* const surface : surfaces.all()) {
        if (surface->kind == SURF_FACE)
            markFace(static_cast<const faceSurface_t&>(*surface), volume, output);
        else
            markGrid(static_cast<const gridSurface_t&>(*surface), volume, output);
    }
    return static_cast<int>(output.numFragments);
}
