// How failed tests show the engine's records.
#pragma once

#include "core/vector.h"

#include <ostream>

inline void PrintTo(const vec3f_t& v, std::ostream* out)
{
    *out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
