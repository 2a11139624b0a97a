// Shaders: how a surface is drawn, as a script or a bare image describes it, and the registry that holds them.
#pragma once

#include "renderer/resources/image.h"
#include "renderer/scene_types.h"
#include "renderer/state_bits.h"

constexpr int MAX_SHADERS = 16384;
constexpr int STAGES_PER_SHADER = 8;
constexpr int MAX_SHADER_DEFORMS = 3;
constexpr int TCMODS_PER_STAGE = 4;
constexpr int ANIM_FRAMES_PER_BUNDLE = 8;

// In place of a lightmap's number.
constexpr int LMI_NONE = -1;
constexpr int LMI_WHITE = -2;
constexpr int LMI_VERTEX = -3;
constexpr int LMI_2D = -4;

// Shaders are drawn in ascending order; a script may give any number between.
constexpr float SORT_BAD = 0;
constexpr float SORT_PORTAL = 1;
constexpr float SORT_SKY = 2;
constexpr float SORT_OPAQUE = 3;
constexpr float SORT_DECAL = 4;
constexpr float SORT_SEE_THROUGH = 5;
constexpr float SORT_BANNER = 6;
constexpr float SORT_FOG = 7;
constexpr float SORT_UNDERWATER = 8;
constexpr float SORT_BLEND = 9;
constexpr float SORT_ADDITIVE = 10;
constexpr float SORT_STENCIL_SHADOW = 14;
constexpr float SORT_NEAREST = 16;

enum waveFunc_t : int32_t {
    WAVE_NONE,
    WAVE_SIN,
    WAVE_SQUARE,
    WAVE_TRIANGLE,
    WAVE_SAWTOOTH,
    WAVE_INVERSE_SAWTOOTH,
    WAVE_NOISE,
};

struct waveParams_t {
    waveFunc_t func;
    float base, amplitude, phase, frequency;

    constexpr bool operator==(const waveParams_t&) const = default;
};

enum deformKind_t : int32_t {
    DEFORM_NONE,
    DEFORM_WAVE,
    DEFORM_NORMALS,
    DEFORM_BULGE,
    DEFORM_MOVE,
    DEFORM_PROJECTION_SHADOW,
    DEFORM_AUTOSPRITE,
    DEFORM_AUTOSPRITE2,
    DEFORM_TEXT0, // and one more for each further text of the view
};

struct deformRecord_t {
    deformKind_t kind;
    vec3f_t moveVector;
    waveParams_t wave;
    float spread;
    float bulgeWidth, bulgeHeight, bulgeSpeed;
};

enum tcModKind_t : int32_t {
    TCMOD_NONE, // ends the list
    TCMOD_TRANSFORM,
    TCMOD_TURB,
    TCMOD_SCROLL,
    TCMOD_SCALE,
    TCMOD_STRETCH,
    TCMOD_ROTATE,
    TCMOD_ENTITY_TRANSLATE,
};

struct tcModRecord_t {
    tcModKind_t kind;
    waveParams_t wave;
    float matrix[2][2];
    float translate[2];
    float scale[2];
    float scroll[2];   // a second
    float rotateSpeed; // degrees a second
};

enum tcGen_t : int32_t {
    TCGEN_BAD,
    TCGEN_IDENTITY,
    TCGEN_LIGHTMAP,
    TCGEN_TEXTURE,
    TCGEN_ENVIRONMENT,
    TCGEN_FOG,
    TCGEN_VECTOR,
};

// One texture of a stage and how it is laid on the surface.
struct texBundle_t {
    std::array<imageRecord_t*, ANIM_FRAMES_PER_BUNDLE> images; // only the first unless animated
    int numImageAnimations;
    float imageAnimationSpeed; // frames a second
    tcGen_t tcGen;
    vec3f_t tcGenVectors[2];
    int numTexMods;
    tcModRecord_t* texMods;
    int videoMapHandle;
    bool isLightmap;
    bool vertexLightmap;
    bool isVideoMap;
};

enum rgbGen_t : int32_t {
    RGBGEN_BAD,
    RGBGEN_IDENTITY_LIGHTING,
    RGBGEN_IDENTITY,
    RGBGEN_ENTITY,
    RGBGEN_ONE_MINUS_ENTITY,
    RGBGEN_EXACT_VERTEX,
    RGBGEN_VERTEX,
    RGBGEN_ONE_MINUS_VERTEX,
    RGBGEN_WAVE,
    RGBGEN_LIGHTING_DIFFUSE,
    RGBGEN_CONST = 11,
};

