// How the renderer lets the collision model and the bots draw their debugging geometry.
#pragma once

#include "core/vector.h"

#include <span>

// Bits 0, 1 and 2 of the colour are red, green and blue.
using debugPolygonDrawer_t = void (*)(int color, std::span<const vec3f_t> points);
