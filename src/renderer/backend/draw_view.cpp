/*
 * Draws one view from a list of surfaces and their sort keys. RB_BeginView prepares the window,
 * the buffers and the clip plane; then RB_DrawSurfaceList adds surface after surface to the batch
 * in tess, and changeKey ends that batch only where the new key cannot share it. What has to last
 * from one surface to the next is kept in surfaceWalk_t, while the entity, orientation and time in
 * use are put in backEnd for the code that shades the batch. After the walk the world's matrix and
 * the full depth range come back before shadows and flares.
 */
#include "renderer/backend/draw_view.h"

#include "renderer/backend/backend.h"
#include "renderer/backend/gl_state.h"
#include "renderer/backend/shadows.h"
#include "renderer/backend/tess.h"
#include "renderer/frontend/orientation.h"
#include "renderer/gl_device.h"

#include <utility>

// Keeps a weapon held in view from poking into walls.
static constexpr double DEPTHHACK_RANGE = 0.3;

namespace {

// The -1 values match no real shader or entity, so the first surface begins a batch and enters its
// entity. viewTime keeps the view's own time, because enterEntity overwrites the one in backEnd.
struct surfaceWalk_t {
    float viewTime;
    sortKeyParts_t key = {.sortedShader = -1, .entityNumber = -1}; // of the last surface
    bool depthNarrowed = false;
};

} // namespace

// With r_finish 0 the frame counts as finished, so that the swap does not wait either.
static void finishEarlierFrames()
{
    const int mode = backEnd.settings.r_finish;
    // A frame may hold several views, and finishCalled limits mode 1 to one wait for all of them.
    // Modes other than 0 and 1 leave the flag alone.
    if (mode == 1 && !glState.finishCalled)
        vkglFinish();
    if (mode == 0 || mode == 1)
        glState.finishCalled = true;
}

static void setViewport(const viewParams_t& params)
{
    vkglMatrixMode(GL_PROJECTION);
    vkglLoadMatrixf(params.projection.data());
    // Modelview stays selected, as clipToPortal and enterEntity load their matrices without
    // choosing a mode.
    vkglMatrixMode(GL_MODELVIEW);
    vkglViewport(params.viewportX, params.viewportY, params.viewportWidth, params.viewportHeight);
    // A clear ignores the viewport but obeys the scissor, so this keeps clearBuffers from wiping
    // the window outside the view.
    vkglScissor(params.viewportX, params.viewportY, params.viewportWidth, params.viewportHeight);
}

static void clearBuffers()
{
    const backEndSettings_t& settings = backEnd.settings;
    GL_State(GLSTATE_DEPTHMASK); // a clear obeys the mask

    GLbitfield buffers = GL_DEPTH_BUFFER_BIT;
    if (settings.r_measureOverdraw || settings.cg_shadows == SHADOWS_STENCIL)
        buffers |= GL_STENCIL_BUFFER_BIT;
    // A view with VIEWFLAG_NOWORLD is drawn over the colours already there, so they must survive.
    if (settings.r_fastsky && !(backEnd.view.viewFlags & VIEWFLAG_NOWORLD)) {
        buffers |= GL_COLOR_BUFFER_BIT;
        vkglClearColor(0, 0, 0, 1);
    }
    vkglClear(buffers);
}

static void drawHyperspace()
{
    // The low eight bits of the time make a ramp from black to white that restarts every 256 ms:
    // at 1000 ms, 232 / 255 gives about 0.91.
    const float grey = static_cast<float>(backEnd.view.time & 255) / 255;
    vkglClearColor(grey, grey, grey, 1);
    vkglClear(GL_COLOR_BUFFER_BIT);
}

// GL takes the plane through the current matrix, so it is given along the viewer's own axes.
static void clipToPortal(const viewParams_t& params)
{
    const vec3f_t normal = Vec3_MulMatrix(params.portalPlane.normal, params.viewer.axis);
    const GLdouble plane[] = {normal.x, normal.y, normal.z, Plane_Distance(params.portalPlane, params.viewer.origin)};
    // OpenGL transforms the plane once, with the matrix loaded at this moment, so the entity
    // matrices loaded later do not move it.
    vkglLoadMatrixf(AXIS_FLIP_MATRIX.data());
    vkglClipPlane(GL_CLIP_PLANE0, plane);
    vkglEnable(GL_CLIP_PLANE0);
}

