// Arithmetic whose result the language leaves open, defined once so that every build computes the same numbers.
#pragma once

#include <bit>
#include <cstdint>
#include <emmintrin.h>

// Toward zero. NaN and values outside the range give INT32_MIN.
inline int32_t Math_FloatToInt(float value)
{
    return _mm_cvttss_si32(_mm_set_ss(value));
}

inline int32_t Math_FloatToInt(double value)
{
    return _mm_cvttsd_si32(_mm_set_sd(value));
}

// To the nearest, ties to even. NaN and values outside the range give INT32_MIN.
inline int32_t Math_RoundToInt(float value)
{
    return _mm_cvtss_si32(_mm_set_ss(value));
}

// Clocks and sequence numbers wrap; compare them through Math_WrapSub.
constexpr int32_t Math_WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t Math_WrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr int32_t Math_WrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The alignment is a power of two.
template <typename T>
constexpr T Math_AlignUp(T value, T alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

constexpr int8_t Math_ClampToChar(int value)
{
    return static_cast<int8_t>(value < INT8_MIN ? INT8_MIN : value > INT8_MAX ? INT8_MAX : value);
}

constexpr float Math_FloatAbs(float value)
{
    return std::bit_cast<float>(std::bit_cast<uint32_t>(value) & 0x7FFFFFFFu);
}

// One Newton step from a bit-level guess: within 0.2 %.
constexpr float Math_FastInvSqrt(float value)
{
    const float guess = std::bit_cast<float>(Math_WrapSub(0x5F3759DF, std::bit_cast<int32_t>(value) >> 1));
    return guess * (1.5f - 0.5f * value * guess * guess);
}

constexpr uint16_t Com_Swap16(uint16_t value)
{
    return static_cast<uint16_t>(value << 8 | value >> 8);
}
