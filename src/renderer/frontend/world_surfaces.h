// From the world and its brush models to draw surfaces: culled, and each with the dynamic lights that may reach it.
#pragma once

#include "renderer/resources/world.h"
#include "renderer/view.h"

// Also sets the view's visBounds.
void R_CollectWorldSurfaces();

// The entity and its orientation are the current ones.
void R_CollectBrushModelSurfaces(frameEntity_t& entity, const brushModel_t& model);