static void RB_BeginView()
{
    finishEarlierFrames();
    backEnd.in2D = false;
    setViewport(backEnd.params);
    clearBuffers();

    backEnd.isHyperspace = backEnd.view.viewFlags & VIEWFLAG_HYPERSPACE;
    if (backEnd.isHyperspace) {
        drawHyperspace();
        return;
    }

    glState.faceCulling = CULL_UNKNOWN; // a mirror gives the same modes another meaning
    backEnd.skyDrawn = false;
    if (backEnd.params.isPortal)
        clipToPortal(backEnd.params);
    else
        vkglDisable(GL_CLIP_PLANE0);
}

static void narrowDepth(surfaceWalk_t& walk, bool narrow)
{
    // Squeezes the depth of the entity into the nearest part of the range: a point at 0.9 lands at
    // 0.27, in front of a wall at 0.5. OpenGL is called only when the setting changes.
    if (std::exchange(walk.depthNarrowed, narrow) != narrow)
        vkglDepthRange(0, narrow ? DEPTHHACK_RANGE : 1);
}

static void enterEntity(surfaceWalk_t& walk, int number)
{
    const bool isWorld = number == WORLD_ENTITY_NUMBER;
    const frameEntity_t& entity = isWorld ? backEnd.worldEntity : backEnd.view.entities[number];
    backEnd.currentEntity = &entity;
    backEnd.orientation = isWorld ? backEnd.params.world : R_EntityOrientation(entity, backEnd.params);
    // Counts from the walk's saved time; taking it from floatTime would add up the offsets of the
    // entities before. At view time 12.5 an entity that started at 12 gets 0.5.
    backEnd.view.floatTime = walk.viewTime - entity.shaderStartTime;
    // changeKey may have begun the batch just before, while the previous entity's time was still
    // set.
    RB_UpdateShaderTime();

    if (isWorld || entity.needsDlights)
        R_DlightsToLocal(backEnd.view.dlights, backEnd.orientation);
    vkglLoadMatrixf(backEnd.orientation.modelMatrix.data());
    narrowDepth(walk, entity.fxFlags & FX_DEPTHHACK);
}

// The old batch is drawn before the entity changes under it.
static void changeKey(surfaceWalk_t& walk, const sortKeyParts_t& key)
{
    const shaderRecord_t& shader = *shaderRegistry.sorted[key.sortedShader];
    const sortKeyParts_t last = std::exchange(walk.key, key);
    const bool entityChanged = key.entityNumber != last.entityNumber;

    // A new entity alone does not end the batch if the shader is mergable, so many small entities
    // can share one draw. The entity is still entered below, since its surfaces need its time and
    // orientation.
    if (key.sortedShader != last.sortedShader || key.fog != last.fog || key.lit != last.lit ||
        (entityChanged && !shader.entityMergable)) {
        RB_EndSurface();
        RB_BeginSurface(shader, key.fog);
    }
    if (entityChanged)
        enterEntity(walk, key.entityNumber);
}

void RB_DrawSurfaceList(std::span<const drawSurfEntry_t> surfaces)
{
    RB_BeginView();
    backEnd.counters.surfaces += static_cast<int>(surfaces.size());
    backEnd.currentEntity = &backEnd.worldEntity;
    if (backEnd.isHyperspace)
        return;

    surfaceWalk_t walk{.viewTime = backEnd.view.floatTime};
    uint32_t lastKey = UINT32_MAX; // no surface has it
    for (const auto& [key, surface] : surfaces) {
        // Comparing the packed key first means it is split only where a run of equal keys ends.
        if (std::exchange(lastKey, key) != key)
            changeKey(walk, R_SplitSortKey(key));
        RB_TessSurface(*surface);
    }
    backEnd.view.floatTime = walk.viewTime;
    // The loop ends a batch only when a later key differs, so the last one is still open here.
    RB_EndSurface();

    // The matrix and depth range of the last entity may still be set, and what follows is not part
    // of that entity.
    vkglLoadMatrixf(backEnd.params.world.modelMatrix.data());
    narrowDepth(walk, false);
    RB_StencilShadowFinish();
    RB_DrawFlares();
}
