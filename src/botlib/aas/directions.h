// Up, and the level part of a move: what the code about walking and jumping keeps asking of its vectors.
#pragma once

#include "core/vector.h"

constexpr vec3f_t AAS_UP = {0, 0, 1};

constexpr vec3f_t AAS_Raised(const vec3f_t& point, float height)
{
    return {point.x, point.y, point.z + height};
}

constexpr vec3f_t AAS_Level(const vec3f_t& v)
{
    return {v.x, v.y, 0};
}

// Zero when one point is straight above the other.
inline vec3f_t AAS_LevelDirection(const vec3f_t& from, const vec3f_t& to)
{
    return Vec3_Normalized(AAS_Level(to - from));
}

inline float AAS_LevelDistance(const vec3f_t& a, const vec3f_t& b)
{
    return Vec3_Length(AAS_Level(a - b));
}
