/*
 * Builds a polygon on a plane and cuts it down by other planes until only the wanted face is left.
 * BaseWindingForPlane makes the starting square, and ClipWindingToFront is then applied once for
 * each cutting plane, changing the winding in place and emptying it when nothing is in front.
 * BoundsOfWinding measures what remains. The corners keep their order through every cut, so the
 * winding still faces the same way.
 */
#include "collision/winding.h"

#include "core/error.h"

namespace {

// The values also index the isTaken flags in ClipWindingToFront.
enum pointSide_t { SIDE_FRONT, SIDE_BACK, SIDE_ON };

} // namespace

static int majorAxis(const vec3f_t& normal)
{
    int major = -1;
    float largest = -WINDING_EXTENT;
    for (int axis = 0; axis < 3; axis++) {
        // The strict comparison lets the lower axis win a tie. The search starts below zero, so
        // even a zero normal yields an axis; a normal made up of NaNs does not, and raises the
        // error.
        if (std::fabs(normal[axis]) > largest) {
            largest = std::fabs(normal[axis]);
            major = axis;
        }
    }
    if (major == -1)
        Com_RaiseError(ERRLVL_DROP, "BaseWindingForPlane: no axis found");
    return major;
}

winding_t BaseWindingForPlane(const vec3f_t& normal, float dist)
{
    // Starts from an axis that is not the normal's largest, so it cannot be parallel to the normal
    // and something is left after the next step takes away the part along it.
    vec3f_t up = majorAxis(normal) == 2 ? vec3f_t{1, 0, 0} : vec3f_t{0, 0, 1};
    Vec3_NormalizeTo(up - Vec3_Dot(up, normal) * normal, up);
    const vec3f_t right = Vec3_Cross(up, normal) * WINDING_EXTENT;
    up *= WINDING_EXTENT;
    const vec3f_t origin = normal * dist;
    // For normal (0, 0, 1) and dist 10, up points along x and right along negative y, so the
    // corners begin at (65535, 65535, 10) and go on to (65535, -65535, 10).
    return {4, {origin - right + up, origin + right + up, origin + right - up, origin - right - up}};
}

// On an axial plane the crossing takes the plane's own coordinate, free of rounding.
static vec3f_t crossingPoint(const vec3f_t& from, const vec3f_t& to, float share, const vec3f_t& normal, float dist)
{
    vec3f_t point = from + share * (to - from);
    for (int axis = 0; axis < 3; axis++) {
        if (std::fabs(normal[axis]) == 1)
            point[axis] = normal[axis] * dist;
    }
    return point;
}

void ClipWindingToFront(winding_t& winding, const vec3f_t& normal, float dist, float epsilon)
{
    const int count = winding.numPoints;
    float distances[MAX_POINTS_ON_WINDING];
    pointSide_t sides[MAX_POINTS_ON_WINDING];
    bool isTaken[3] = {};
    for (int i = 0; i < count; i++) {
        distances[i] = Vec3_Dot(winding.points[i], normal) - dist;
        sides[i] = distances[i] > epsilon ? SIDE_FRONT : distances[i] < -epsilon ? SIDE_BACK : SIDE_ON;
        isTaken[sides[i]] = true;
    }
    // A winding that lies wholly on the plane has nothing in front and is emptied too. One that
    // has points in front and none behind is returned unchanged.
    if (!isTaken[SIDE_FRONT])
        winding.numPoints = 0;
    if (!isTaken[SIDE_FRONT] || !isTaken[SIDE_BACK])
        return;

    // Collected separately because the loop still reads the old points after new ones have been
    // added.
    winding_t kept;
    const auto keep = [&](const vec3f_t& point) {
        if (kept.numPoints == count + WINDING_CUT_GROWTH)
            Com_RaiseError(ERRLVL_DROP, "ClipWinding: points exceeded estimate");
        kept.points[kept.numPoints++] = point;
    };
    for (int i = 0; i < count; i++) {
        const int next = (i + 1) % count;
        if (sides[i] != SIDE_BACK)
            keep(winding.points[i]);
        // Only an edge between strictly opposite sides gets a new point. A corner on the plane is
        // kept as it is, so a crossing there would add it twice.
        if (sides[i] != SIDE_ON && sides[next] != SIDE_ON && sides[i] != sides[next]) {
            // Distances of 3 and -1 give 3 / 4, so the crossing lies three quarters of the way to
            // the next point.
            const float share = distances[i] / (distances[i] - distances[next]);
            keep(crossingPoint(winding.points[i], winding.points[next], share, normal, dist));
        }
    }
    // The array has spare room for the growth of one cut, but a finished winding must fit the
    // plain limit, or the next cut would overrun its distances and sides.
    if (kept.numPoints > MAX_POINTS_ON_WINDING)
        Com_RaiseError(ERRLVL_DROP, "ClipWinding: MAX_POINTS_ON_WINDING");
    winding.numPoints = kept.numPoints;
    std::ranges::copy(kept.corners(), winding.points);
}

bounds_t BoundsOfWinding(const winding_t& winding)
{
    // Widening by a negative amount turns the bounds inside out, with mins at 65535 and maxs at
    // -65535, so the first point sets both. A winding without points returns them like that.
    bounds_t bounds = Bounds_Widened({}, -WINDING_EXTENT);
    for (const vec3f_t& point : winding.corners())
        Bounds_AddPoint(bounds, point);
    return bounds;
}
