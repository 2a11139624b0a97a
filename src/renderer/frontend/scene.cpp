/*
 * Gathers entities, polygons and lights in the current frame block and turns them into a drawn
 * view. The add functions append at the counts in frontEnd.used, while frontEnd.sceneStart keeps
 * the counts at which the present scene began, so a scene is the range between the two.
 * RE_RenderScene records that range in frontEnd.view, passes the main view to R_DrawView and then
 * moves the start up to the end. Whatever belongs to a scene must be added before its render call.
 */
#include "renderer/frontend/scene.h"

#include "core/numeric.h"
#include "renderer/cvars.h"
#include "renderer/frontend/fog.h"
#include "renderer/frontend/frontend.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"
#include "renderer/resources/world.h"
#include "renderer/state.h"

void RE_ResetScene()
{
    // Nothing is erased: views recorded earlier hold spans into the same arrays, so their entries
    // have to stay where they are.
    frontEnd.sceneStart = frontEnd.used;
}

void RE_AddRefEntityToScene(const sceneEntity_t& entity)
{
    // Past the limit an entity is dropped without a message, and its reType goes unchecked.
    if (!renderer.registered || frontEnd.used.entities == MAX_SCENE_ENTITIES)
        return;
    if (entity.reType < RETYPE_MODEL || entity.reType > RETYPE_PORTAL_SURFACE)
        R_DropError("RE_AddRefEntityToScene: bad reType %i", entity.reType);
    frameBlocks.current().entities[frontEnd.used.entities++] = {entity};
}

// False when the frame has no room for it.
static bool addPolygon(rhandle_t shader, std::span<const polyVertex_t> source)
{
    backEndFrameData_t& block = frameBlocks.current();
    sceneCounts_t& used = frontEnd.used;
    // The size is compared with the room left. With 100 places and 97 used, a triangle fits and a
    // quad does not.
    if (used.polys == block.polys.size() || source.size() > block.polyVerts.size() - used.polyVerts)
        return false;

    const std::span<polyVertex_t> verts = block.polyVerts.subspan(used.polyVerts, source.size());
    used.polyVerts += verts.size();
    std::ranges::copy(source, verts.begin());
    if (glDriverConfig.cardKind == GLCARD_RAGEPRO)
        verts.front().color = {255, 255, 255, 255};

    // The box starts at the first vertex, so there must be one; the caller's minimum of three sees
    // to that.
    bounds_t bounds = {verts.front().position, verts.front().position};
    for (const polyVertex_t& vertex : verts)
        Bounds_AddPoint(bounds, vertex.position);

    scenePoly_t& poly = block.polys[used.polys++];
    poly.shader = shader;
    poly.fog = R_FogForBounds(bounds);
    poly.verts = verts;
    return true;
}

void RE_AddPolyToScene(rhandle_t shader, int numVerts, const polyVertex_t* verts, int numPolys)
{
    if (!renderer.registered)
        return;
    if (shader == 0) {
        R_Warn("WARNING: RE_AddPolyToScene: NULL poly shader\n");
        return;
    }
    if (numVerts < 3)
        return;

    // The polygons lie back to back, numVerts apiece. When one does not fit, those before it stay
    // and the rest are given up.
    for (int i = 0; i < numPolys; i++, verts += numVerts) {
        if (!addPolygon(shader, {verts, static_cast<size_t>(numVerts)})) {
            R_DevPrint("WARNING: RE_AddPolyToScene: r_max_polys or r_max_polyverts reached\n");
            return;
        }
    }
}

static void addLight(const dynamicLight_t& light)
{
    // These two cards lack the blend that a dynamic light needs.
    const bool supported = glDriverConfig.cardKind != GLCARD_RIVA128 && glDriverConfig.cardKind != GLCARD_PERMEDIA2;
    if (renderer.registered && supported && light.radius > 0 && frontEnd.used.dlights < MAX_DYNAMIC_LIGHTS)
        frameBlocks.current().dlights[frontEnd.used.dlights++] = light;
}

void RE_AddDynamicLight(const vec3f_t& origin, float intensity, float r, float g, float b)
{
    addLight({.origin = origin, .color = {r, g, b}, .radius = intensity});
}

void RE_AddAdditiveDynamicLight(const vec3f_t& origin, float intensity, float r, float g, float b)
{
    addLight({.origin = origin, .color = {r, g, b}, .radius = intensity, .additive = true});
}

static viewRecord_t recordScene(const sceneView_t& view)
{
    viewRecord_t record{view};
    record.floatTime = static_cast<float>(view.time) * 0.001f;

    // A scene without the world leaves the last mask in place, so that it does not cost the next one a new visible set.
    if (view.viewFlags & VIEWFLAG_NOWORLD)
        record.areaMask = frontEnd.view.areaMask;
    // Here frontEnd.view is still the record of the scene before, so the caller must not overwrite
    // it until this returns. R_MarkVisibleLeaves takes the flag as a reason to build a new set.
    record.areaMaskChanged = record.areaMask != frontEnd.view.areaMask;

    backEndFrameData_t& block = frameBlocks.current();
    const sceneCounts_t& start = frontEnd.sceneStart;
    const sceneCounts_t& end = frontEnd.used;
    // With a start of 5 and an end of 8, the scene gets entries 5, 6 and 7.
    record.entities = std::span(block.entities).first(end.entities).subspan(start.entities);
    record.polys = block.polys.first(end.polys).subspan(start.polys);
    if (rcvars.r_dynamiclight->integer && rcvars.r_vertexLight->integer != 1)
        record.dlights = std::span(block.dlights).first(end.dlights).subspan(start.dlights);
    return record;
}

static viewParams_t mainViewParams(const sceneView_t& view)
{
    return {.viewer = {.origin = view.viewOrigin, .axis = view.viewAxis},
            .pvsOrigin = view.viewOrigin,
            .viewportX = view.x,
            .viewportY = Math_WrapSub(glDriverConfig.screenHeight, Math_WrapAdd(view.y, view.height)),
            .viewportWidth = view.width,
            .viewportHeight = view.height,
            .fovX = view.fovX,
            .fovY = view.fovY};
}

void RE_RenderScene(const sceneView_t& view)
{
    if (!renderer.registered)
        return;
    // With the cvar off, the render thread may be closing the log.
    if (rcvars.r_logFile->integer)
        GLimp_LogText("====== RE_RenderScene =====\n");
    if (rcvars.r_norefresh->integer)
        return;

    const int32_t startTime = ri.milliseconds();
    if (!worldState.map && !(view.viewFlags & VIEWFLAG_NOWORLD))
        R_DropError("R_RenderScene: NULL worldmodel");

    // R_DrawView reads both the record and the scene number from frontEnd, so they are set before
    // it runs.
    frontEnd.view = recordScene(view);
    frontEnd.frameSceneNum++;
    R_DrawView(mainViewParams(view));
    RE_ResetScene();

    // Added up rather than assigned, so that several scenes count together.
    frontEnd.msec = Math_WrapAdd(frontEnd.msec, Math_WrapSub(ri.milliseconds(), startTime));
}
