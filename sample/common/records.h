// The engine's records whose own headers need the C++ library, declared again for the modules.
#pragma once

#include "core/limits.h"
#include "core/vec3.h"

#include <stdint.h>

// Plain records without methods or pointers, laid out so that both sides of a module call can
// agree on the offset of each field. The order of the fields is therefore part of the contract.
// The size checks stop the build when a field is added or resized, but they do not notice two
// equally large fields that have changed places.
struct axes_t {
    vec3f_t forward, left, up;
};

// See traceResult_t in collision/trace_result.h.
struct moduleTrace_t {
    int32_t allSolid, startSolid;
    float fraction;
    vec3f_t endPos;
    vec3f_t normal;
    int32_t restOfPlane[2];
    int32_t surfaceFlags, contents, entityNum;
};
static_assert(sizeof(moduleTrace_t) == 56);

// See sceneEntity_t and sceneView_t in renderer/scene_types.h.
struct moduleEntity_t {
    enum : int32_t { MODEL = 0, SPRITE = 2, PORTAL_SURFACE = 7 } kind;
    enum : int32_t { ALWAYS = 0, IN_MIRRORS_ONLY = 2 } shown;
    int32_t model;
    vec3f_t lightOrigin;
    float shadowPlaneHeight;
    axes_t axes;
    int32_t scaledAxes;
    vec3f_t origin;
    int32_t frame;
    vec3f_t prevOrigin;
    int32_t prevFrame;
    float prevFrameWeight;
    int32_t skinIndex, skin, shader;
    uint8_t color[4];
    float spriteTexCoord[2], shaderStartTime, radius, rotation;
};
static_assert(sizeof(moduleEntity_t) == 140);

struct moduleView_t {
    int32_t x, y, width, height;
    float fovX, fovY;
    vec3f_t origin;
    axes_t axes;
    int32_t time, flags;
    uint8_t areaMask[MAX_AREA_MASK_BYTES];
    char deformText[8][32];
};
// The fields before the mask take 80 bytes and the text 256, which leaves 32 for the mask, so
// changing MAX_AREA_MASK_BYTES stops the build here.
static_assert(sizeof(moduleView_t) == 368);

// See bot_entityupdate_t in botlib/botlib.h.
struct moduleBotEntity_t {
    int32_t type, flags;
    vec3f_t origin, angles, formerOrigin, mins, maxs;
    int32_t groundEntity;
    enum : int32_t { TRIGGER = 1, BOX = 2 } solid;
    int32_t modelindex;
    int32_t unused[8];
};
static_assert(sizeof(moduleBotEntity_t) == 112);
