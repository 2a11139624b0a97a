/*
 * Sorts boxes and spheres into inside, clipped or outside the view's frustum, whose planes face
 * inward. One plane with the whole shape behind it settles the matter; inside needs every plane to
 * agree. The local tests go through frontEnd.orientation, which must already be that of the entity
 * tested.
 */
#include "renderer/frontend/cull.h"

#include "renderer/cvars.h"
#include "renderer/frontend/orientation.h"

cullResult_t R_BoxFrustumTest(const bounds_t& localBounds)
{
    if (rcvars.r_nocull->integer)
        return CULLRESULT_CLIPPED;

    std::array<vec3f_t, 8> corners;
    for (int i = 0; i < 8; i++)
        corners[i] = R_LocalToWorldPoint(frontEnd.orientation, R_BoxCorner(localBounds, i));

    cullResult_t result = CULLRESULT_INSIDE;
    for (const clipPlane_t& plane : frontEnd.params.frustum) {
        // A corner exactly on the plane does not count as in front.
        const auto inFront = std::ranges::count_if(
            corners, [&](const vec3f_t& corner) { return Vec3_Dot(corner, plane.normal) > plane.dist; });
        if (inFront == 0)
            return CULLRESULT_OUTSIDE;
        if (inFront < std::ssize(corners))
            result = CULLRESULT_CLIPPED;
    }
    return result;
}

cullResult_t R_SphereFrustumTest(const vec3f_t& center, float radius)
{
    if (rcvars.r_nocull->integer)
        return CULLRESULT_CLIPPED;

    cullResult_t result = CULLRESULT_INSIDE;
    for (const clipPlane_t& plane : frontEnd.params.frustum) {
        // With a radius of 10, a distance of -12 is outside, -10 to 10 is clipped and 11 is inside
        // this plane.
        const float distance = Plane_Distance(plane, center);
        if (distance < -radius)
            return CULLRESULT_OUTSIDE;
        if (distance <= radius)
            result = CULLRESULT_CLIPPED;
    }
    return result;
}

cullResult_t R_LocalSphereFrustumTest(const vec3f_t& localCenter, float radius)
{
    // Only the center is transformed, so the radius must already be in world units.
    return R_SphereFrustumTest(R_LocalToWorldPoint(frontEnd.orientation, localCenter), radius);
}
