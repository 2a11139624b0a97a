// Putting draw surfaces in their drawing order.
#pragma once

#include "renderer/surface.h"

#include <span>

// By ascending key; equal keys keep their order, so overlapping decals do not flicker from frame to frame.
// At most MAX_DRAW_SURFACES. Main thread only.
void R_SortDrawSurfaces(std::span<drawSurfEntry_t> entries);
