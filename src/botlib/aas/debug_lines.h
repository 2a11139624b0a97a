// Lines and polygons that the server draws in the running game for developers. Colours are the server's own numbers.
// When the server or the library's pool has no room, a shape is drawn in part or not at all.
#pragma once

#include "core/vector.h"

#include <span>

// From a pool of 1024; each stays until the pool is cleared.
void AAS_ShowDebugLine(const vec3f_t& start, const vec3f_t& end, int color);
void AAS_ClearDebugLines();

// Outside the pool, and never deleted.
void AAS_ShowLastingLine(const vec3f_t& start, const vec3f_t& end, int color);

// Points beyond MAX_DEBUG_POLYGON_POINTS are left out.
void AAS_ShowDebugPolygon(int color, std::span<const vec3f_t> points);
void AAS_ClearDebugPolygons();

void AAS_DrawAxisCross(const vec3f_t& origin, float size, int color);
void AAS_DrawLastingCross(const vec3f_t& origin, float size, int color);
void AAS_DrawDebugArrow(const vec3f_t& start, const vec3f_t& end, int lineColor, int headColor);
void AAS_DrawBoxEdges(const vec3f_t& origin, const bounds_t& box);

// Laid onto the plane along the axis that the kind, modulo 3, names.
void AAS_DrawCrossOnPlane(const vec3f_t& point, const vec3f_t& normal, float dist, unsigned axisKind, int color);
