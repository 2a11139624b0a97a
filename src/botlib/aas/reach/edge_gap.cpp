/*
 * Measures how near the edges of two floors come to each other and gathers the result in a record
 * that the caller passes along from pair to pair. Each end of an edge is matched with the point
 * opposite it on the other edge, and ends are compared with ends only if no such point exists. A
 * clearly nearer pair starts the record afresh, while one about equally near widens its spans. The
 * middles of the spans therefore lie halfway along a stretch where edges run side by side.
 */
#include "botlib/aas/reach/edge_gap.h"

#include "botlib/aas/reach/finder_tools.h"

#include <optional>

aas_flooredge_t AAS_FloorEdge(int signedFace, int signedEdge)
{
    return {AAS_EdgeStart(std::abs(signedEdge)), AAS_EdgeEnd(std::abs(signedEdge)), AAS_PlaneOfFace(signedFace)};
}

// This is the nearest point only for a line along an axis. Stored links depend on the formula as it is.
static vec3f_t pointOnLine(const aas_flooredge_t& edge, const vec3f_t& point)
{
    const vec3f_t run = edge.second - edge.first;
    // An edge along y has no slope, and the division below would be by zero.
    if (run.x == 0)
        return AAS_PointOnFloor(edge.floor, edge.first.x, point.y);
    const float slope = run.y / run.x;
    const float intercept = edge.first.y - slope * edge.first.x;
    const float x = (run.x * point.x + run.y * point.y - (slope * run.x + intercept * run.y)) / run.x;
    return AAS_PointOnFloor(edge.floor, x, slope * x + intercept);
}

static std::optional<vec3f_t> pointOpposite(const aas_flooredge_t& edge, const vec3f_t& point)
{
    const vec3f_t opposite = pointOnLine(edge, point);
    // Seen from a point between the ends, the two ends lie in opposite directions, so the product
    // is negative. It is 0 at an end itself.
    return Vec3_Dot(opposite - edge.first, opposite - edge.second) <= 0 ? std::optional(opposite) : std::nullopt;
}

// The point replaces the nearer end when that makes the span longer.
static void widen(std::array<vec3f_t, 2>& span, const vec3f_t& point)
{
    const bool nearer = Vec3_Distance(span[0], point) > Vec3_Distance(span[1], point);
    if (Vec3_Distance(span[0], span[1]) < Vec3_Distance(span[!nearer], point))
        span[nearer] = point;
}

static void offer(aas_edgegap_t& gap, const vec3f_t& start, const vec3f_t& end, float tolerance)
{
    const float distance = Vec3_Distance(start, end);
    // With a distance of 10 and a tolerance of 0.5, a pair at 9.6 widens the spans and leaves the
    // distance at 10, while one at 9.4 replaces everything. With a tolerance of 0 this never
    // holds, and only a nearer pair counts.
    if (distance > gap.distance - tolerance && distance < gap.distance + tolerance) {
        widen(gap.startSpan, start);
        widen(gap.endSpan, end);
    } else if (distance < gap.distance) {
        gap = {distance, {start, start}, {end, end}};
    }
}

void AAS_EdgeGapPoints(const aas_flooredge_t& from, const aas_flooredge_t& to, aas_edgegap_t& gap)
{
    constexpr float EQUALLY_NEAR = 0.5f;
    bool faceEachOther = false;
    for (const vec3f_t& start : {from.first, from.second}) {
        if (const std::optional<vec3f_t> end = pointOpposite(to, start)) {
            offer(gap, start, *end, EQUALLY_NEAR);
            faceEachOther = true;
        }
    }
    for (const vec3f_t& end : {to.first, to.second}) {
        if (const std::optional<vec3f_t> start = pointOpposite(from, end)) {
            offer(gap, *start, end, EQUALLY_NEAR);
            faceEachOther = true;
        }
    }
    if (faceEachOther)
        return;
    for (const vec3f_t& start : {from.first, from.second}) {
        for (const vec3f_t& end : {to.first, to.second})
            offer(gap, start, end, 0);
    }
}
