#include "renderer/frontend/portal.h"

#include "renderer/backend/backend.h"
#include "renderer/backend/tess.h"
#include "renderer/cvars.h"
#include "renderer/frontend/frontend.h"
#include "renderer/frontend/orientation.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"
#include "renderer/resources/world.h"

#include <utility>

// How far from a surface's plane its portal entity may lie.
static constexpr float PORTAL_ENTITY_REACH = 64;

namespace {

struct portal_t {
    clipPlane_t plane; // of the surface, in the world
    const sceneEntity_t* entity;
};

// What lies in some place before the surface is seen as from the same place before the camera.
struct portalFrames_t {
    orientation_t surface, camera;
};

} // namespace

static bool R_PortalIsMirror(const portal_t& portal)
{
    return portal.entity->origin == portal.entity->prevOrigin;
}

static clipPlane_t R_SurfacePlane(const surface_t& surface)
{
    std::optional<clipPlane_t> plane;
    if (surface.kind == SURF_FACE) {
        plane = static_cast<const faceSurface_t&>(surface).plane;
    } else if (surface.kind == SURF_TRIANGLES) {
        const auto& soup = static_cast<const triSurface_t&>(surface);
        const auto corner = [&](int i) { return soup.verts[soup.indexes[i]].position; };
        if (!soup.indexes.empty())
            plane = Plane_FromTriangle(corner(0), corner(1), corner(2));
    } else if (surface.kind == SURF_POLY) {
        const auto verts = static_cast<const scenePoly_t&>(surface).verts;
        plane = Plane_FromTriangle(verts[0].position, verts[1].position, verts[2].position);
    }
    return plane.value_or(clipPlane_t{.normal = {1, 0, 0}});
}

// Null for the world.
static const frameEntity_t* ownerOf(const drawSurfEntry_t& entry)
{
    const int number = R_SplitSortKey(entry.key).entityNumber;
    return number == WORLD_ENTITY_NUMBER ? nullptr : &frontEnd.view.entities[number];
}

static std::optional<portal_t> findPortal(const drawSurfEntry_t& entry)
{
    // The portal entity is matched with the plane moved but not turned, so it stays put while its surface rotates.
    clipPlane_t unturned = R_SurfacePlane(*entry.surface);
    clipPlane_t plane = unturned;
    if (const frameEntity_t* const owner = ownerOf(entry)) {
        const orientation_t space = R_EntityOrientation(*owner, frontEnd.params);
        plane.normal = R_LocalToWorldDir(space, unturned.normal);
        plane.dist += Vec3_Dot(space.origin, plane.normal);
        unturned.dist += Vec3_Dot(space.origin, unturned.normal);
    }

    for (const sceneEntity_t& entity : frontEnd.view.entities)
        if (entity.reType == RETYPE_PORTAL_SURFACE &&
            std::abs(Plane_Distance(unturned, entity.origin)) <= PORTAL_ENTITY_REACH)
            return portal_t{plane, &entity};
    return std::nullopt;
}

// In degrees: a steady spin, a slight sway about a fixed angle, or the fixed angle alone.
static std::optional<float> cameraRoll(const sceneEntity_t& entity)
{
    const auto time = static_cast<float>(frontEnd.view.time);
    const auto fixedAngle = static_cast<float>(entity.skinIndex);
    if (entity.prevFrame == 0)
        return entity.skinIndex ? std::optional(fixedAngle) : std::nullopt;
    if (entity.frame)
        return static_cast<float>(entity.frame) * time / 1000;
    return std::sin(time * 0.003f) * 4 + fixedAngle;
}

static portalFrames_t R_PortalOrientations(const portal_t& portal)
{
    const vec3f_t& normal = portal.plane.normal;
    const sceneEntity_t& entity = *portal.entity;
    const vec3f_t up = Vec3_Perpendicular(normal);
    orientation_t surface{.axis = {normal, Vec3_Cross(up, normal), up}};

    if (R_PortalIsMirror(portal)) {
        surface.origin = normal * portal.plane.dist;
        orientation_t camera = surface;
        camera.axis[0] = -normal;
        return {surface, camera};
    }

    surface.origin = entity.origin - normal * Plane_Distance(portal.plane, entity.origin);
    orientation_t camera{.origin = entity.prevOrigin, .axis = {-entity.axes[0], -entity.axes[1], entity.axes[2]}};
    if (const auto roll = cameraRoll(entity)) {
        camera.axis[1] = Vec3_RotateAroundAxis(camera.axis[0], camera.axis[1], *roll);
        camera.axis[2] = Vec3_Cross(camera.axis[0], camera.axis[1]);
    }
    return {surface, camera};
}

static vec3f_t R_ReflectVector(const vec3f_t& direction, const portalFrames_t& frames)
{
    return R_LocalToWorldDir(frames.camera, Vec3_MulMatrix(direction, frames.surface.axis));
}

static vec3f_t R_ReflectPoint(const vec3f_t& point, const portalFrames_t& frames)
{
    return R_ReflectVector(point - frames.surface.origin, frames) + frames.camera.origin;
}

