// Makes a map's drawn surfaces: a face for each side of a brush that can be seen, and its patches, soups and flares.
#include "tools/map/map_build.h"

// Corners this near a plane or a whole number are taken to be on it.
constexpr float CORNER_EPSILON = 0.01f;

// A face belongs to the space this far in front of it.
constexpr float FACE_CLEARANCE = 0.1f;

using polygon_t = std::vector<vec3f_t>;

namespace {

// The two of the world's axes along which a face is textured, and the one that is left.
struct faceAxes_t {
    int s, t, depth;
};

} // namespace

// The axis on which the normal is longest is left out, so the face is textured from the side on
// which it looks largest. For a normal of (0.6, 0, 0.8) that is z, which gives s = x and t = y.
// The depth part of a unit normal is thus at least 0.57 in size, and dropOnto can divide by it.
static faceAxes_t faceAxes(const vec3f_t& normal)
{
    const float x = std::fabs(normal.x), y = std::fabs(normal.y), z = std::fabs(normal.z);
    // On a tie z goes before x and x before y, so a slope of exactly 45 degrees is textured like a
    // floor.
    return z >= x && z >= y ? faceAxes_t{0, 1, 2} : x >= y ? faceAxes_t{1, 2, 0} : faceAxes_t{0, 2, 1};
}

// Walks the edges once and keeps the corners in their order, so a convex polygon stays convex and
// keeps its winding. Corners within the epsilon count as behind, which is why a side's own plane
// takes nothing from its polygon. An empty polygon gives an empty one.
static polygon_t partBehind(const polygon_t& polygon, const bspPlane_t& plane)
{
    polygon_t kept;
    for (size_t i = 0; i < polygon.size(); i++) {
        const vec3f_t& from = polygon[i];
        const vec3f_t& to = polygon[(i + 1) % polygon.size()];
        const float d1 = Vec3_Dot(from, plane.normal) - plane.dist;
        const float d2 = Vec3_Dot(to, plane.normal) - plane.dist;
        if (d1 <= CORNER_EPSILON)
            kept.push_back(from);
        // An edge gets a new corner only if its ends lie clearly on either side, which also keeps
        // the divisor away from zero. With d1 = -3 and d2 = 1 the new corner lies 3/4 of the way
        // along.
        if (std::min(d1, d2) < -CORNER_EPSILON && std::max(d1, d2) > CORNER_EPSILON)
            kept.push_back(from + d1 / (d1 - d2) * (to - from));
    }
    return kept;
}

// The point of the plane that has the given one's coordinates along the texture's axes.
static vec3f_t dropOnto(const bspPlane_t& plane, vec3f_t point)
{
    // With the depth at zero, the dot product holds only what the other two axes add, and the
    // depth has to supply the rest. For the normal (0.6, 0, 0.8), dist 8 and x = 4 that is (8 -
    // 2.4) / 0.8 = 7.
    const int depth = faceAxes(plane.normal).depth;
    point[depth] = 0;
    point[depth] = (plane.dist - Vec3_Dot(point, plane.normal)) / plane.normal[depth];
    return point;
}

// Here u and v run from 0 to 1 across the bounds along s and t. The depth of the bounds is not
// used, as dropOnto works it out from the plane, so slanted sides need no case of their own.
static vec3f_t pointOfFace(const bspPlane_t& plane, const bounds_t& bounds, float u, float v)
{
    const faceAxes_t axes = faceAxes(plane.normal);
    vec3f_t point{};
    point[axes.s] = bounds.mins[axes.s] * (1 - u) + bounds.maxs[axes.s] * u;
    point[axes.t] = bounds.mins[axes.t] * (1 - v) + bounds.maxs[axes.t] * v;
    return dropOnto(plane, point);
}

