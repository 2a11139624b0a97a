// Lighting for models: one ambient colour, one directed colour and one direction, from the map's light grid and the
// scene's dynamic lights.
#pragma once

#include "renderer/view.h"

// Fills the entity's lighting fields, once in a frame.
void R_LightEntity(const viewRecord_t& view, frameEntity_t& entity);

// The grid alone, with the direction in world space. False when there is no grid.
bool RE_SampleLightAtPoint(const vec3f_t& point, vec3f_t& ambient, vec3f_t& directed, vec3f_t& direction);
