/*
 * Walks the world tree, drops what is out of view and pushes the remaining surfaces with their
 * dynamic lights. R_CollectWorldSurfaces first has the visible leaves marked, then descends from
 * the root with a set of frustum planes and a mask of lights, both of which can only shrink on the
 * way down. The leaves reached widen the view's visBounds, from which the far plane is set
 * afterwards. Brush models bypass the tree but share the step that culls and pushes a surface.
 * That step relies on frontEnd.viewCount changing with each view.
 */
#include "renderer/frontend/world_surfaces.h"

#include "renderer/cvars.h"
#include "renderer/frontend/cull.h"
#include "renderer/frontend/orientation.h"
#include "renderer/frontend/visibility.h"

#include <bit>

// A face is kept until the eye is this far on its hidden side: rounding and deforms may still show it.
static constexpr float FACE_CULL_MARGIN = 8;

// Bit i stands for plane i of the view's frustum, which has four.
static constexpr unsigned ALL_FRUSTUM_PLANES = 0xF;

// Bit i stands for the scene's dynamic light i.
using lightMask_t = uint32_t;

static lightMask_t allLights()
{
    // Three lights give binary 111. The shift is done in 64 bits so that 32 lights still give a
    // full mask, where a 32-bit shift by 32 would be undefined.
    return static_cast<lightMask_t>((uint64_t{1} << frontEnd.view.dlights.size()) - 1);
}

template <typename Test>
static lightMask_t keepLights(lightMask_t mask, Test reaches)
{
    // Clearing the lowest set bit of rest moves on to the next light. The loop runs on a copy, so
    // bits can be taken out of mask meanwhile.
    for (lightMask_t rest = mask; rest; rest &= rest - 1) {
        const int index = std::countr_zero(rest);
        if (!reaches(frontEnd.view.dlights[index]))
            mask &= ~(1u << index);
    }
    return mask;
}

static bool lightReachesBox(const vec3f_t& origin, float radius, const bounds_t& box)
{
    // The light counts as a cube here, so one near a corner of the box may be kept although its
    // sphere falls short. The error only ever keeps a light too many.
    return Bounds_Overlap(Bounds_Widened({origin, origin}, radius), box);
}

static lightMask_t countIfUnlit(lightMask_t mask)
{
    frontEnd.counters.dlightSurfacesCulled += mask == 0;
    return mask;
}

static lightMask_t R_DlightFaceBits(lightMask_t mask, const faceSurface_t& face)
{
    return countIfUnlit(keepLights(mask, [&](const dynamicLight_t& light) {
        // The distance is to the endless plane, so a light far to the side of the face is kept as
        // well.
        return std::abs(Plane_Distance(face.plane, light.origin)) <= light.radius;
    }));
}

static lightMask_t R_DlightGridBits(lightMask_t mask, const gridSurface_t& grid)
{
    return countIfUnlit(keepLights(mask, [&](const dynamicLight_t& light) {
        return lightReachesBox(light.origin, light.radius, grid.meshBounds);
    }));
}

static bool takesLights(const surface_t& surface)
{
    return surface.kind == SURF_FACE || surface.kind == SURF_GRID || surface.kind == SURF_TRIANGLES;
}

static void storeLights(surface_t& surface, lightMask_t mask)
{
    // The cast holds only for the kinds that takesLights accepts, so callers check that first.
    // Each frame block has its own slot, and writing this one leaves the others as they were.
    static_cast<litSurface_t&>(surface).dlightBits[frameBlocks.index] = mask;
}

// Narrows the mask to the surface and stores it there.
static lightMask_t R_DlightSurfaceBits(lightMask_t mask, surface_t& surface)
{
    // Triangle surfaces pass this test but are not narrowed below; they store the mask as it came.
    if (!takesLights(surface))
        return 0;
    if (surface.kind == SURF_FACE)
        mask = R_DlightFaceBits(mask, static_cast<faceSurface_t&>(surface));
    else if (surface.kind == SURF_GRID)
        mask = R_DlightGridBits(mask, static_cast<gridSurface_t&>(surface));

    storeLights(surface, mask);
    frontEnd.counters.dlightSurfaces += mask != 0;
    return mask;
}

static bool R_CullGridSurface(const gridSurface_t& grid)
{
    if (rcvars.r_nocurves->integer)
        return true;

    cullCounters_t& counters = frontEnd.counters.gridCulls;
    // Outside the world entity the sphere is in the model's own space and needs the local test.
    cullResult_t result = frontEnd.entityNumber == WORLD_ENTITY_NUMBER
                              ? R_SphereFrustumTest(grid.lodOrigin, grid.lodRadius)
                              : R_LocalSphereFrustumTest(grid.lodOrigin, grid.lodRadius);
    counters.sphere[result]++;
    // The sphere settles most clear cases cheaply; the box is tried only when the sphere crosses
    // the frustum's edge.
    if (result == CULLRESULT_CLIPPED) {
        result = R_BoxFrustumTest(grid.meshBounds);
        counters.box[result]++;
    }
    return result == CULLRESULT_OUTSIDE;
}

static bool cullFace(const faceSurface_t& face, cullType_t cullType)
{
    if (cullType == CULL_TWOSIDED || !rcvars.r_facePlaneCull->integer)
        return false;
    const float eye = Vec3_Dot(frontEnd.orientation.viewOrigin, face.plane.normal);
    // For a plane at distance 100, CULL_FRONT drops the face once the eye is below 92, and the
    // other one-sided type once it is above 108.
    return cullType == CULL_FRONT ? eye < face.plane.dist - FACE_CULL_MARGIN : eye > face.plane.dist + FACE_CULL_MARGIN;
}

