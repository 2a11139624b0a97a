// Traces and position tests: setting them up, walking the world's tree, and clipping to brushes.
#include "collision/patch.h"
#include "collision/trace_job.h"

// How far a box is assumed to reach toward a node's plane that is not axial.
constexpr float TRACE_NONAXIAL_SPAN = 2048;
// Sizes the list on the stack in CM_TestWorld; the leaf walk stops storing once it is full.
constexpr int MAX_POSITION_LEAFS = 1024;

// A brush or patch may be listed in many leafs but is tried once a trace.
template <typename Solid>
static bool takeTurn(Solid& solid, const traceJob_t& job)
{
    // CM_RunTrace raises cm.checkCount once a trace, so an equal stamp means that this trace has
    // already met the solid through another leaf.
    if (solid.checkCount == cm.checkCount)
        return false;
    // Stamped before the contents are compared, so a solid that the mask rejects is also passed
    // over quickly in later leafs.
    solid.checkCount = cm.checkCount;
    return (solid.contents & job.contents) != 0;
}

// Visits the leaf's brushes and then its curved surfaces, until a visit answers that the trace is settled.
static void forEachSolid(const traceJob_t& job, const cmLeaf_t& leaf, auto visitBrush, auto visitPatch)
{
    for (const int32_t brushNum : leaf.leafBrushes.of(cm.leafBrushes)) {
        if (cmBrush_t& brush = cm.brushes[brushNum]; takeTurn(brush, job) && visitBrush(brush))
            return;
    }
    if (cm_noCurves->integer != 0)
        return;
    for (const int32_t surfaceNum : leaf.leafSurfaces.of(cm.leafSurfaces)) {
        // A surface without a collision patch has a null entry here and is skipped.
        if (cmPatch_t* patch = cm.surfaces[surfaceNum]; patch && takeTurn(*patch, job) && visitPatch(*patch))
            return;
    }
}

static void CM_TestBrush(traceJob_t& job, const cmBrush_t& brush)
{
    // The bounds take the place of the axial sides, which come first in the list and are left out
    // of the loop below.
    if (!Bounds_Overlap(job.bounds, brush.bounds))
        return;
    for (const cmBrushSide_t& side : brush.sides.subspan(BSP_AXIAL_SIDES)) {
        // In a position test the start and end are the same, so only the start gap is read. One
        // gap above zero proves the shape is clear; a gap of exactly zero still counts as inside.
        if (CM_PlaneGaps(job, CM_PushedPlane(job, side.plane)).start > 0)
            return;
    }
    CM_MarkAllSolid(job.trace);
    job.trace.contents = brush.contents;
}

void CM_TestLeaf(traceJob_t& job, const cmLeaf_t& leaf)
{
    const auto testBrush = [&](const cmBrush_t& brush) {
        CM_TestBrush(job, brush);
        // A brush that holds the shape settles the test, since no later solid could change the
        // answer to anything worse.
        return job.trace.allSolid;
    };
    const auto testPatch = [&](const cmPatch_t& patch) {
        if (!CM_TestPatch(job, *patch.collision))
            return false;
        CM_MarkAllSolid(job.trace);
        job.trace.contents = patch.contents;
        return true;
    };
    forEachSolid(job, leaf, testBrush, testPatch);
}

static void CM_TestWorld(traceJob_t& job)
{
    int leafs[MAX_POSITION_LEAFS];
    // The size is relative to the centre, so adding the start gives the real box. The extra unit
    // on each side brings in neighbouring leafs whose solids the shape may just touch.
    const bounds_t box = Bounds_Widened({job.start + job.size.mins, job.start + job.size.maxs}, 1);
    const int count = CM_LeavesTouchedByBox(box, leafs).count;
    for (int i = 0; i < count && !job.trace.allSolid; i++)
        CM_TestLeaf(job, cm.leafs[leafs[i]]);
}

