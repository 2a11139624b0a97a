// Tests against the current view's frustum. Local means in the current entity's space.
// With r_nocull everything counts as clipped.
#pragma once

#include "renderer/frontend/frontend.h"

cullResult_t R_BoxFrustumTest(const bounds_t& localBounds);
cullResult_t R_SphereFrustumTest(const vec3f_t& center, float radius);
cullResult_t R_LocalSphereFrustumTest(const vec3f_t& localCenter, float radius);

// Bits 0 to 2 of the number choose the maximum on x, y and z.
constexpr vec3f_t R_BoxCorner(const bounds_t& box, int corner)
{
    return {(corner & 1 ? box.maxs : box.mins).x, (corner & 2 ? box.maxs : box.mins).y,
            (corner & 4 ? box.maxs : box.mins).z};
}
