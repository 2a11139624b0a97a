/*
 * Keeps the table of planes that a surface's facets share, and checks and completes the facets one
 * at a time. Planes are looked up by three points or by equation, and both ways append through
 * addPlane when nothing stored is close enough. Entries are not moved or removed, so facets can
 * hold indices into the table while it grows. A facet's border sides must be worked out first,
 * because the validity check cuts a winding by them, and bevels need a facet that has passed that
 * check.
 */
#include "collision/patch_facet.h"

#include "collision/winding.h"
#include "core/error.h"
#include "core/plane.h"
#include "core/print.h"

constexpr double PATCH_NORMAL_EPSILON = 0.0001;
constexpr double PATCH_DIST_EPSILON = 0.02;

// An edge or a bevel's normal that is shorter than this has no direction worth trusting.
constexpr float MIN_BEVEL_LENGTH = 0.5f;

// -x, +x, -y, +y, -z, +z
constexpr vec3f_t AXIAL_DIRECTIONS[] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

namespace {

enum planeMatch_t { PLANES_DIFFER, PLANES_SAME, PLANES_FLIPPED };

} // namespace

template <typename Plane>
static float distanceTo(const Plane& plane, const vec3f_t& point)
{
    return Vec3_Dot(point, plane.normal) - plane.dist;
}

// The sign bits are kept because a trace looks up its offset for the plane by them. The limit also
// keeps every index within the int16_t of a border.
static int addPlane(planeTable_t& planes, const vec3f_t& normal, float dist)
{
    if (std::ssize(planes) == MAX_PATCH_PLANES)
        Com_RaiseError(ERRLVL_DROP, "MAX_PATCH_PLANES");
    clipPlane_t plane{normal, dist};
    Plane_SetSignBits(plane);
    planes.push_back({normal, dist, plane.signBits});
    return static_cast<int>(planes.size()) - 1;
}

int CM_PatchPlaneForPoints(planeTable_t& planes, const vec3f_t& a, const vec3f_t& b, const vec3f_t& c)
{
    const std::optional<clipPlane_t> wanted = Plane_FromTriangle(a, b, c);
    if (!wanted)
        return NO_PLANE;
    // The first plane that fits is taken, not the nearest, so the result depends on the order in
    // which planes were added and may pass up to 0.1 from the points. A plane that faces the other
    // way is passed over, since the side it faces matters for a surface.
    const auto found = std::ranges::find_if(planes, [&](const curvePlane_t& plane) {
        const auto holds = [&](const vec3f_t& point) {
            return std::fabs(distanceTo(plane, point)) <= PATCH_POINT_EPSILON;
        };
        return Vec3_Dot(plane.normal, wanted->normal) >= 0 && holds(a) && holds(b) && holds(c);
    });
    return found != planes.end() ? static_cast<int>(found - planes.begin())
                                 : addPlane(planes, wanted->normal, wanted->dist);
}

// Tries the plane as given and then turned round: against a stored normal of (0, 0, 1) with dist
// 64, the normal (0, 0, -1) with dist -64 is the same plane flipped.
static planeMatch_t CM_PlanesMatch(const curvePlane_t& stored, const bspPlane_t& plane)
{
    const auto matches = [&](const vec3f_t& normal, float dist) {
        const vec3f_t gap = stored.normal - normal;
        return std::fabs(gap.x) < PATCH_NORMAL_EPSILON && std::fabs(gap.y) < PATCH_NORMAL_EPSILON &&
               std::fabs(gap.z) < PATCH_NORMAL_EPSILON && std::fabs(stored.dist - dist) < PATCH_DIST_EPSILON;
    };
    if (matches(plane.normal, plane.dist))
        return PLANES_SAME;
    return matches(-plane.normal, -plane.dist) ? PLANES_FLIPPED : PLANES_DIFFER;
}