// Cuts the move down to the stretch that lies behind all the brush's planes. Entering planes raise
// the interval's enter and leaving planes lower its leave; the brush is hit if something remains
// between them. For a point moving from x = 100 to 0 against a face at 50, the gaps are 50 and
// -50, enter is 49.875 / 100, and the point stops at 50.125.
static void CM_ClipToBrush(traceJob_t& job, const cmBrush_t& brush)
{
    cm_counters.brushTraces++;
    clipInterval_t interval;
    // Set whenever enter rises above its initial -1. CM_IsNearerHit demands an enter of at least
    // 0, so this is not null when the hit is recorded.
    const cmBrushSide_t* enteredBy = nullptr;
    bool startsOutside = false;
    bool endsOutside = false;
    for (const cmBrushSide_t& side : brush.sides) {
        const planeGaps_t gaps = CM_PlaneGaps(job, CM_PushedPlane(job, side.plane));
        const clipOutcome_t outcome = CM_ClipToPlane(interval, gaps);
        if (outcome == CLIP_MISSED)
            return;
        if (outcome == CLIP_ENTERED)
            enteredBy = &side;
        // These flags are kept apart from the interval because a start behind every plane enters
        // by none of them, and so would leave no trace in it.
        startsOutside |= gaps.start > 0;
        endsOutside |= gaps.end > 0;
    }

    traceResult_t& trace = job.trace;
    // A start behind every plane is inside the brush. If the end is too, the whole move is, as a
    // brush is convex. If the move gets out, only startSolid is set and the fraction stays, so
    // that other solids can still stop it.
    if (!startsOutside) {
        trace.startSolid = 1;
        if (!endsOutside) {
            CM_MarkAllSolid(trace);
            trace.contents = brush.contents;
        }
    } else if (CM_IsNearerHit(interval, trace)) {
        trace.fraction = interval.enter;
        trace.plane = enteredBy->plane;
        trace.surfaceFlags = enteredBy->surfaceFlags;
        trace.contents = brush.contents;
    }
}

void CM_TraceLeaf(traceJob_t& job, const cmLeaf_t& leaf)
{
    const auto traceBrush = [&](const cmBrush_t& brush) {
        CM_ClipToBrush(job, brush);
        // At fraction 0 no other solid can be nearer, so the rest of the leaf is skipped.
        return job.trace.fraction == 0;
    };
    const auto tracePatch = [&](const cmPatch_t& patch) {
        cm_counters.patchTraces++;
        // CM_TracePatch works on the trace directly, so a lowered fraction is the sign that this
        // patch became the nearest hit and that its flags and contents must replace the earlier
        // ones.
        const float before = job.trace.fraction;
        CM_TracePatch(job, *patch.collision);
        if (job.trace.fraction < before) {
            job.trace.surfaceFlags = patch.surfaceFlags;
            job.trace.contents = patch.contents;
        }
        return job.trace.fraction == 0;
    };
    forEachSolid(job, leaf, traceBrush, tracePatch);
}

namespace {

// A point of the move, and its fraction of the whole.
struct waypoint_t {
    vec3f_t position;
    // Kept with the position through every split, so it can be compared directly with
    // job.trace.fraction.
    float fraction;
};

// How a stretch that touches both sides of a node is shared: the two parts overlap by the shape's size.
struct nodeSplit_t {
    // Index of the child on the side where the stretch starts; the other child is one minus this.
    int firstSide;
    float firstEnds, secondBegins; // fractions of the stretch
};

} // namespace

static waypoint_t between(const waypoint_t& from, const waypoint_t& to, float share)
{
    // The shares from splitAtNode can fall outside 0 to 1 when an end lies close to the plane, and
    // would otherwise carry the point beyond the stretch. Halfway between fractions 0.5 and 1
    // gives 0.75 of the whole move.
    share = std::clamp(share, 0.0f, 1.0f);
    return {from.position + share * (to.position - from.position),
            from.fraction + share * (to.fraction - from.fraction)};
}

// The two directions use the epsilon differently, and movement is tuned to that.
static nodeSplit_t splitAtNode(float t1, float t2, float span)
{
    // Not used when the distances are equal. For t1 = 100, t2 = -100 and span 16, the first part
    // ends at 116.125 / 200 = 0.581 and the second begins at 83.875 / 200 = 0.419. In the opposite
    // direction the first part ends at 115.875 / 200 = 0.579 instead.
    const float inverse = 1 / (t1 - t2);
    if (t1 < t2)
        return {1, (t1 - span + TRACE_CLIP_EPSILON) * inverse, (t1 + span + TRACE_CLIP_EPSILON) * inverse};
    if (t1 > t2)
        return {0, (t1 + span + TRACE_CLIP_EPSILON) * inverse, (t1 - span - TRACE_CLIP_EPSILON) * inverse};
    // The stretch runs parallel to the plane and within reach of it, so both children get all of
    // it.
    return {0, 1, 0};
}

