// Everything that the collision model calls in the folders above it, which define these functions.
#pragma once

#include "collision/debug_polygon.h"

// The server. The mode is the value of r_debugSurface.
void SV_DrawBotDebugPolys(debugPolygonDrawer_t drawPoly, int mode);
