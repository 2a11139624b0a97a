// Traces against the temporary capsule, which is upright. Another capsule meets it as a point meets their sum; a box
// changes places with it.
#include "collision/trace_job.h"
#include "core/numeric.h"

// A move stops this far from a sphere or a cylinder.
constexpr float CAPSULE_RADIUS_EPSILON = 1;

namespace {

struct placedCapsule_t {
    vec3f_t centre;
    capsuleShape_t shape;

    vec3f_t upper() const { return centre + shape.offset; }
    vec3f_t lower() const { return centre - shape.offset; }
};

} // namespace

static placedCapsule_t tempCapsule()
{
    const auto [centre, size] = CM_CentreBox(CM_GetModelBounds(TEMP_CAPSULE_HANDLE));
    return {centre, CM_UprightCapsule(size, true)};
}

static vec3f_t flattened(const vec3f_t& v)
{
    return {v.x, v.y, 0};
}

static bool isWithin(const vec3f_t& a, const vec3f_t& b, float distance)
{
    return Vec3_LengthSquared(a - b) < distance * distance;
}

// Two Newton steps. Not the exact root, and movement is tuned to it.
static float CM_FastSqrt(float value)
{
    const float inverse = Math_FastInvSqrt(value);
    return value * (inverse * (1.5f - 0.5f * value * inverse * inverse));
}

// From a point to the segment from a to b, which has the given unit direction.
static float CM_LineDistSquared(const vec3f_t& point, const vec3f_t& a, const vec3f_t& b, const vec3f_t& direction)
{
    const vec3f_t projection = a + Vec3_Dot(point - a, direction) * direction;
    for (int axis = 0; axis < 3; axis++) {
        const float at = projection[axis];
        if ((at > a[axis] && at > b[axis]) || (at < a[axis] && at < b[axis]))
            return Vec3_LengthSquared(point - (std::fabs(at - a[axis]) < std::fabs(at - b[axis]) ? a : b));
    }
    return Vec3_LengthSquared(point - projection);
}

// False when the start is outside the ball.
static bool startsInBall(traceResult_t& trace, const vec3f_t& centre, float radius, const vec3f_t& from,
                         const vec3f_t& to)
{
    if (!isWithin(from, centre, radius))
        return false;
    trace.startSolid = 1;
    trace.fraction = 0;
    if (isWithin(to, centre, radius))
        trace.allSolid = 1;
    return true;
}

// The fraction at which the move stops for the ball, if that is sooner than whatever the trace has hit.
static std::optional<float> nearerBallHit(const traceResult_t& trace, const vec3f_t& centre, float radius,
                                          const vec3f_t& from, const vec3f_t& to)
{
    vec3f_t direction = to - from;
    const float length = Vec3_Normalize(direction);
    const float clearance = radius + TRACE_CLIP_EPSILON;
    if (CM_LineDistSquared(centre, from, to, direction) >= radius * radius &&
        Vec3_LengthSquared(to - centre) > clearance * clearance)
        return std::nullopt;

    const vec3f_t v = from - centre;
    const float stopRadius = radius + CAPSULE_RADIUS_EPSILON;
    const float b = 2 * Vec3_Dot(direction, v);
    const float c = Vec3_LengthSquared(v) - stopRadius * stopRadius;
    const float discriminant = b * b - 4 * c;
    if (!(discriminant > 0))
        return std::nullopt;

    const float distance = (-b - CM_FastSqrt(discriminant)) * 0.5f;
    const float fraction = distance < 0 ? 0 : distance / length;
    return fraction < trace.fraction ? std::optional(fraction) : std::nullopt;
}

// The normal is shorter than 1 when the move began nearer than it would have been stopped.
static void recordHit(traceJob_t& job, float fraction, const vec3f_t& hit, const vec3f_t& outward, float radius)
{
    const float stopRadius = radius + CAPSULE_RADIUS_EPSILON;
    traceResult_t& trace = job.trace;
    trace.fraction = fraction;
    trace.plane.normal = {outward.x / stopRadius, outward.y / stopRadius, outward.z / stopRadius};
    trace.plane.dist = Vec3_Dot(trace.plane.normal, hit + job.modelOrigin);
    trace.contents = CONTENTS_BODY;
}