// Clockwise seen from outside; fewer than three corners when the other sides leave nothing of it.
static polygon_t sidePolygon(const mapBrush_t& brush, const bspPlane_t& side)
{
    // Begins with the whole box as seen along the side's depth axis, laid onto its plane. For a
    // slanted cut this can stick out of the box; the planes below trim it.
    polygon_t polygon = {pointOfFace(side, brush.bounds, 0, 0), pointOfFace(side, brush.bounds, 0, 1),
                         pointOfFace(side, brush.bounds, 1, 1), pointOfFace(side, brush.bounds, 1, 0)};
    // Whether this order of corners is clockwise depends on the chosen axes and on the sign of the
    // normal, so it is tested. For +z it holds as it stands, for -z it is reversed.
    if (Vec3_Dot(Vec3_Cross(polygon[2] - polygon[0], polygon[1] - polygon[0]), side.normal) < 0)
        std::ranges::reverse(polygon);
    for (const bspPlane_t& plane : brushPlanes(brush))
        polygon = partBehind(polygon, plane);
    // Clipping can leave 63.999 where 64 is meant. Snapping lets faces that meet at a whole
    // coordinate share it exactly.
    for (vec3f_t& corner : polygon) {
        for (int axis = 0; axis < 3; axis++) {
            if (const float whole = std::round(corner[axis]); std::fabs(corner[axis] - whole) < CORNER_EPSILON)
                corner[axis] = whole;
        }
    }
    return polygon;
}

// Cluster -1 marks the leafs that addLeaf made solid or found outside all described clusters. No
// surface can be seen from there.
static std::vector<int32_t> openLeafsInBox(const bspFile_t& file, const bounds_t& box)
{
    std::vector<int32_t> leafs = leafsInBox(file, box);
    std::erase_if(leafs, [&](int32_t leaf) { return file.leafs[leaf].cluster == -1; });
    return leafs;
}

// The reach is the space that the surface faces; it decides its leafs and its fog.
static bspSurface_t& addSurface(mapBuild_t& build, bspSurfaceType_t type, const mapMaterial_t& material,
                                const bounds_t& reach, bool isWorld)
{
    // Flares and soups keep LIT_BY_VERTEXES, since only faces and patches are handed to
    // lightSurface. The caller fills in the rest through the returned reference, which holds only
    // until another surface is added.
    bspSurface_t surface{
        .shaderNum = shaderNumber(build, material), .fogNum = -1, .type = type, .lightmapNum = LIT_BY_VERTEXES};
    // The tree is made from the world alone, so surfaces of inline models are listed in no leaf
    // and keep fog -1. The number put into a leaf is the count before the surface is added, which
    // is the index it is about to get.
    if (isWorld) {
        // A patch is also collided with, wherever it lies.
        for (const int32_t leaf : type == BSP_PATCH ? leafsInBox(build.file, reach) : openLeafsInBox(build.file, reach))
            build.leafSurfaces[leaf].push_back(countOf(build.file.surfaces));
        // Where several fogs overlap the reach, the last one wins.
        for (int32_t fog = 0; fog < countOf(build.fogBounds); fog++) {
            if (Bounds_Overlap(build.fogBounds[fog], reach))
                surface.fogNum = fog;
        }
    }
    return build.file.surfaces.emplace_back(surface);
}

// Shrinking along the texture's axes keeps out leafs that merely touch the face's edge, and the
// shift along the normal moves the box off the brush into the space in front. A floor at z = 0
// from 0 to 64 reaches from 0.1 to 63.9 in x and y, at z = 0.1.
static bounds_t faceReach(const polygon_t& polygon, const vec3f_t& normal, const mapMaterial_t& material)
{
    const faceAxes_t axes = faceAxes(normal);
    bounds_t reach = boundsOfPoints(polygon);
    for (const int axis : {axes.s, axes.t}) {
        reach.mins[axis] += FACE_CLEARANCE;
        reach.maxs[axis] -= FACE_CLEARANCE;
    }
    // The top of a fog is part of that fog.
    if (material.contents & CONTENTS_FOG)
        return {reach.mins, reach.maxs + normal * FACE_CLEARANCE};
    return {reach.mins + normal * FACE_CLEARANCE, reach.maxs + normal * FACE_CLEARANCE};
}

