// Mirrors and portals: surfaces that show a second view, from a camera that a nearby portal entity describes.
#pragma once

#include "renderer/surface.h"

// Queues the view through a surface of the current view; false when there is none to draw.
bool R_ViewThroughPortal(const drawSurfEntry_t& entry);
