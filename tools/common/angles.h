// Angles as the files store them.
#pragma once

#include "core/vector.h"

#include <cmath>
#include <cstdint>

// In 256ths of a turn, to the nearest; a negative angle wraps to the byte of the same direction.
inline uint8_t angleByte(float radians)
{
    return static_cast<uint8_t>(std::lround(radians * 128 / MATH_PI));
}