enum alphaGen_t : int32_t {
    ALPHAGEN_IDENTITY,
    ALPHAGEN_SKIP,
    ALPHAGEN_ENTITY,
    ALPHAGEN_ONE_MINUS_ENTITY,
    ALPHAGEN_VERTEX,
    ALPHAGEN_ONE_MINUS_VERTEX,
    ALPHAGEN_LIGHTING_SPECULAR,
    ALPHAGEN_WAVE,
    ALPHAGEN_PORTAL,
    ALPHAGEN_CONST,
};

// Which channels of a blended stage fade out in fog.
enum fogAdjust_t : int32_t { FOGADJUST_NONE, FOGADJUST_RGB, FOGADJUST_RGBA, FOGADJUST_ALPHA };

struct shaderStage_t {
    bool active;
    std::array<texBundle_t, 2> bundle; // the second only when two stages were collapsed into one
    waveParams_t rgbWave;
    rgbGen_t rgbGen;
    waveParams_t alphaWave;
    alphaGen_t alphaGen;
    rgbaBytes_t constantColor;
    glStateBits stateBits;
    fogAdjust_t fogAdjust;
    bool isDetail;
};

// The depth test of the pass that lays fog over a surface.
enum fogPass_t : int32_t { FOGPASS_NONE, FOGPASS_EQUAL, FOGPASS_LEQUAL };

// One of the RB_StageIterator functions.
using stageIterator_t = void (*)();

// In the order rt, bk, lf, ft, up, dn.
using skyBox_t = std::array<imageRecord_t*, 6>;

struct shaderRecord_t {
    char name[MAX_VKPATH]; // without extension
    int lightmapIndex;
    rhandle_t index;
    int sortedIndex;
    float sort;
    bool defaultShader; // no usable script or image was found
    bool explicitlyDefined;
    int32_t surfaceFlags;
    int32_t contentFlags;
    bool entityMergable; // surfaces of different entities may share a batch

    bool isSky;
    float cloudHeight;
    skyBox_t outerBox, innerBox;

    vec3f_t fogColor;
    float fogDepthForOpaque;
    float portalRange;

    int multitextureEnv; // 0, or GL_MODULATE or GL_ADD after a collapse
    cullType_t cullType;
    bool polygonOffset;
    bool noMipMaps, noPicMip;
    fogPass_t fogPass;
    bool hasVideoMap; // some bundle is one; frames that draw the shader run on the main thread

    int numDeforms;
    std::array<deformRecord_t, MAX_SHADER_DEFORMS> deforms;
    int numUnfoggedPasses;
    std::array<shaderStage_t*, STAGES_PER_SHADER> stages; // the first null one ends them
    stageIterator_t stageIterator;

    float clampTime;  // 0 for none
    float timeOffset; // subtracted from the shader time
    shaderRecord_t* remappedShader;
    shaderRecord_t* hashLink;

    // The shader that is drawn when this one is asked for.
    const shaderRecord_t& drawn() const { return remappedShader ? *remappedShader : *this; }
};

// The back end reads this and the records, so creating or remapping a shader begins with R_WaitRenderThreadIdle.
struct shaderRegistry_t {
    std::array<shaderRecord_t*, MAX_SHADERS> byHandle;
    std::array<shaderRecord_t*, MAX_SHADERS> sorted;
    int count;

    shaderRecord_t* defaultShader;
    shaderRecord_t* shadowShader; // its surfaces become stencil volumes
    shaderRecord_t* projectionShadowShader;
    shaderRecord_t* flareShader;
    shaderRecord_t* sunShader;
};

inline shaderRegistry_t shaderRegistry;

void R_InitShaders();

// Finds or creates; a name without script or image gives a shader marked defaultShader.
shaderRecord_t& R_FindShader(const char* name, int lightmapIndex, bool mipmap);

// A handle out of range warns and gives the default shader.
shaderRecord_t& R_GetShaderByHandle(rhandle_t handle);

rhandle_t RE_RegisterShaderLightMap(const char* name, int lightmapIndex);
rhandle_t RE_RegisterShaderMipmapped(const char* name);
rhandle_t RE_RegisterShaderUnmipped(const char* name);
void R_RemapShader(const char* oldName, const char* newName, const char* timeOffset);
void R_ListShaders();