static void addFace(mapBuild_t& build, const mapBrush_t& brush, const bspPlane_t& side, bool isWorld)
{
    const mapMaterial_t& material = brush.material;
    const polygon_t polygon = sidePolygon(brush, side);
    const bounds_t reach = faceReach(polygon, side.normal, material);
    // A side of the world with no open leaf before it, such as the outside of a room or one buried
    // in another brush, makes no face. Sides of inline models are not tested, as the tree knows
    // nothing of them.
    if (polygon.size() < 3 || (isWorld && openLeafsInBox(build.file, reach).empty()))
        return;

    const auto [s, t, depth] = faceAxes(side.normal);
    const bounds_t bounds = boundsOfPoints(polygon);
    const vec3f_t size = bounds.maxs - bounds.mins;
    std::vector<bspVertex_t> vertexes;
    std::vector<int32_t> indexes;
    for (const vec3f_t& corner : polygon) {
        const vec3f_t along = corner - bounds.mins;
        // Texture coordinates come from the position in the world, so the pattern runs on from one
        // brush to the next: with a repeat of 64, x = 96 gives 1.5. Those of the lightmap run from
        // 0 to 1 over the face's own bounds, like the u and v of pointOfFace.
        vertexes.push_back({corner,
                            {corner[s] / material.repeat, -corner[t] / material.repeat},
                            {along[s] / size[s], along[t] / size[t]},
                            side.normal});
        // A fan around corner 0, which is enough as the polygon is convex: four corners give 0 1 2
        // and 0 2 3. Indexes count from the face's own first vertex.
        if (const int32_t last = countOf(vertexes) - 1; last >= 2)
            indexes.insert(indexes.end(), {0, last - 1, last});
    }

    bspSurface_t& face = addSurface(build, BSP_FACE, material, reach, isWorld);
    face.vertexes = appendRun(build.file.vertexes, vertexes);
    face.indexes = appendRun(build.file.indexes, indexes);
    face.lightmapVectors[2] = side.normal;
    lightSurface(build, face, material, [&](float u, float v) {
        return surfacePoint_t{pointOfFace(side, bounds, u, v), side.normal};
    });
}

// Along a run of quadratic curves, whose control points the function gives.
static vec3f_t pointOfCurves(int count, float along, const std::function<vec3f_t(int)>& control)
{
    // Neighbouring curves share an end point, so five points make two curves.
    const int curves = std::max((count - 1) / 2, 1);
    // At the very end, along = 1 over two curves would give curve 2; the clamp keeps it in curve 1
    // with t = 1. Values just outside 0 to 1 stay in the outer curves and run on past their ends,
    // which pointOfPatch needs at its edges.
    const int curve = std::clamp(static_cast<int>(along * static_cast<float>(curves)), 0, curves - 1);
    const float t = along * static_cast<float>(curves) - static_cast<float>(curve);
    const auto at = [&](int step) { return control(std::min(curve * 2 + step, count - 1)); };
    return (1 - t) * (1 - t) * at(0) + 2 * t * (1 - t) * at(1) + t * t * at(2);
}

// First each row that is needed is followed across, then a curve through those results is followed
// up. The normal comes from the differences between points a small step to either side; right
// crossed with up points out of the front.
static surfacePoint_t pointOfPatch(const mapPatch_t& patch, float u, float v)
{
    const auto position = [&](float across, float up) {
        return pointOfCurves(patch.height, up, [&](int row) {
            return pointOfCurves(patch.width, across,
                                 [&](int column) { return patch.points.at(row * patch.width + column); });
        });
    };
    constexpr float STEP = 0.01f;
    const vec3f_t across = position(u + STEP, v) - position(u - STEP, v);
    const vec3f_t up = position(u, v + STEP) - position(u, v - STEP);
    return {position(u, v), Vec3_Normalized(Vec3_Cross(across, up))};
}

