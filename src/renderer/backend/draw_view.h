// Drawing one view: its sorted surfaces are gathered into as few batches as their keys allow.
#pragma once

#include "renderer/surface.h"

#include <span>

// With the view record and parameters that are in backEnd.
void RB_DrawSurfaceList(std::span<const drawSurfEntry_t> surfaces);

// At the end of every view.
void RB_DrawFlares();