// Hands a stretch of the move down the tree, splitting it at nodes whose plane the shape may
// touch, until it arrives at leafs. A leaf is then traced with the whole move from the job, not
// with the stretch; the stretches only decide which leafs are visited and in what order.
static void CM_TraceNode(traceJob_t& job, int32_t nodeNum, const waypoint_t& from, const waypoint_t& to)
{
    // Something was already hit at or before the start of this stretch, so nothing in it could be
    // nearer.
    if (job.trace.fraction <= from.fraction)
        return;

    while (nodeNum >= 0) {
        const cmNode_t& node = cm.nodes[nodeNum];
        const float t1 = CM_NodeDistance(node, from.position);
        const float t2 = CM_NodeDistance(node, to.position);
        // An axial plane's type is also the index of its axis, so the extent along that axis is
        // the exact reach.
        const float span = node.plane.type < PLANE_NON_AXIAL ? job.extents[node.plane.type]
                           : job.isPoint                     ? 0
                                                             : TRACE_NONAXIAL_SPAN;
        // One unit of margin keeps near misses on both sides. With span 16, distances 20 and 17 go
        // to the front child alone, but 20 and 16.5 are split.
        if (t1 >= span + 1 && t2 >= span + 1) {
            nodeNum = node.children[0];
        } else if (t1 < -span - 1 && t2 < -span - 1) {
            nodeNum = node.children[1];
        } else {
            const nodeSplit_t split = splitAtNode(t1, t2, span);
            // The side of the start goes first, so that a hit there lets the second call return at
            // once.
            CM_TraceNode(job, node.children[split.firstSide], from, between(from, to, split.firstEnds));
            CM_TraceNode(job, node.children[1 - split.firstSide], between(from, to, split.secondBegins), to);
            return;
        }
    }
    CM_TraceLeaf(job, cm.leafs[BSP_ChildLeaf(nodeNum)]);
}

// Needs the start, end, size and capsule of the job to be set. A box moving from 0 to 100 with a
// half-width of 16 sweeps -16 to 116.
void CM_SetSweptBounds(traceJob_t& job)
{
    for (int axis = 0; axis < 3; axis++) {
        const auto [low, high] = std::minmax(job.start[axis], job.end[axis]);
        if (job.capsule.use) {
            // The spheres lie at plus and minus the offset, and a turned capsule may have either
            // sign on an axis, so the absolute value covers both. An offset of 24 and a radius of
            // 16 reach 40 from the centre.
            const float reach = std::fabs(job.capsule.offset[axis]);
            job.bounds.mins[axis] = low - reach - job.capsule.radius;
            job.bounds.maxs[axis] = high + reach + job.capsule.radius;
        } else {
            job.bounds.mins[axis] = low + job.size.mins[axis];
            job.bounds.maxs[axis] = high + job.size.maxs[axis];
        }
    }
}

// Picks the test for a shape that does not move. The leaf passed in is used for ordinary models
// only: the world looks up its own leafs, and the temporary capsule is tested by its shape.
static void testPosition(traceJob_t& job, cmHandle_t model, const cmLeaf_t& modelLeaf)
{
    if (model == WORLD_HANDLE)
        CM_TestWorld(job);
    else if (model != TEMP_CAPSULE_HANDLE)
        CM_TestLeaf(job, modelLeaf);
    else if (job.capsule.use)
        CM_TestCapsuleCapsule(job);
    else
        CM_TestBoxCapsule(job);
}

static void traceMove(traceJob_t& job, cmHandle_t model, const cmLeaf_t& modelLeaf)
{
    // The size is centred, so its mins and maxs mirror each other and zero mins mean that the maxs
    // are zero as well.
    job.isPoint = job.size.mins == vec3f_t{};
    job.extents = job.isPoint ? vec3f_t{} : job.size.maxs;
    if (model == WORLD_HANDLE)
        CM_TraceNode(job, 0, {job.start, 0}, {job.end, 1});
    else if (model != TEMP_CAPSULE_HANDLE)
        CM_TraceLeaf(job, modelLeaf);
    else if (job.capsule.use)
        CM_TraceCapsuleCapsule(job);
    else
        CM_TraceBoxCapsule(job);
}

