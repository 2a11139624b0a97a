// Matrices and changes of space. These read no state, so the back end uses them too.
#pragma once

#include "renderer/view.h"

// First a, then b.
matrix4_t R_MatrixMultiply(const matrix4_t& a, const matrix4_t& b);

// x, y, z and w.
std::array<float, 4> R_ModelToClip(const vec3f_t& point, const matrix4_t& modelMatrix, const matrix4_t& projection);

// The world as the viewer sees it.
orientation_t R_ViewerOrientation(const orientation_t& viewer);

// Only models have a space of their own; any other entity gets the world's.
orientation_t R_EntityOrientation(const sceneEntity_t& entity, const viewParams_t& params);

constexpr vec3f_t R_LocalToWorldDir(const orientation_t& space, const vec3f_t& local)
{
    return local.x * space.axis[0] + local.y * space.axis[1] + local.z * space.axis[2];
}

constexpr vec3f_t R_LocalToWorldPoint(const orientation_t& space, const vec3f_t& local)
{
    return R_LocalToWorldDir(space, local) + space.origin;
}

// Sets each light's transformed origin.
void R_DlightsToLocal(std::span<dynamicLight_t> lights, const orientation_t& space);