static bool R_CullWorldSurface(const surface_t& surface, const shaderRecord_t& shader)
{
    if (rcvars.r_nocull->integer)
        return false;
    switch (surface.kind) {
    case SURF_FACE: return cullFace(static_cast<const faceSurface_t&>(surface), shader.cullType);
    case SURF_GRID: return R_CullGridSurface(static_cast<const gridSurface_t&>(surface));
    case SURF_TRIANGLES:
        return R_BoxFrustumTest(static_cast<const triSurface_t&>(surface).bounds) == CULLRESULT_OUTSIDE;
    default: return false;
    }
}

// A surface that lies in several leaves is dealt with in the first.
static void R_PushWorldSurface(worldSurface_t& surface, lightMask_t lights)
{
    if (surface.viewCount == frontEnd.viewCount)
        return;
    // Stamped before the cull, so that a rejected surface is not tested again from another leaf.
    surface.viewCount = frontEnd.viewCount;
    if (R_CullWorldSurface(*surface.data, *surface.shader))
        return;

    // Without lights the stored mask is not rewritten, so a surface pushed as unlit may still
    // carry an old one.
    const bool lit = lights && R_DlightSurfaceBits(lights, *surface.data);
    R_PushDrawSurf(*surface.data, *surface.shader, surface.fogIndex, lit);
}

// False when the box is outside. A plane that it lies wholly in front of leaves the set: nothing below can cross it.
static bool clipToFrustum(const bounds_t& box, unsigned& planes)
{
    // An empty set lets every box through, which is how r_nocull switches this test off.
    for (unsigned rest = planes; rest; rest &= rest - 1) {
        const int index = std::countr_zero(rest);
        const int side = Plane_BoxSide(box, frontEnd.params.frustum[index]);
        if (side == BOX_BEHIND)
            return false;
        if (side == BOX_IN_FRONT)
            planes &= ~(1u << index);
    }
    return true;
}

static void pushLeaf(const worldNode_t& leaf, lightMask_t lights)
{
    frontEnd.counters.leaves++;
    // These bounds must be complete before R_BuildProjection runs, since it measures the far
    // distance to their corners.
    Bounds_AddPoint(frontEnd.params.visBounds, leaf.bounds.mins);
    Bounds_AddPoint(frontEnd.params.visBounds, leaf.bounds.maxs);
    for (worldSurface_t* const surface : leaf.surfaces)
        R_PushWorldSurface(*surface, lights);
}

// Recurses into the front child and loops on to the back one. planes is this call's own copy, so a
// plane dropped for a node stays dropped below it but not for its siblings.
static void R_WalkWorldNode(const worldNode_t* node, unsigned planes, lightMask_t lights)
{
    while (node->visFrame == frontEnd.visCount && clipToFrustum(node->bounds, planes)) {
        if (node->isLeaf())
            return pushLeaf(*node, lights);

        const clipPlane_t& plane = *node->plane;
        // A light goes to both sides when its sphere crosses the plane. With a radius of 200, a
        // light 50 in front reaches both children and one 300 in front only the first.
        const lightMask_t frontLights = keepLights(
            lights, [&](const dynamicLight_t& light) { return Plane_Distance(plane, light.origin) > -light.radius; });
        R_WalkWorldNode(node->children[0], planes, frontLights);

        lights = keepLights(
            lights, [&](const dynamicLight_t& light) { return Plane_Distance(plane, light.origin) < light.radius; });
        node = node->children[1];
    }
}

void R_CollectWorldSurfaces()
{
    if (!rcvars.r_drawworld->integer || !frontEnd.viewHasWorld())
        return;

    frontEnd.entityNumber = WORLD_ENTITY_NUMBER;
    R_MarkVisibleLeaves();
    // The walk only adds points, so the bounds have to start empty for each view.
    Bounds_Reset(frontEnd.params.visBounds);
    R_WalkWorldNode(&worldState.map->nodes.front(), rcvars.r_nocull->integer ? 0 : ALL_FRUSTUM_PLANES, allLights());
}

static void R_DlightBrushModel(frameEntity_t& entity, const brushModel_t& model)
{
    // The model's bounds are in its own space, so the lights are brought there before the test,
    // which then reads light.transformed.
    R_DlightsToLocal(frontEnd.view.dlights, frontEnd.orientation);
    const lightMask_t lights = keepLights(allLights(), [&](const dynamicLight_t& light) {
        return lightReachesBox(light.transformed, light.radius, model.bounds);
    });

    entity.needsDlights = lights != 0;
    for (const worldSurface_t& surface : model.surfaces)
        if (takesLights(*surface.data))
            storeLights(*surface.data, lights);
}

void R_CollectBrushModelSurfaces(frameEntity_t& entity, const brushModel_t& model)
{
    // Tested before any light work, so a model out of view costs no more than this; its
    // needsDlights is then left untouched.
    if (R_BoxFrustumTest(model.bounds) == CULLRESULT_OUTSIDE)
        return;
    R_DlightBrushModel(entity, model);

    // The flag serves as the mask, so a lit model is left with the scene's first light alone. Maps are made to that.
    for (worldSurface_t& surface : model.surfaces)
        R_PushWorldSurface(surface, entity.needsDlights);
}