// Finds or adds a plane that faces away from the facet.
static facetBorder_t CM_PatchPlaneForEquation(planeTable_t& planes, const bspPlane_t& plane)
{
    for (size_t i = 0; i < planes.size(); i++) {
        if (const planeMatch_t match = CM_PlanesMatch(planes[i], plane); match != PLANES_DIFFER)
            return {static_cast<int16_t>(i), match == PLANES_FLIPPED};
    }
    return {static_cast<int16_t>(addPlane(planes, plane.normal, plane.dist)), false};
}

bool CM_SetBorderInward(const planeTable_t& planes, curveFacet_t& facet, std::span<const vec3f_t> corners)
{
    bool isClean = true;
    for (facetBorder_t& border : std::span(facet.slots, static_cast<size_t>(facet.numBorders))) {
        if (border.planeNum == NO_PLANE)
            continue;
        bool anyInFront = false;
        bool anyBehind = false;
        for (const vec3f_t& corner : corners) {
            const float distance = distanceTo(planes[border.planeNum], corner);
            anyInFront |= distance > PATCH_POINT_EPSILON;
            anyBehind |= distance < -PATCH_POINT_EPSILON;
        }
        // A border with corners on both sides counts as facing outward and keeps its plane, so the
        // facet may still prove valid, only cut down.
        border.inward = anyInFront && !anyBehind;
        if (!anyInFront && !anyBehind)
            border.planeNum = NO_PLANE;
        if (anyInFront && anyBehind) {
            Com_DevPrint("WARNING: CM_SetBorderInward: mixed plane sides\n");
            isClean = false;
        }
    }
    return isClean;
}

static void cutToBorder(winding_t& winding, const planeTable_t& planes, facetBorder_t border)
{
    // Clipping keeps what is in front, so the border is turned toward the facet, the opposite of
    // how a trace orients it.
    const bspPlane_t inward = CM_OrientedPlane(planes[border.planeNum], !border.inward);
    ClipWindingToFront(winding, inward.normal, inward.dist, PATCH_CUT_EPSILON);
}

static winding_t facetWinding(const planeTable_t& planes, const curveFacet_t& facet)
{
    const curvePlane_t& surface = planes[facet.surfacePlane];
    winding_t winding = BaseWindingForPlane(surface.normal, surface.dist);
    for (const facetBorder_t border : facet.borders())
        cutToBorder(winding, planes, border);
    return winding;
}

static bool hasBorder(const curveFacet_t& facet, int planeNum)
{
    return std::ranges::count(facet.borders(), planeNum, &facetBorder_t::planeNum) != 0;
}

bool CM_FacetIsValid(const planeTable_t& planes, const curveFacet_t& facet)
{
    // This has to come first, as facetWinding uses the plane numbers as indices.
    if (facet.surfacePlane == NO_PLANE || hasBorder(facet, NO_PLANE))
        return false;
    const winding_t winding = facetWinding(planes, facet);
    if (winding.empty())
        return false;
    const auto [mins, maxs] = BoundsOfWinding(winding);
    for (int axis = 0; axis < 3; axis++) {
        // Borders that do not close leave much of the huge starting winding, which shows in its
        // size. A piece that lies wholly beyond the extent on some axis is turned down too.
        if (maxs[axis] - mins[axis] > WINDING_EXTENT || mins[axis] >= WINDING_EXTENT || maxs[axis] <= -WINDING_EXTENT)
            return false;
    }
    return true;
}

// Whether a bevel is new to the facet and fits. The last slot is kept for the facet's back.
static bool takesBevel(const planeTable_t& planes, const curveFacet_t& facet, const bspPlane_t& bevel)
{
    // Either facing counts as already present. A level facet thus gets no bevel along z from its
    // bounds; CM_AddFacetBevels adds its back afterwards.
    const auto matches = [&](int planeNum) { return CM_PlanesMatch(planes[planeNum], bevel) != PLANES_DIFFER; };
    if (matches(facet.surfacePlane) || std::ranges::any_of(facet.borders(), matches, &facetBorder_t::planeNum))
        return false;
    if (facet.numBorders == MAX_FACET_BORDERS - 1) {
        Com_Print("ERROR: too many bevels\n");
        return false;
    }
    return true;
}

