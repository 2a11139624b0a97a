// Which of the world's fog volumes something stands in: the first that it reaches, or 0 for none.
#pragma once

#include "core/vector.h"

// Touching counts.
int R_FogForBounds(const bounds_t& bounds);

// For the current view. The sphere is taken as a cube, and must reach inside.
int R_FogForSphere(const vec3f_t& center, float radius);
