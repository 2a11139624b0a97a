// What the front end tells the back end about one view of a scene.
#pragma once

#include "core/plane.h"
#include "renderer/scene_types.h"
#include "renderer/surface.h"

#include <span>

// In OpenGL's column order.
using matrix4_t = std::array<float, 16>;

// From the engine's axes (x forward, y left, z up) to OpenGL's eye space.
constexpr matrix4_t AXIS_FLIP_MATRIX = {0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};

// The values of cg_shadows that concern the renderer; lower ones are drawn by the client-game module.
constexpr int SHADOWS_STENCIL = 2;
constexpr int SHADOWS_PROJECTED = 3;

// Light is on a scale of 0 to 255, and all zero for an entity that is never lit.
struct frameEntity_t : sceneEntity_t {
    bool needsDlights;
    bool lightingDone;
    vec3f_t lightDirection; // in the entity's space
    vec3f_t ambientLight;
    rgbaBytes_t ambientBytes;
    vec3f_t directedLight;
};

struct dynamicLight_t {
    vec3f_t origin;
    vec3f_t color;
    float radius;
    vec3f_t transformed; // the origin in the space of whatever is being lit
    bool additive;
};

struct scenePoly_t : surfaceOfKind_t<SURF_POLY> {
    rhandle_t shader;
    int fog;
    std::span<const polyVertex_t> verts; // three or more
};

// A scene as its module defined it, with its share of the frame block's lists.
struct viewRecord_t : sceneView_t {
    bool areaMaskChanged;
    float floatTime; // in seconds
    std::span<frameEntity_t> entities;
    std::span<dynamicLight_t> dlights; // 32 at most
    std::span<const scenePoly_t> polys;
};

struct orientation_t {
    vec3f_t origin;
    axis3_t axis;
    vec3f_t viewOrigin;    // the eye in this space
    matrix4_t modelMatrix; // from this space to eye space
};

struct viewParams_t {
    orientation_t viewer; // only its origin and axis are set
    orientation_t world;
    vec3f_t pvsOrigin;
    bool isPortal;
    bool isMirror; // triangles wind the other way
    int32_t frameSceneNum;
    int32_t frameCount;
    clipPlane_t portalPlane;                                     // what lies behind it is clipped
    int32_t viewportX, viewportY, viewportWidth, viewportHeight; // y from the bottom
    float fovX, fovY;
    matrix4_t projection;
    std::array<clipPlane_t, 4> frustum; // the sides, facing inward
    bounds_t visBounds;                 // of the world leaves visited
    float zFar;
};