static void CM_TraceSphere(traceJob_t& job, const vec3f_t& centre, float radius, const vec3f_t& from, const vec3f_t& to)
{
    if (startsInBall(job.trace, centre, radius, from, to))
        return;
    if (const auto fraction = nearerBallHit(job.trace, centre, radius, from, to)) {
        const vec3f_t hit = from + *fraction * (to - from);
        recordHit(job, *fraction, hit, hit - centre, radius);
    }
}

static void CM_TraceCylinder(traceJob_t& job, const vec3f_t& centre, float radius, float halfHeight)
{
    const auto isBeside = [&](const vec3f_t& point) {
        return point.z >= centre.z - halfHeight && point.z <= centre.z + halfHeight;
    };
    const vec3f_t axis = flattened(centre);
    const vec3f_t from = flattened(job.start);
    const vec3f_t to = flattened(job.end);
    if (isBeside(job.start) && startsInBall(job.trace, axis, radius, from, to))
        return;
    if (const auto fraction = nearerBallHit(job.trace, axis, radius, from, to)) {
        const vec3f_t hit = job.start + *fraction * (job.end - job.start);
        if (isBeside(hit))
            recordHit(job, *fraction, hit, flattened(hit - centre), radius);
    }
}

void CM_TraceCapsuleCapsule(traceJob_t& job)
{
    if (!Bounds_Overlap(job.bounds, Bounds_Widened(CM_GetModelBounds(TEMP_CAPSULE_HANDLE), CAPSULE_RADIUS_EPSILON)))
        return;

    const placedCapsule_t model = tempCapsule();
    const float radius = model.shape.radius + job.capsule.radius;
    const float halfHeight = job.capsule.halfHeight + model.shape.halfHeight - radius;
    if (flattened(job.start) != flattened(job.end) && halfHeight > 0)
        CM_TraceCylinder(job, model.centre, radius, halfHeight);

    const vec3f_t offset = job.capsule.offset;
    CM_TraceSphere(job, model.upper(), radius, job.start - offset, job.end - offset);
    CM_TraceSphere(job, model.lower(), radius, job.start + offset, job.end + offset);
}

void CM_TestCapsuleCapsule(traceJob_t& job)
{
    const placedCapsule_t model = tempCapsule();
    const placedCapsule_t tested{job.start, job.capsule};
    const float radius = model.shape.radius + tested.shape.radius;

    const auto touchesAnEnd = [&](const vec3f_t& sphere) {
        return isWithin(sphere, model.upper(), radius) || isWithin(sphere, model.lower(), radius);
    };
    // A capsule that was turned into the model's space may be upside down.
    const bool heightsOverlap = std::min(tested.lower().z, tested.upper().z) <= model.upper().z &&
                                std::max(tested.lower().z, tested.upper().z) >= model.lower().z;
    if (touchesAnEnd(tested.upper()) || touchesAnEnd(tested.lower()) ||
        (heightsOverlap && isWithin(flattened(tested.upper()), flattened(model.centre), radius)))
        CM_MarkAllSolid(job.trace);
}

// Both shapes are symmetric about their centres, so the capsule making the box's move meets the box where the box would
// have met the capsule. Returns the leaf that holds the box.
static const cmLeaf_t& changePlaces(traceJob_t& job)
{
    const placedCapsule_t model = tempCapsule();
    job.start -= model.centre;
    job.end -= model.centre;
    job.capsule = model.shape;
    CM_SetSweptBounds(job);
    return CM_ClipHandleToModel(CM_BoundsToTempModel(job.size, false)).leaf;
}

void CM_TraceBoxCapsule(traceJob_t& job)
{
    CM_TraceLeaf(job, changePlaces(job));
}

void CM_TestBoxCapsule(traceJob_t& job)
{
    CM_TestLeaf(job, changePlaces(job));
}
