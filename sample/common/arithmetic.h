// The little mathematics that the modules need. Angles are degrees in the order pitch, yaw, roll.
#pragma once

#include "sample/common/module.h"
#include "sample/common/records.h"

// All three hosts give these the same numbers.
enum { SINE_CALL = 103, COSINE_CALL, ARC_TANGENT_CALL, SQUARE_ROOT_CALL };

constexpr float RADIANS_PER_DEGREE = 3.14159265f / 180;
constexpr float SHORTS_PER_DEGREE = 65536.0f / 360;

template <typename T>
constexpr T clamp(T value, T low, T high)
{
    return value < low ? low : value > high ? high : value;
}

template <typename T>
constexpr T blend(const T& from, const T& to, float share)
{
    return from + (to - from) * share;
}

inline float sine(float degrees)
{
    return sysCall<float>(SINE_CALL, degrees * RADIANS_PER_DEGREE);
}

inline float cosine(float degrees)
{
    return sysCall<float>(COSINE_CALL, degrees * RADIANS_PER_DEGREE);
}

inline float arcTangent(float y, float x)
{
    return sysCall<float>(ARC_TANGENT_CALL, y, x) / RADIANS_PER_DEGREE;
}

inline int toShorts(float degrees)
{
    return static_cast<int>(degrees * SHORTS_PER_DEGREE);
}

// From -180 up to 180.
inline float toDegrees(int shorts)
{
    return static_cast<int16_t>(shorts) / SHORTS_PER_DEGREE;
}

// The shorter way round.
inline float blendAngles(float from, float to, float share)
{
    return from + toDegrees(toShorts(to - from)) * share;
}

// How far something that goes round once in a period has turned.
inline float turnAt(int time, int period)
{
    return static_cast<float>(time % period) * 360 / static_cast<float>(period);
}

constexpr float dot(const vec3f_t& a, const vec3f_t& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr vec3f_t flat(const vec3f_t& v)
{
    return {v.x, v.y, 0};
}

inline float length(const vec3f_t& v)
{
    return sysCall<float>(SQUARE_ROOT_CALL, dot(v, v));
}

inline vec3f_t unit(const vec3f_t& v)
{
    const float size = length(v);
    return size > 0 ? v * (1 / size) : v;
}

inline axes_t axesOf(float pitch, float yaw)
{
    const vec3f_t ahead = {cosine(yaw), sine(yaw), 0}, above = {0, 0, 1};
    const float level = cosine(pitch), down = sine(pitch);
    return {ahead * level - above * down, {-ahead.y, ahead.x, 0}, ahead * down + above * level};
}
