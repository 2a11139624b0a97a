// The working record of one trace, and the clipping that brushes, curved surfaces and capsules have in common.
// A shape is traced as its centre: each plane is pushed out by as much as the shape reaches toward it.
// Player movement depends on the exact results, so the order of the arithmetic matters throughout.
#pragma once

#include "collision/map.h"

// A trace stops this far in front of what it hits.
constexpr float TRACE_CLIP_EPSILON = 0.125f;

// Two spheres at plus and minus the offset from the centre, and the cylinder between them.
struct capsuleShape_t {
    bool use;
    float radius, halfHeight;
    vec3f_t offset;
};

// A box taken apart into its centre and its corners about that centre.
struct centredBox_t {
    vec3f_t centre;
    bounds_t size;
};

struct traceJob_t {
    vec3f_t start, end; // of the shape's centre
    bounds_t size;
    vec3f_t offsets[8]; // by a plane's sign bits, the corner that lies furthest behind it
    vec3f_t extents;    // moving traces only
    bounds_t bounds;    // around everything swept
    vec3f_t modelOrigin;
    int32_t contents;
    bool isPoint; // moving traces only
    capsuleShape_t capsule;
    traceResult_t trace;
};

constexpr centredBox_t CM_CentreBox(const bounds_t& box)
{
    const vec3f_t centre = (box.mins + box.maxs) * 0.5f;
    return {centre, {box.mins - centre, box.maxs - centre}};
}

constexpr capsuleShape_t CM_UprightCapsule(const bounds_t& size, bool use)
{
    const float radius = std::min(size.maxs.x, size.maxs.z);
    return {use, radius, size.maxs.z, {0, 0, size.maxs.z - radius}};
}

// How far in front of a plane a move begins and ends.
struct planeGaps_t {
    float start, end;
};

// The plane is one that has been pushed out already. A capsule is measured from the sphere that lies further behind it.
inline planeGaps_t CM_PlaneGaps(const traceJob_t& job, const bspPlane_t& plane)
{
    if (!job.capsule.use)
        return {Vec3_Dot(job.start, plane.normal) - plane.dist, Vec3_Dot(job.end, plane.normal) - plane.dist};
    const vec3f_t sphere = Vec3_Dot(job.capsule.offset, plane.normal) > 0 ? -job.capsule.offset : job.capsule.offset;
    return {Vec3_Dot(job.start + sphere, plane.normal) - plane.dist,
            Vec3_Dot(job.end + sphere, plane.normal) - plane.dist};
}

// For a clipPlane_t or a curvePlane_t.
template <typename Plane>
bspPlane_t CM_PushedPlane(const traceJob_t& job, const Plane& plane)
{
    if (job.capsule.use)
        return {plane.normal, plane.dist + job.capsule.radius};
    return {plane.normal, plane.dist - Vec3_Dot(job.offsets[plane.signBits], plane.normal)};
}

// The fractions of the move between which it is behind all the planes met so far.
struct clipInterval_t {
    float enter = -1, leave = 1;
};

enum clipOutcome_t {
    CLIP_MISSED,  // the move stays in front of this plane, so it misses the whole solid
    CLIP_PASSED,  // it may touch the solid, but does not enter by this plane
    CLIP_ENTERED, // this is the last plane so far that it enters by
};

inline clipOutcome_t CM_ClipToPlane(clipInterval_t& interval, planeGaps_t gaps)
{
    const auto [d1, d2] = gaps;
    if (d1 > 0 && (d2 >= TRACE_CLIP_EPSILON || d2 >= d1))
        return CLIP_MISSED;
    if (d1 <= 0 && d2 <= 0)
        return CLIP_PASSED;
    if (d1 > d2) {
        const float fraction = std::max((d1 - TRACE_CLIP_EPSILON) / (d1 - d2), 0.0f);
        if (fraction > interval.enter) {
            interval.enter = fraction;
            return CLIP_ENTERED;
        }
    } else {
        interval.leave = std::min(interval.leave, (d1 + TRACE_CLIP_EPSILON) / (d1 - d2));
    }
    return CLIP_PASSED;
}

// Whether the solid is entered, and sooner than whatever the trace has hit.
inline bool CM_IsNearerHit(const clipInterval_t& interval, const traceResult_t& trace)
{
    return interval.enter < interval.leave && interval.enter >= 0 && interval.enter < trace.fraction;
}

inline void CM_MarkAllSolid(traceResult_t& trace)
{
    trace.startSolid = trace.allSolid = 1;
    trace.fraction = 0;
}

void CM_SetSweptBounds(traceJob_t& job);

// Against the brushes and curved surfaces of one leaf: a move, and a position.
void CM_TraceLeaf(traceJob_t& job, const cmLeaf_t& leaf);
void CM_TestLeaf(traceJob_t& job, const cmLeaf_t& leaf);

// Against the temporary capsule. The two for a box replace the temporary model.
void CM_TraceCapsuleCapsule(traceJob_t& job);
void CM_TestCapsuleCapsule(traceJob_t& job);
void CM_TraceBoxCapsule(traceJob_t& job);
void CM_TestBoxCapsule(traceJob_t& job);
