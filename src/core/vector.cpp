/*
 * Converts between angles and directions, builds perpendicular frames and rotations, and packs
 * colours. Trigonometry for the angles goes through sineAndCosine and bearing.
 * Vec3_RotateAroundAxis builds its frame on Vec3_Perpendicular, which projects a coordinate axis
 * with Plane_ProjectPoint.
 */
#include "core/vector.h"

#include "core/numeric.h"
#include "core/plane.h"

namespace {

struct sineCosine_t {
    float sine, cosine;
};

} // namespace

// Computed in double and rounded once, which hides the differences between the systems' math libraries.
static sineCosine_t sineAndCosine(double radians)
{
    return {static_cast<float>(std::sin(radians)), static_cast<float>(std::cos(radians))};
}

// 0 to 360.
static float bearing(double rise, double run)
{
    const auto degrees = static_cast<float>(std::atan2(rise, run) * 180 / double{MATH_PI});
    // atan2 gives -180 to 180, so -90 becomes 270.
    return degrees < 0 ? degrees + 360 : degrees;
}

float Bounds_Radius(const bounds_t& bounds)
{
    vec3f_t corner{};
    // Takes the farther side on each axis: mins (-3, -1, 0) and maxs (1, 4, 0) give the corner (3,
    // 4, 0) and the radius 5.
    for (int axis = 0; axis < 3; axis++)
        corner[axis] = std::max(Math_FloatAbs(bounds.mins[axis]), Math_FloatAbs(bounds.maxs[axis]));
    return Vec3_Length(corner);
}

// Zero angles give forward +x, right -y and up +z. A positive pitch looks down, hence the minus in
// forward.z.
directions_t Vec3_FromAngles(const vec3f_t& angles)
{
    constexpr float RADIANS_PER_DEGREE = 0.017453292f;
    const auto [sp, cp] = sineAndCosine(angles[PITCH] * RADIANS_PER_DEGREE);
    const auto [sy, cy] = sineAndCosine(angles[YAW] * RADIANS_PER_DEGREE);
    const auto [sr, cr] = sineAndCosine(angles[ROLL] * RADIANS_PER_DEGREE);
    return {
        .forward = {cp * cy, cp * sy, -sp},
        .right = {-sr * sp * cy + cr * sy, -sr * sp * sy - cr * cy, -sr * cp},
        .up = {cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp},
    };
}

vec3f_t Vec3_ToAngles(const vec3f_t& direction)
{
    const auto [x, y, z] = direction;
    // Without a horizontal part there is no yaw to find, so it is 0. Straight down gives -270, the
    // same turn as 90, and so does a zero vector.
    if (x == 0 && y == 0)
        return {z > 0 ? -90.0f : -270.0f, 0, 0};
    const float yaw = x != 0 ? bearing(y, x) : y > 0 ? 90 : 270;
    // The pitch runs from 0 down to -360: for (1, 0, -1) the bearing is 315 and the pitch -315,
    // which equals 45 degrees down.
    return {-bearing(z, std::sqrt(x * x + y * y)), yaw, 0};
}

vec3f_t Vec3_Perpendicular(const vec3f_t& direction)
{
    // The axis with the smallest component lies farthest from the direction, so its projection
    // cannot shrink to nothing. Ties go to the earlier axis: (0, 0, 1) gives (1, 0, 0).
    int leastAxis = 0;
    float least = 1;
    for (int axis = 0; axis < 3; axis++) {
        if (Math_FloatAbs(direction[axis]) < least) {
            least = Math_FloatAbs(direction[axis]);
            leastAxis = axis;
        }
    }
    return Vec3_Normalized(Plane_ProjectPoint(Axis_Identity()[leastAxis], direction));
}

vec3f_t Vec3_RotateAroundAxis(const vec3f_t& direction, const vec3f_t& point, float degrees)
{
    const vec3f_t side = Vec3_Perpendicular(direction);
    const axis3_t toLocal = {side, Vec3_Cross(side, direction), direction};
    const auto [sine, cosine] = sineAndCosine(degrees * MATH_PI / 180);
    const axis3_t turn = {{{cosine, sine, 0}, {-sine, cosine, 0}, {0, 0, 1}}};
    // Read from the right: into the frame around the direction, the turn about its third row, and
    // back. The transpose serves as the inverse because the rows are perpendicular unit vectors.
    // About (0, 0, 1), 90 degrees take (1, 0, 0) to (0, 1, 0).
    return Vec3_MulMatrix(point, Mat3_Multiply(Mat3_Multiply(Mat3_Transpose(toLocal), turn), toLocal));
}

directions_t Vec3_MakeNormals(const vec3f_t& forward)
{
    // The reordered components are just a starting vector; the next step takes off its part along
    // forward. Forward (1, 0, 0) gives right (0, -1, 0) and up (0, 0, 1), as Vec3_FromAngles does
    // for zero angles.
    vec3f_t right = {forward.z, -forward.x, forward.y};
    right -= Vec3_Dot(right, forward) * forward;
    Vec3_Normalize(right);
    return {forward, right, Vec3_Cross(right, forward)};
}

float Com_ClampedAcos(float cosine)
{
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return NaN.
    return static_cast<float>(std::acos(double{std::clamp(cosine, -1.0f, 1.0f)}));
}

uint32_t Color_PackBytes4(float r, float g, float b, float a)
{
    // The mask keeps a channel out of its neighbours' bits: 2.0 gives 510, which is stored as 254.
    const auto byte = [](float channel) { return static_cast<uint32_t>(Math_FloatToInt(channel * 255)) & 0xFF; };
    return byte(r) | byte(g) << 8 | byte(b) << 16 | byte(a) << 24;
}
