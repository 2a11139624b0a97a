// Traces and position tests against the facets of one curved surface.
#include "collision/patch.h"
#include "collision/trace_job.h"

// Stands for the crossing of a plane that a move does not cross.
constexpr float NEVER_CROSSED = 99999;

namespace {

enum facetCrossing_t { CROSSES_INSIDE, CROSSES_AT_EDGE, CROSSES_OUTSIDE };

} // namespace

// Faces away from the facet, and is pushed out by the shape's reach.
static bspPlane_t pushedBorder(const traceJob_t& job, const patchCollision_t& patch, facetBorder_t border)
{
    const curvePlane_t& stored = patch.planes[border.planeNum];
    bspPlane_t plane = CM_OrientedPlane(stored, border.inward);
    plane.dist +=
        job.capsule.use ? job.capsule.radius : std::fabs(Vec3_Dot(job.offsets[stored.signBits], plane.normal));
    return plane;
}

static void recordHit(traceJob_t& job, float fraction, const bspPlane_t& plane)
{
    job.trace.fraction = fraction;
    job.trace.plane.normal = plane.normal;
    job.trace.plane.dist = plane.dist;
}

static clipOutcome_t CM_ClipFacetPlane(const traceJob_t& job, const bspPlane_t& plane, clipInterval_t& interval)
{
    return CM_ClipToPlane(interval, CM_PlaneGaps(job, plane));
}

static void traceFacet(traceJob_t& job, const patchCollision_t& patch, const curveFacet_t& facet)
{
    clipInterval_t interval;
    bspPlane_t enteredBy = CM_PushedPlane(job, patch.planes[facet.surfacePlane]);
    if (CM_ClipFacetPlane(job, enteredBy, interval) == CLIP_MISSED)
        return;

    clipOutcome_t outcome = CLIP_PASSED;
    for (const facetBorder_t border : facet.borders()) {
        const bspPlane_t plane = pushedBorder(job, patch, border);
        outcome = CM_ClipFacetPlane(job, plane, interval);
        if (outcome == CLIP_MISSED)
            return;
        if (outcome == CLIP_ENTERED)
            enteredBy = plane;
    }

    // The last border is the facet's back, which stops nothing.
    if (outcome != CLIP_ENTERED && CM_IsNearerHit(interval, job.trace)) {
        CM_RememberDebugFacet(patch, facet);
        recordHit(job, interval.enter, enteredBy);
    }
}

static planeGaps_t pointGaps(const traceJob_t& job, const curvePlane_t& plane)
{
    const float offset = Vec3_Dot(job.offsets[plane.signBits], plane.normal);
    return {Vec3_Dot(job.start, plane.normal) - plane.dist + offset,
            Vec3_Dot(job.end, plane.normal) - plane.dist + offset};
}

static float crossingOf(planeGaps_t gaps)
{
    if (gaps.start == gaps.end)
        return NEVER_CROSSED;
    const float fraction = gaps.start / (gaps.start - gaps.end);
    return fraction > 0 ? fraction : NEVER_CROSSED;
}

// Whether a point is inside all the borders when it crosses the facet's surface, or all but inside.
static facetCrossing_t classifyCrossing(const traceJob_t& job, const patchCollision_t& patch, const curveFacet_t& facet,
                                        float crossing)
{
    facetCrossing_t result = CROSSES_INSIDE;
    for (const facetBorder_t border : facet.borders()) {
        const planeGaps_t gaps = pointGaps(job, patch.planes[border.planeNum]);
        const bool startsInside = (gaps.start > 0) == border.inward;
        if (startsInside ? crossingOf(gaps) >= crossing : crossingOf(gaps) <= crossing)
            continue;
        const float gap = gaps.start + crossing * (gaps.end - gaps.start);
        if (!((border.inward ? -gap : gap) <= PATCH_CUT_EPSILON))
            return CROSSES_OUTSIDE;
        result = CROSSES_AT_EDGE;
    }
    return result;
}

static void recordPointHit(traceJob_t& job, const patchCollision_t& patch, const curveFacet_t& facet)
{
    const curvePlane_t& surface = patch.planes[facet.surfacePlane];
    const auto [d1, d2] = pointGaps(job, surface);
    CM_RememberDebugFacet(patch, facet);
    recordHit(job, std::max((d1 - TRACE_CLIP_EPSILON) / (d1 - d2), 0.0f), {surface.normal, surface.dist});
}

// A ray that meets a seam or starts on a border's plane can fall outside the facets on both sides, so a crossing at an
// edge counts too, but only when no true hit has stopped the ray before it.
static void CM_TracePointPatch(traceJob_t& job, const patchCollision_t& patch)
{
    if (cm_playerCurveClip->integer == 0)
        return;
    const curveFacet_t* edgeFacet = nullptr;
    float edgeCrossing = NEVER_CROSSED;
    for (const curveFacet_t& facet : patch.facets) {
        const planeGaps_t gaps = pointGaps(job, patch.planes[facet.surfacePlane]);
        const float crossing = gaps.start > 0 ? crossingOf(gaps) : NEVER_CROSSED;
        if (crossing > job.trace.fraction)
            continue;
        const facetCrossing_t where = classifyCrossing(job, patch, facet, crossing);
        if (where == CROSSES_INSIDE) {
            recordPointHit(job, patch, facet);
        } else if (where == CROSSES_AT_EDGE && crossing < edgeCrossing) {
            edgeFacet = &facet;
            edgeCrossing = crossing;
        }
    }
    if (edgeFacet && edgeCrossing <= job.trace.fraction)
        recordPointHit(job, patch, *edgeFacet);
}

void CM_TracePatch(traceJob_t& job, const patchCollision_t& patch)
{
    if (job.isPoint) {
        CM_TracePointPatch(job, patch);
        return;
    }
    for (const curveFacet_t& facet : patch.facets)
        traceFacet(job, patch, facet);
}

// A point is tested as any box is, so one that lies exactly on a facet touches it.
bool CM_TestPatch(const traceJob_t& job, const patchCollision_t& patch)
{
    const auto startsInFront = [&](const bspPlane_t& plane) { return CM_PlaneGaps(job, plane).start > 0; };
    const auto startsOutside = [&](facetBorder_t border) { return startsInFront(pushedBorder(job, patch, border)); };
    return std::ranges::any_of(patch.facets, [&](const curveFacet_t& facet) {
        return !startsInFront(CM_PushedPlane(job, patch.planes[facet.surfacePlane])) &&
               std::ranges::none_of(facet.borders(), startsOutside);
    });
}
