// The records that the game modules pass to the renderer and get back. They are the same in every build.
#pragma once

#include "core/limits.h"
#include "core/vector.h"

#include <cstddef>

// Of a shader, model or skin. 0 is the default shader, the empty model or the default skin.
using rhandle_t = int32_t;

using rgbaBytes_t = std::array<uint8_t, 4>;

struct texCoord_t {
    float s, t;

    constexpr bool operator==(const texCoord_t&) const = default;
};

enum sceneEntityKind_t : int32_t {
    RETYPE_MODEL,
    RETYPE_POLY, // accepted by the scene, but a drop error when drawn
    RETYPE_SPRITE,
    RETYPE_BEAM,
    RETYPE_RAIL_CORE,
    RETYPE_RAIL_RINGS,
    RETYPE_LIGHTNING,
    RETYPE_PORTAL_SURFACE, // draws nothing: tells a nearby portal surface where its camera is
};

enum effectFlag_t : int32_t {
    FX_THIRD_PERSON = 0x002, // drawn only in portal views
    FX_FIRST_PERSON = 0x004, // drawn only in the main view
    FX_DEPTHHACK = 0x008,    // squeezed into the near part of the depth range
    FX_NOSHADOW = 0x040,     // no stencil shadow
    FX_LIGHTING_ORIGIN = 0x080,
    FX_SHADOW_PLANE = 0x100, // gets a projected shadow
    FX_WRAP_FRAMES = 0x200,
};

// A portal surface reuses some fields: prevOrigin is the camera (origin itself for a mirror), a non-zero prevFrame
// makes the camera roll, frame is then its speed, and skinIndex is a fixed roll in degrees.
struct sceneEntity_t {
    sceneEntityKind_t reType;
    int32_t fxFlags;
    rhandle_t model;
    vec3f_t lightOrigin;     // with FX_LIGHTING_ORIGIN
    float shadowPlaneHeight; // with FX_SHADOW_PLANE
    axis3_t axes;            // forward, left, up
    int32_t scaledAxes;
    vec3f_t origin;
    int32_t frame;
    vec3f_t prevOrigin;
    int32_t prevFrame;
    float prevFrameWeight;
    int32_t skinIndex; // among the model's own shaders
    rhandle_t skin;
    rhandle_t shader; // replaces all of a model's shaders
    rgbaBytes_t color;
    texCoord_t spriteTexCoord;
    float shaderStartTime; // in seconds
    float radius;
    float rotation; // of a sprite, in degrees
};
static_assert(sizeof(sceneEntity_t) == 140 && offsetof(sceneEntity_t, axes) == 28);
static_assert(offsetof(sceneEntity_t, origin) == 68 && offsetof(sceneEntity_t, color) == 116);

enum viewFlag_t : int32_t { VIEWFLAG_NOWORLD = 0x1, VIEWFLAG_HYPERSPACE = 0x4 };

constexpr int DEFORM_TEXT_COUNT = 8;
constexpr int DEFORM_TEXT_CHARS = 32;

struct sceneView_t {
    int32_t x, y, width, height; // in window pixels, y from the top
    float fovX, fovY;            // in degrees
    vec3f_t viewOrigin;
    axis3_t viewAxis; // forward, left, up
    int32_t time;     // in milliseconds
    int32_t viewFlags;
    std::array<uint8_t, MAX_AREA_MASK_BYTES> areaMask;     // a set bit hides the area
    char deformText[DEFORM_TEXT_COUNT][DEFORM_TEXT_CHARS]; // not always terminated
};
static_assert(sizeof(sceneView_t) == 368 && offsetof(sceneView_t, time) == 72);
static_assert(offsetof(sceneView_t, areaMask) == 80 && offsetof(sceneView_t, deformText) == 112);

struct polyVertex_t {
    vec3f_t position;
    texCoord_t st;
    rgbaBytes_t color;
};
static_assert(sizeof(polyVertex_t) == 24 && offsetof(polyVertex_t, color) == 20);

// A range of the caller's point buffer.
struct decalFragment_t {
    int32_t firstPoint, numPoints;
};
static_assert(sizeof(decalFragment_t) == 8);

struct tagOrientation_t {
    vec3f_t origin;
    axis3_t axis;
};
static_assert(sizeof(tagOrientation_t) == 48 && offsetof(tagOrientation_t, axis) == 12);

struct fontGlyph_t {
    int32_t metrics[7]; // their meaning is the modules'
    float s, t, s2, t2;
    rhandle_t shader;
    char shaderName[32];
};
static_assert(sizeof(fontGlyph_t) == 80 && offsetof(fontGlyph_t, shader) == 44);

constexpr int FONT_FILE_SIZE = 20548;

// Also the layout of a font file.
struct fontRecord_t {
    fontGlyph_t glyphs[256];
    float scale;
    char name[MAX_VKPATH];
};
static_assert(sizeof(fontRecord_t) == FONT_FILE_SIZE && offsetof(fontRecord_t, scale) == 20480);
