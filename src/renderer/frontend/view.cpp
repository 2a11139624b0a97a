// One view of a scene: its frustum and projection, and the way from its surfaces to a draw command.
#include "core/numeric.h"
#include "renderer/backend/gl_state.h"
#include "renderer/cvars.h"
#include "renderer/frontend/cull.h"
#include "renderer/frontend/entities.h"
#include "renderer/frontend/orientation.h"
#include "renderer/frontend/portal.h"
#include "renderer/frontend/sort.h"
#include "renderer/frontend/world_surfaces.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"
#include "renderer/render_thread.h"
#include "renderer/state.h"

static constexpr float FAR_DISTANCE_WITHOUT_WORLD = 2048;

static double halfAngleInRadians(float degrees)
{
    return double{degrees} * MATH_PI / 360;
}

// The two planes that bound the view along one of its axes.
static void buildFrustumPair(std::span<clipPlane_t, 2> planes, const orientation_t& viewer, int axis, float fov)
{
    const vec3f_t forward = viewer.axis[0] * static_cast<float>(std::sin(halfAngleInRadians(fov)));
    const vec3f_t across = viewer.axis[axis] * static_cast<float>(std::cos(halfAngleInRadians(fov)));
    planes[0].normal = forward + across;
    planes[1].normal = forward - across;
    for (clipPlane_t& plane : planes) {
        plane.dist = Vec3_Dot(viewer.origin, plane.normal);
        plane.type = PLANE_NON_AXIAL;
        Plane_SetSignBits(plane);
    }
}

static void R_BuildFrustum(viewParams_t& params)
{
    buildFrustumPair(std::span(params.frustum).first<2>(), params.viewer, 1, params.fovX);
    buildFrustumPair(std::span(params.frustum).last<2>(), params.viewer, 2, params.fovY);
}

// Just far enough for every leaf that the view reaches.
static float farDistance(const viewParams_t& params)
{
    if (!frontEnd.viewHasWorld())
        return FAR_DISTANCE_WITHOUT_WORLD;

    float farthest = 0;
    for (int i = 0; i < 8; i++)
        farthest = std::max(farthest, Vec3_LengthSquared(R_BoxCorner(params.visBounds, i) - params.viewer.origin));
    return std::sqrt(farthest);
}

static void R_BuildProjection(viewParams_t& params)
{
    const float zNear = rcvars.r_znear->value;
    const float zFar = params.zFar = farDistance(params);
    const auto halfExtent = [zNear](float fov) {
        return static_cast<float>(zNear * std::tan(halfAngleInRadians(fov)));
    };

    params.projection = {};
    params.projection[0] = zNear / halfExtent(params.fovX);
    params.projection[5] = zNear / halfExtent(params.fovY);
    params.projection[10] = -(zFar + zNear) / (zFar - zNear);
    params.projection[11] = -1;
    params.projection[14] = -2 * zFar * zNear / (zFar - zNear);
}

static void R_PushPolygonSurfaces()
{
    frontEnd.entityNumber = WORLD_ENTITY_NUMBER;
    for (const scenePoly_t& poly : frontEnd.view.polys)
        R_PushDrawSurf(poly, R_GetShaderByHandle(poly.shader), poly.fog, false);
}

// Portal shaders sort first. Only one portal is looked through.
static bool drawFirstPortalView(std::span<const drawSurfEntry_t> sorted)
{
    for (const drawSurfEntry_t& entry : sorted) {
        const shaderRecord_t& shader = *shaderRegistry.sorted[R_SplitSortKey(entry.key).sortedShader];
        if (shader.sort > SORT_PORTAL)
            break;
        if (shader.sort == SORT_BAD)
            R_DropError("Shader '%s'with sort == SS_BAD", shader.name);
        if (R_ViewThroughPortal(entry))
            return true;
    }
    return false;
}

// A view without surfaces is queued too: it still clears its part of the screen.
static void R_SortAndQueueSurfaces(std::span<drawSurfEntry_t> surfaces)
{
    R_SortDrawSurfaces(surfaces);
    if (drawFirstPortalView(surfaces) && rcvars.r_portalOnly->integer)
        return;
    R_QueueDrawSurfaces(surfaces);
}

static void R_DrawDebugPolygon(int color, std::span<const vec3f_t> points)
{
    const auto drawPolygon = [points] {
        vkglBegin(GL_POLYGON);
        for (const vec3f_t& point : points)
            vkglVertex3fv(&point.x);
        vkglEnd();
    };
    constexpr glStateBits ADDITIVE = GLSTATE_DEPTHMASK | GLSTATE_SRC_ONE | GLSTATE_DST_ONE;

    GL_State(ADDITIVE);
    vkglColor3f(color & 1 ? 1 : 0, color & 2 ? 1 : 0, color & 4 ? 1 : 0);
    drawPolygon();

    // The outline shows through everything.
    GL_State(ADDITIVE | GLSTATE_LINES);
    vkglDepthRange(0, 0);
    vkglColor3f(1, 1, 1);
    drawPolygon();
    vkglDepthRange(0, 1);
}

// Drawn straight over the view, whose matrices are still in place once its command has run.
static void drawCollisionDebug()
{
    R_WaitRenderThreadIdle();
    GL_Bind(imageRegistry.whiteImage);
    GL_SetCullMode(CULL_FRONT);
    ri.drawCollisionDebug(R_DrawDebugPolygon);
}

void R_DrawView(const viewParams_t& params)
{
    if (params.viewportWidth <= 0 || params.viewportHeight <= 0)
        return;

    frontEnd.viewCount = Math_WrapAdd(frontEnd.viewCount, 1);
    viewParams_t& current = frontEnd.params = params;
    current.frameSceneNum = frontEnd.frameSceneNum;
    current.frameCount = renderer.frameCount;
    current.world = frontEnd.orientation = R_ViewerOrientation(current.viewer);
    R_BuildFrustum(current);

    // The projection needs the bounds of the visible world, and the models need the projection to choose their detail.
    const size_t first = frontEnd.used.drawSurfs;
    R_CollectWorldSurfaces();
    R_PushPolygonSurfaces();
    R_BuildProjection(current);
    R_AddEntitySurfaces();
    R_SortAndQueueSurfaces(std::span(frameBlocks.current().drawSurfs).subspan(first, frontEnd.used.drawSurfs - first));

    if (rcvars.r_debugSurface->integer)
        drawCollisionDebug();
}
