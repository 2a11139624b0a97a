/*
 * Turns an entity with an MD3 or MD4 model into draw surfaces for the current view. The MD3 path
 * corrects the frame numbers first, because the choice of detail, the culling and the fog lookup
 * all read frames by them. Lighting, fog and shaders wait until culling has let the entity
 * through. The MD4 path goes from the frame check straight to its surfaces, with no culling,
 * lighting or fog.
 */
#include "renderer/frontend/mesh_surfaces.h"

#include "renderer/cvars.h"
#include "renderer/frontend/cull.h"
#include "renderer/frontend/fog.h"
#include "renderer/frontend/light.h"
#include "renderer/imports.h"
#include "renderer/resources/skin.h"
#include "renderer/wave_tables.h"

static constexpr float MAX_LOD_SCALE = 20;

static void checkFrames(sceneEntity_t& entity, int numFrames, const char* modelName)
{
    if (entity.fxFlags & FX_WRAP_FRAMES) {
        // With 10 frames, 12 becomes 2. A negative number stays negative under % and is caught by
        // the check below.
        entity.frame %= numFrames;
        entity.prevFrame %= numFrames;
    }
    const auto exists = [numFrames](int frame) { return frame >= 0 && frame < numFrames; };
    if (!exists(entity.frame) || !exists(entity.prevFrame)) {
        R_DevPrint("R_AddMD3Surfaces: no such frame %d to %d for '%s'\n", entity.prevFrame, entity.frame, modelName);
        // One bad number resets both, so a valid frame is never paired with a substitute.
        entity.frame = entity.prevFrame = 0;
    }
}

// As a share of half the view's height, at most 1; 0 for a point that is not ahead of the viewer.
static float R_ProjectedRadius(float radius, const vec3f_t& point)
{
    const orientation_t& viewer = frontEnd.params.viewer;
    // Distance along the view direction, not in a straight line.
    const float distance = Vec3_Dot(viewer.axis[0], point) - Vec3_Dot(viewer.axis[0], viewer.origin);
    if (distance <= 0)
        return 0;

    const matrix4_t& m = frontEnd.params.projection;
    // Projects a point that lies the radius above the view axis at this distance, working out only
    // the y and w rows. Where w comes to the distance and m[5] is 1, a radius of 50 at distance
    // 200 gives 0.25.
    const float y = std::abs(radius) * m[5] - distance * m[9] + m[13];
    const float w = std::abs(radius) * m[7] - distance * m[11] + m[15];
    return std::min(y / w, 1.0f);
}

static int R_MD3LodForEntity(const sceneEntity_t& entity, const modelRecord_t& model)
{
    if (model.numLods < 2)
        return 0;

    // Always measured on level 0, so the choice does not depend on which level was used before.
    const float size = R_ProjectedRadius(Bounds_Radius(model.md3[0]->frameOf(entity.frame).bounds), entity.origin);
    // A large or near model gets a low level. Size 0.05 with a scale of 5 leaves 0.75, which for 3
    // levels is 2.25 and so level 2. Size 0 means that the origin is not ahead, and selects level
    // 0 before the bias.
    const float coarseness = size == 0 ? 0 : 1 - size * std::min(rcvars.r_lodscale->value, MAX_LOD_SCALE);
    // The level is clamped before the bias, so the bias counts from a real level, and again after
    // it. The 64-bit sum cannot overflow, however large the bias.
    const auto limit = [&](int64_t lod) { return std::clamp<int64_t>(lod, 0, model.numLods - 1); };
    const int64_t lod = limit(R_RoundToInt(coarseness * static_cast<float>(model.numLods)));
    return static_cast<int>(limit(lod + rcvars.r_lodbias->integer));
}

// The spheres of the two frames decide when they can; they mean nothing under scaled axes.
static cullResult_t R_MD3CullEntity(const md3Model_t& mesh, const sceneEntity_t& entity)
{
    const md3Frame_t& newFrame = mesh.frameOf(entity.frame);
    const md3Frame_t& oldFrame = mesh.frameOf(entity.prevFrame);
    cullCounters_t& counters = frontEnd.counters.md3Culls;

    if (!entity.scaledAxes) {
        const cullResult_t sphere = R_LocalSphereFrustumTest(newFrame.localOrigin, newFrame.radius);
        // Two different frames must agree for the spheres to count. If they disagree, or agree on
        // clipped, the box around both frames decides.
        if (&oldFrame == &newFrame || sphere == R_LocalSphereFrustumTest(oldFrame.localOrigin, oldFrame.radius)) {
            counters.sphere[sphere]++;
            if (sphere != CULLRESULT_CLIPPED)
                return sphere;
        }
    }

    bounds_t both;
    for (int axis = 0; axis < 3; axis++) {
        both.mins[axis] = std::min(newFrame.bounds.mins[axis], oldFrame.bounds.mins[axis]);
        both.maxs[axis] = std::max(newFrame.bounds.maxs[axis], oldFrame.bounds.maxs[axis]);
    }
    const cullResult_t box = R_BoxFrustumTest(both);
    counters.box[box]++;
    return box;
}

