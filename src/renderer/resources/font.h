// Fonts: ready-made glyph tables, one file for each point size.
#pragma once

#include "renderer/scene_types.h"

void R_ResetFonts();

// The name is not used. On failure the record is left as it was.
void RE_RegisterFont(const char* name, int pointSize, fontRecord_t& font);
