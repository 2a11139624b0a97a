// Drawings of the navigation world for developers. A face or area that does not exist is reported and not drawn.
// "Ground only" keeps the floors and the ladders.
#pragma once

#include "botlib/aas/format.h"

// With a line along its normal.
void AAS_DrawFaceEdges(int face);
void AAS_DrawFacePolygon(int face, int color, bool reversed);

void AAS_DrawAreaEdges(int area, bool groundOnly);
void AAS_DrawAreaPolygons(int area, int color, bool groundOnly);

// The floor that it leads to, an arrow, and the flight of a jump.
void AAS_DrawReachLink(const aas_reachlink_t& link);

// Called in every frame, shows each of the area's links in turn.
void AAS_CycleAreaReachLinks(int area);

// The floors of the point's cluster, as far as they can be reached without entering a view portal.
void AAS_DrawClusterFlood(const vec3f_t& point);
