// What passes between the files that load the world. The map file has been checked by then.
#pragma once

#include "renderer/resources/world.h"

// Whether the world is lit by its vertexes in place of its lightmaps.
bool R_WorldIsVertexLit();

// Map light is stored darker by r_mapOverBrightBits; this brightens it by what the display's ramp will not.
// A colour that would overflow keeps its hue.
void R_ShiftLightBytes(std::span<uint8_t, 3> color);

void R_LoadLightmaps(const bspFile_t& file);
void R_LoadSurfaces(worldData_t& world, const bspFile_t& file);

// After the models, and the keys that give the grid's size.
void R_LoadLightGrid(worldData_t& world, const bspFile_t& file);