// The tessellators read the back end's entity and view, so those are lent ours for the moment.
static void tessellate(const drawSurfEntry_t& entry, const shaderRecord_t& shader)
{
    const frameEntity_t* const owner = ownerOf(entry);
    const auto entity = std::exchange(backEnd.currentEntity, owner ? owner : &backEnd.worldEntity);
    const auto params = std::exchange(backEnd.params, frontEnd.params);
    const auto orientation = std::exchange(backEnd.orientation, frontEnd.params.world);

    RB_BeginSurface(shader, R_SplitSortKey(entry.key).fog);
    if (!owner || owner->reType != RETYPE_BEAM) // a beam has no triangles: it would be drawn on the spot
        RB_TessSurface(*entry.surface);

    backEnd.currentEntity = entity;
    backEnd.params = params;
    backEnd.orientation = orientation;
}

// True also when there are no vertexes.
static bool allVertexesBeyondOneSide()
{
    const viewParams_t& params = frontEnd.params;
    unsigned commonSides = ~0u;
    for (const paddedVec3_t& position : std::span(tess.xyz).first(tess.numVertexes)) {
        const auto clip = R_ModelToClip(position.v, params.world.modelMatrix, params.projection);
        unsigned sides = 0;
        for (int axis = 0; axis < 3; axis++)
            sides |= (clip[axis] >= clip[3] ? 1u : clip[axis] <= -clip[3] ? 2u : 0u) << 2 * axis;
        commonSides &= sides;
    }
    return commonSides != 0;
}

// Judging each triangle by its first vertex: the squared distance to the nearest, or none when all face away.
static std::optional<float> nearestTriangleIfAnyFaces(const surface_t& surface)
{
    float nearest = 1e8f;
    bool anyFaces = false;
    for (int i = 0; i < tess.numIndexes; i += 3) {
        const uint32_t vertex = tess.indexes[i];
        const vec3f_t fromEye = tess.xyz[vertex].v - frontEnd.params.viewer.origin;
        // Scene polygons are tessellated without normals.
        const vec3f_t normal = surface.kind == SURF_POLY ? R_SurfacePlane(surface).normal : tess.normal[vertex].v;
        nearest = std::min(nearest, Vec3_LengthSquared(fromEye));
        anyFaces |= Vec3_Dot(normal, fromEye) < 0;
    }
    return anyFaces ? std::optional(nearest) : std::nullopt;
}

// A surface that fills the tessellation buffer is drawn piece by piece as it is tessellated, which only a list may do.
static bool mayNeedSeveralBatches(const drawSurfEntry_t& entry)
{
    if (entry.surface->kind == SURF_ENTITY)
        return ownerOf(entry)->reType == RETYPE_RAIL_RINGS;
    if (entry.surface->kind != SURF_GRID)
        return false;
    const auto& grid = static_cast<const gridSurface_t&>(*entry.surface);
    return (grid.height + 1) * grid.width > SHADER_MAX_VERTEXES;
}

// Saves drawing a second view that would not be seen. A portal turns opaque beyond its range; a mirror has none.
static bool R_PortalOffscreen(const drawSurfEntry_t& entry, const portal_t& portal)
{
    // The tessellation buffer belongs to the render thread while there is one.
    if (glDriverConfig.renderThreadActive || mayNeedSeveralBatches(entry))
        return false;

    const shaderRecord_t& shader = *shaderRegistry.sorted[R_SplitSortKey(entry.key).sortedShader];
    tessellate(entry, shader);
    const auto nearest = allVertexesBeyondOneSide() ? std::nullopt : nearestTriangleIfAnyFaces(*entry.surface);
    RB_DiscardSurface();

    const float range = shader.drawn().portalRange;
    return !nearest || (!R_PortalIsMirror(portal) && *nearest > range * range);
}

static viewParams_t paramsThrough(const portal_t& portal, const viewParams_t& outer)
{
    const portalFrames_t frames = R_PortalOrientations(portal);
    viewParams_t params = outer;
    params.isPortal = true;
    params.isMirror = R_PortalIsMirror(portal);
    params.pvsOrigin = portal.entity->prevOrigin;
    params.portalPlane.normal = -frames.camera.axis[0];
    params.portalPlane.dist = Vec3_Dot(frames.camera.origin, params.portalPlane.normal);
    params.viewer.origin = R_ReflectPoint(outer.viewer.origin, frames);
    for (vec3f_t& axis : params.viewer.axis)
        axis = R_ReflectVector(axis, frames);
    return params;
}

bool R_ViewThroughPortal(const drawSurfEntry_t& entry)
{
    if (frontEnd.params.isPortal) {
        R_DevPrint("WARNING: recursive mirror/portal found\n");
        return false;
    }
    if (rcvars.r_noportals->integer || rcvars.r_fastsky->integer == 1)
        return false;

    const std::optional<portal_t> portal = findPortal(entry);
    if (!portal || R_PortalOffscreen(entry, *portal))
        return false;

    const viewParams_t outer = frontEnd.params;
    R_DrawView(paramsThrough(*portal, outer));
    frontEnd.params = outer;
    return true;
}
