// Single-precision vectors, axes and bounds. Angles are degrees in the order pitch, yaw, roll.
#pragma once

#include "core/vec3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

constexpr float MATH_PI = 3.14159274f;

enum angleIndex_t { PITCH, YAW, ROLL };

// Three rows.
using axis3_t = std::array<vec3f_t, 3>;
static_assert(sizeof(axis3_t) == 36);

struct bounds_t {
    vec3f_t mins, maxs;

    constexpr bool operator==(const bounds_t&) const = default;
};

constexpr float Vec3_Dot(const vec3f_t& a, const vec3f_t& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr vec3f_t Vec3_Cross(const vec3f_t& a, const vec3f_t& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr float Vec3_LengthSquared(const vec3f_t& v)
{
    return Vec3_Dot(v, v);
}

// No NaN and no infinity: what a file's numbers must be before they are used.
inline bool Vec3_IsFinite(const vec3f_t& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline float Vec3_Length(const vec3f_t& v)
{
    return std::sqrt(Vec3_LengthSquared(v));
}

inline float Vec3_Distance(const vec3f_t& a, const vec3f_t& b)
{
    return Vec3_Length(a - b);
}

// Returns the length it had; a zero vector is left alone.
inline float Vec3_Normalize(vec3f_t& v)
{
    const float length = Vec3_Length(v);
    if (length != 0)
        v *= 1 / length;
    return length;
}

inline float Vec3_NormalizeTo(const vec3f_t& v, vec3f_t& out)
{
    const float length = Vec3_Length(v);
    out = length != 0 ? v * (1 / length) : vec3f_t{};
    return length;
}

inline vec3f_t Vec3_Normalized(vec3f_t v)
{
    Vec3_Normalize(v);
    return v;
}

// The vector's coordinates along the three rows.
constexpr vec3f_t Vec3_MulMatrix(const vec3f_t& v, const axis3_t& m)
{
    return {Vec3_Dot(m[0], v), Vec3_Dot(m[1], v), Vec3_Dot(m[2], v)};
}

constexpr axis3_t Axis_Identity()
{
    return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

constexpr axis3_t Mat3_Transpose(const axis3_t& m)
{
    return {{{m[0].x, m[1].x, m[2].x}, {m[0].y, m[1].y, m[2].y}, {m[0].z, m[1].z, m[2].z}}};
}

constexpr axis3_t Mat3_Multiply(const axis3_t& a, const axis3_t& b)
{
    const axis3_t columns = Mat3_Transpose(b);
    return {Vec3_MulMatrix(a[0], columns), Vec3_MulMatrix(a[1], columns), Vec3_MulMatrix(a[2], columns)};
}

constexpr bounds_t EMPTY_BOUNDS = {{99999, 99999, 99999}, {-99999, -99999, -99999}};

constexpr void Bounds_Reset(bounds_t& bounds)
{
    bounds = EMPTY_BOUNDS;
}

constexpr void Bounds_AddPoint(bounds_t& bounds, const vec3f_t& point)
{
    for (int axis = 0; axis < 3; axis++) {
        bounds.mins[axis] = std::min(bounds.mins[axis], point[axis]);
        bounds.maxs[axis] = std::max(bounds.maxs[axis], point[axis]);
    }
}

// By the margin on every side.
constexpr bounds_t Bounds_Widened(const bounds_t& bounds, float margin)
{
    const vec3f_t growth = {margin, margin, margin};
    return {bounds.mins - growth, bounds.maxs + growth};
}

// The origins from which a box that spans mover about its origin would overlap the bounds.
constexpr bounds_t Bounds_OriginsOverlapping(const bounds_t& bounds, const bounds_t& mover)
{
    return {bounds.mins - mover.maxs, bounds.maxs - mover.mins};
}

// Boxes that only touch count as overlapping. All six tests are made, without a branch between them: which one decides
// is as good as random, and a mispredicted branch costs more than the tests.
constexpr bool Bounds_Overlap(const bounds_t& a, const bounds_t& b)
{
    return !((a.mins.x > b.maxs.x) | (a.mins.y > b.maxs.y) | (a.mins.z > b.maxs.z) | (a.maxs.x < b.mins.x) |
             (a.maxs.y < b.mins.y) | (a.maxs.z < b.mins.z));
}

// Of the sphere about the origin that holds the box.
float Bounds_Radius(const bounds_t& bounds);

struct directions_t {
    vec3f_t forward, right, up;
};

directions_t Vec3_FromAngles(const vec3f_t& angles);
vec3f_t Vec3_ToAngles(const vec3f_t& direction);

// These three take a unit direction.
vec3f_t Vec3_Perpendicular(const vec3f_t& direction);
vec3f_t Vec3_RotateAroundAxis(const vec3f_t& direction, const vec3f_t& point, float degrees);
directions_t Vec3_MakeNormals(const vec3f_t& forward);

// Radians; the cosine is first limited to -1..1.
float Com_ClampedAcos(float cosine);

// Bytes r, g, b, a in memory order. Channels outside 0..1 wrap.
uint32_t Color_PackBytes4(float r, float g, float b, float a);
