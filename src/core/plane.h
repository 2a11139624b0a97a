// The plane record that the collision model, the renderer, the bot library and the modules share.
#pragma once

#include "core/vector.h"

#include <cstddef>
#include <optional>

// 0 to 2 only for a normal of exactly +x, +y or +z; anything higher is treated as non-axial.
enum planeType_t : uint8_t { PLANE_X, PLANE_Y, PLANE_Z, PLANE_NON_AXIAL };

struct clipPlane_t {
    vec3f_t normal;
    float dist;
    uint8_t type;     // planeType_t
    uint8_t signBits; // bit i is set when component i of the normal is negative
    uint8_t pad[2];
};
static_assert(sizeof(clipPlane_t) == 20 && offsetof(clipPlane_t, type) == 16);

enum boxSide_t { BOX_IN_FRONT = 1, BOX_BEHIND = 2, BOX_CROSSES = 3 };

constexpr planeType_t Plane_TypeForNormal(const vec3f_t& normal)
{
    return normal.x == 1 ? PLANE_X : normal.y == 1 ? PLANE_Y : normal.z == 1 ? PLANE_Z : PLANE_NON_AXIAL;
}

constexpr void Plane_SetSignBits(clipPlane_t& plane)
{
    plane.signBits = static_cast<uint8_t>((plane.normal.x < 0) | (plane.normal.y < 0) << 1 | (plane.normal.z < 0) << 2);
}

// Positive in front.
constexpr float Plane_Distance(const clipPlane_t& plane, const vec3f_t& point)
{
    return Vec3_Dot(plane.normal, point) - plane.dist;
}

// A boxSide_t, or 0 when a coordinate is NaN. Needs the plane's sign bits.
constexpr int Plane_BoxSide(const bounds_t& box, const clipPlane_t& plane)
{
    vec3f_t foremost = box.maxs;
    vec3f_t hindmost = box.mins;
    if (plane.signBits & 1)
        std::swap(foremost.x, hindmost.x);
    if (plane.signBits & 2)
        std::swap(foremost.y, hindmost.y);
    if (plane.signBits & 4)
        std::swap(foremost.z, hindmost.z);
    return (Vec3_Dot(plane.normal, foremost) >= plane.dist ? BOX_IN_FRONT : 0) |
           (Vec3_Dot(plane.normal, hindmost) < plane.dist ? BOX_BEHIND : 0);
}

// The points run clockwise seen from the front; none when they lie on a line.
inline std::optional<clipPlane_t> Plane_FromTriangle(const vec3f_t& a, const vec3f_t& b, const vec3f_t& c)
{
    clipPlane_t plane{.normal = Vec3_Cross(c - a, b - a)};
    if (Vec3_Normalize(plane.normal) == 0)
        return std::nullopt;
    plane.dist = Vec3_Dot(a, plane.normal);
    plane.type = Plane_TypeForNormal(plane.normal);
    Plane_SetSignBits(plane);
    return plane;
}

// Onto the plane through the origin; exact only for a unit normal.
constexpr vec3f_t Plane_ProjectPoint(const vec3f_t& point, const vec3f_t& normal)
{
    const float inverse = 1 / Vec3_Dot(normal, normal);
    return point - (Vec3_Dot(point, normal) * inverse) * (normal * inverse);
}