static void addAxialBevels(planeTable_t& planes, curveFacet_t& facet, const bounds_t& bounds)
{
    for (int side = 0; side < BSP_AXIAL_SIDES; side++) {
        const int axis = side / 2;
        // Even sides face the negative way, so the lower bound changes sign: for x from -8 to 24
        // the dists are 8 and 24.
        const bspPlane_t bevel = {AXIAL_DIRECTIONS[side], side % 2 != 0 ? bounds.maxs[axis] : -bounds.mins[axis]};
        if (takesBevel(planes, facet, bevel))
            facet.slots[facet.numBorders++] = CM_PatchPlaneForEquation(planes, bevel);
    }
}

static void addEdgeBevel(planeTable_t& planes, curveFacet_t& facet, const winding_t& winding, const bspPlane_t& bevel)
{
    // The whole facet must lie behind the plane, give or take 0.1. Both tests run before the plane
    // is looked up, so that candidates rejected here do not fill the table.
    const auto isInFront = [&](const vec3f_t& point) { return distanceTo(bevel, point) > PATCH_POINT_EPSILON; };
    if (std::ranges::any_of(winding.corners(), isInFront) || !takesBevel(planes, facet, bevel))
        return;

    const facetBorder_t border = CM_PatchPlaneForEquation(planes, bevel);
    if (hasBorder(facet, border.planeNum))
        Com_Print("WARNING: bevel plane already used\n");

    // A shared plane can differ a little from the one asked for, so it is tried on a copy, which
    // leaves the winding whole for the next bevel.
    winding_t rest = winding;
    cutToBorder(rest, planes, border);
    if (rest.empty())
        Com_DevPrint("WARNING: CM_AddFacetBevels... invalid bevel\n");
    else
        facet.slots[facet.numBorders++] = border;
}

// The axis along which a unit vector all but lies.
static std::optional<vec3f_t> CM_SnapAxial(const vec3f_t& direction)
{
    for (const vec3f_t& axial : AXIAL_DIRECTIONS) {
        if (std::fabs(Vec3_Dot(direction, axial) - 1) < PATCH_NORMAL_EPSILON)
            return axial;
    }
    return std::nullopt;
}

// A box's edge can meet the facet's edge; the plane that holds both is a bevel. An axial edge has its bevels already.
static void addEdgeBevels(planeTable_t& planes, curveFacet_t& facet, const winding_t& winding)
{
    for (int k = 0; k < winding.numPoints; k++) {
        const vec3f_t& corner = winding.points[k];
        vec3f_t edge = corner - winding.points[(k + 1) % winding.numPoints];
        if (Vec3_Normalize(edge) < MIN_BEVEL_LENGTH || CM_SnapAxial(edge))
            continue;
        // Opposite directions give the same plane facing both ways; addEdgeBevel turns down a
        // facing that has part of the facet in front.
        for (const vec3f_t& axial : AXIAL_DIRECTIONS) {
            vec3f_t normal = Vec3_Cross(edge, axial);
            // The length is the sine of the angle between edge and axis, so an axis within 30
            // degrees of the edge gives no bevel.
            if (Vec3_Normalize(normal) >= MIN_BEVEL_LENGTH)
                addEdgeBevel(planes, facet, winding, {normal, Vec3_Dot(normal, corner)});
        }
    }
}

// A valid facet has a winding, and no border of it is its own plane.
void CM_AddFacetBevels(planeTable_t& planes, curveFacet_t& facet)
{
    const winding_t winding = facetWinding(planes, facet);
    addAxialBevels(planes, facet, BoundsOfWinding(winding));
    addEdgeBevels(planes, facet, winding);
    // It must stay last: traceFacet drops a hit when the last border is one that the move enters
    // by.
    facet.slots[facet.numBorders++] = {static_cast<int16_t>(facet.surfacePlane), true};
}