// Stores the control points themselves and not points of the curved surface; only the normals are
// taken from the surface. Width and height must be at least 2, as the steps divide by one less.
static void addPatch(mapBuild_t& build, const mapPatch_t& patch, bool isWorld)
{
    std::vector<bspVertex_t> vertexes;
    for (int i = 0; i < countOf(patch.points); i++) {
        const int column = i % patch.width, row = i / patch.width;
        const float u = static_cast<float>(column) / static_cast<float>(patch.width - 1);
        const float v = static_cast<float>(row) / static_cast<float>(patch.height - 1);
        // Rows go upwards while the texture's t goes down, hence 1 - v; the lightmap keeps v as it
        // is.
        vertexes.push_back({patch.points[i], {u, 1 - v}, {u, v}, pointOfPatch(patch, u, v).normal});
    }

    // The curves never leave the box of their control points, so its bounds are enough. Widening
    // gives a flat patch some thickness.
    const bounds_t bounds = boundsOfPoints(patch.points);
    bspSurface_t& surface = addSurface(build, BSP_PATCH, patch.material, Bounds_Widened(bounds, 1), isWorld);
    surface.vertexes = appendRun(build.file.vertexes, vertexes);
    surface.lightmapVectors[0] = patch.lodBounds.value_or(bounds).mins;
    surface.lightmapVectors[1] = patch.lodBounds.value_or(bounds).maxs;
    surface.patchWidth = patch.width;
    surface.patchHeight = patch.height;
    lightSurface(build, surface, patch.material, [&](float u, float v) { return pointOfPatch(patch, u, v); });
}

static void addSoup(mapBuild_t& build, const mapSoup_t& soup, bool isWorld)
{
    polygon_t points(soup.vertexes.size());
    std::ranges::transform(soup.vertexes, points.begin(), &bspVertex_t::position);
    const bounds_t reach = Bounds_Widened(boundsOfPoints(points), FACE_CLEARANCE);
    bspSurface_t& surface = addSurface(build, BSP_TRIANGLE_SOUP, soup.material, reach, isWorld);
    surface.vertexes = appendRun(build.file.vertexes, soup.vertexes);
    surface.indexes = appendRun(build.file.indexes, soup.indexes);
}

// A flare has no vertexes; its place, colour and normal travel in the lightmap fields.
static void addFlare(mapBuild_t& build, const mapFlare_t& flare, bool isWorld)
{
    const bounds_t reach = Bounds_Widened({flare.origin, flare.origin}, FACE_CLEARANCE);
    bspSurface_t& surface = addSurface(build, BSP_FLARE, flare.material, reach, isWorld);
    surface.lightmapOrigin = flare.origin;
    surface.lightmapVectors[0] = flare.color;
    surface.lightmapVectors[2] = flare.normal;
}

// For the world this must follow buildTree and the adding of its brushes, because it reads the
// leafs, their surface lists and the fog bounds.
void addSurfaces(mapBuild_t& build, const mapModel_t& model, bool isWorld)
{
    for (const mapBrush_t& brush : model.brushes) {
        if (brush.material.surfaceFlags & SURFACE_NO_DRAW)
            continue;
        for (const bspPlane_t& side : brushPlanes(brush)) {
            if (!(brush.material.contents & CONTENTS_FOG) || side.normal.z == 1)
                addFace(build, brush, side, isWorld);
        }
    }
    for (const mapPatch_t& patch : model.patches)
        addPatch(build, patch, isWorld);
    for (const mapSoup_t& soup : model.soups)
        addSoup(build, soup, isWorld);
    for (const mapFlare_t& flare : model.flares)
        addFlare(build, flare, isWorld);
}
