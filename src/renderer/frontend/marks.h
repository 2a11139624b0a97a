// Decals: a polygon projected onto the world's faces and curved surfaces, and cut into pieces that lie on them.
#pragma once

#include "renderer/scene_types.h"

#include <span>

// Returns the number of fragments written. Pieces for which the buffers have no room are left out.
int RE_ProjectMarkFragments(std::span<const vec3f_t> points, const vec3f_t& projection, std::span<vec3f_t> pointBuffer,
                            std::span<decalFragment_t> fragmentBuffer);