// The start and the end are in the model's own space.
static traceResult_t CM_RunTrace(const vec3f_t& start, const vec3f_t& end, const bounds_t& box, cmHandle_t model,
                                 const vec3f_t& origin, int32_t contentMask, const capsuleShape_t& capsule)
{
    cm_counters.traces++;
    if (!cm.isLoaded())
        return {.fraction = 1};
    const cmLeaf_t& modelLeaf = CM_ClipHandleToModel(model).leaf;
    // Makes the stamps of earlier traces stale. Without it, takeTurn would skip solids that those
    // traces had visited.
    cm.checkCount++;

    const auto [centre, size] = CM_CentreBox(box);
    // A box need not be symmetric: with z from -24 to 32 the centre is 4 and the size -28 to 28.
    // The start and end are moved by the same centre, so the shape covers the same space.
    traceJob_t job{.start = start + centre,
                   .end = end + centre,
                   .size = size,
                   .modelOrigin = origin,
                   .contents = contentMask,
                   .capsule = capsule,
                   .trace = {.fraction = 1}};
    // A set bit picks the maximum on its axis and a clear one the minimum. For a plane facing
    // along positive x at 50 and a half-width of 16, the minimum corner gives -16, and
    // CM_PushedPlane moves the plane out to 66.
    for (int signBits = 0; signBits < 8; signBits++) {
        job.offsets[signBits] = {signBits & 1 ? size.maxs.x : size.mins.x, signBits & 2 ? size.maxs.y : size.mins.y,
                                 signBits & 4 ? size.maxs.z : size.mins.z};
    }
    CM_SetSweptBounds(job);

    // A shape that stays in place has no direction to clip along, so it is only tested for
    // overlap.
    if (start == end)
        testPosition(job, model, modelLeaf);
    else
        traceMove(job, model, modelLeaf);

    // Worked out from the caller's points and not from the shifted centre. An unhindered move
    // returns the end itself, free of rounding.
    job.trace.endPos = job.trace.fraction == 1 ? end : start + job.trace.fraction * (end - start);
    return job.trace;
}

traceResult_t CM_TraceBox(const vec3f_t& start, const vec3f_t& end, const bounds_t& box, cmHandle_t model,
                          int32_t contentMask, bool capsule)
{
    return CM_RunTrace(start, end, box, model, {}, contentMask, CM_UprightCapsule(CM_CentreBox(box).size, capsule));
}

// The move is turned into the model's space. A capsule is turned with it; a box keeps to the model's axes.
traceResult_t CM_TraceBoxMoved(const vec3f_t& start, const vec3f_t& end, const bounds_t& box, cmHandle_t model,
                               int32_t contentMask, const vec3f_t& origin, const vec3f_t& angles, bool capsule)
{
    // The centre is added before the turn so that it turns with the rest of the move. CM_RunTrace
    // then receives the centred size, whose own centre is zero, and does not shift it again.
    const auto [centre, size] = CM_CentreBox(box);
    vec3f_t localStart = start + centre - origin;
    vec3f_t localEnd = end + centre - origin;
    capsuleShape_t shape = CM_UprightCapsule(size, capsule);

    const std::optional<axis3_t> axis = CM_ModelAxis(model, angles);
    if (axis) {
        localStart = Vec3_MulMatrix(localStart, *axis);
        localEnd = Vec3_MulMatrix(localEnd, *axis);
        const auto& [forward, left, up] = *axis;
        shape.offset = vec3f_t{forward.z, -left.z, up.z} * shape.offset.z;
    }

    traceResult_t trace = CM_RunTrace(localStart, localEnd, size, model, origin, contentMask, shape);

    // Only the normal is turned back; the plane's other fields stay in the model's terms.
    if (axis && trace.fraction != 1)
        trace.plane.normal = Vec3_MulMatrix(trace.plane.normal, Mat3_Transpose(*axis));
    // The end found by CM_RunTrace is in the model's space. Turning and shifting do not alter the
    // fraction, so it is applied to the caller's own points.
    trace.endPos = start + trace.fraction * (end - start);
    return trace;
}