static int R_MD3FogNum(const md3Model_t& mesh, const sceneEntity_t& entity)
{
    const md3Frame_t& frame = mesh.frameOf(entity.frame);
    return R_FogForSphere(entity.origin + frame.localOrigin, frame.radius);
}

static const shaderRecord_t& shaderFromSkin(const skinRecord_t& skin, const md3Surface_t& surface)
{
    for (const skinSurface_t& entry : skin.surfaces) {
        if (std::strcmp(entry.name, surface.name) != 0)
            continue;
        // The entry's shader is returned even so. Only the developer message tells of it.
        if (entry.shader->defaultShader)
            R_DevPrint("WARNING: shader %s in skin %s not found\n", entry.shader->name, skin.name);
        return *entry.shader;
    }
    R_DevPrint("WARNING: no shader for surface %s in skin %s\n", surface.name, skin.name);
    return *shaderRegistry.defaultShader;
}

static const shaderRecord_t& chooseShader(const sceneEntity_t& entity, const md3Surface_t& surface)
{
    // The entity's own shader overrides its skin, and the skin overrides the model. A skin number
    // that is 0 or out of range falls through to the model's shaders.
    if (entity.shader)
        return R_GetShaderByHandle(entity.shader);
    if (entity.skin > 0 && entity.skin < skinRegistry.count)
        return shaderFromSkin(R_GetSkinByHandle(entity.skin), surface);
    if (surface.shaders.empty())
        return *shaderRegistry.defaultShader;
    // The index wraps: 5 with 3 shaders picks number 2. A negative one counts as 0.
    return R_GetShaderByHandle(surface.shaders[std::max(entity.skinIndex, 0) % surface.shaders.size()]);
}

// What the entity's opaque surfaces are drawn with a second time, if anything.
static const shaderRecord_t* chooseShadow(const sceneEntity_t& entity, int fog)
{
    if (fog)
        return nullptr;
    const int shadows = rcvars.cg_shadows->integer;
    // The viewer's own body is left out here, so it can cast only the projected kind.
    if (shadows == SHADOWS_STENCIL && !R_IsPersonalModel(entity) && !(entity.fxFlags & (FX_NOSHADOW | FX_DEPTHHACK)))
        return shaderRegistry.shadowShader;
    if (shadows == SHADOWS_PROJECTED && entity.fxFlags & FX_SHADOW_PLANE)
        return shaderRegistry.projectionShadowShader;
    return nullptr;
}

void R_AddMD3Surfaces(frameEntity_t& entity, const modelRecord_t& model)
{
    // The frame count comes from level 0, before a level is chosen, because that choice already
    // reads a frame.
    checkFrames(entity, static_cast<int>(model.md3[0]->frames.size()), model.name);
    const md3Model_t& mesh = *model.md3[R_MD3LodForEntity(entity, model)];
    if (R_MD3CullEntity(mesh, entity) == CULLRESULT_OUTSIDE)
        return;

    // An unseen body may still cast a shadow, which needs the light's direction.
    const bool personal = R_IsPersonalModel(entity);
    // The personal body skips the lighting work when the shadow setting is below stencil.
    if (!personal || rcvars.cg_shadows->integer >= SHADOWS_STENCIL)
        R_LightEntity(frontEnd.view, entity);

    const int fog = R_MD3FogNum(mesh, entity);
    const shaderRecord_t* const shadow = chooseShadow(entity, fog);
    for (const md3Surface_t& surface : mesh.surfaces) {
        const shaderRecord_t& shader = chooseShader(entity, surface);
        // Fog 0 is right for the shadow, since chooseShadow gives none to an entity in fog.
        if (shadow && shader.sort == SORT_OPAQUE)
            R_PushDrawSurf(surface, *shadow, 0, false);
        // The personal body adds no visible surfaces, at most the shadows above.
        if (!personal)
            R_PushDrawSurf(surface, shader, fog, false);
    }
}

void R_AddMD4Surfaces(frameEntity_t& entity, const modelRecord_t& model)
{
    checkFrames(entity, model.md4->numFrames, model.name);
    for (const md4Surface_t& surface : model.md4->surfaces)
        R_PushDrawSurf(surface, R_GetShaderByHandle(surface.shader), 0, false);
}
