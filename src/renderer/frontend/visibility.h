// Which leaves of the world may be seen from where.
#pragma once

#include "renderer/resources/world.h"

// A drop error without a world.
const worldNode_t& R_PointInLeaf(const vec3f_t& point);

// Stamps with frontEnd.visCount the leaves that the current view may see, and every node above them.
// Views from one cluster with one area mask share the work.
void R_MarkVisibleLeaves();

bool RE_PointsInSamePVS(const vec3f_t& a, const vec3f_t& b);
