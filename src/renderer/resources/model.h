// Models as they are kept in memory, and their registry. The loaders check every count and index, so the code that
// draws trusts these records: only an entity's frame numbers still need limiting.
#pragma once

#include "renderer/resources/model_formats.h"
#include "renderer/surface.h"

#include <span>

struct brushModel_t;

constexpr int MD3_MAX_LODS = 3;
constexpr int MD4_MAX_BONES = 128;

// The front end checks an entity's frames against detail level 0, but another level or a surface may have fewer.
constexpr int R_LimitFrame(int frame, size_t numFrames)
{
    return std::clamp(frame, 0, static_cast<int>(numFrames) - 1);
}

struct md3Surface_t : surfaceOfKind_t<SURF_MD3> {
    char name[MAX_VKPATH];                 // in lower case
    int numFrames;                         // at least 1
    std::span<const rhandle_t> shaders;    // may be empty
    std::span<const int32_t> indexes;      // three a triangle
    std::span<const texCoord_t> texCoords; // one a vertex
    std::span<const md3Vertex_t> vertexes; // frame by frame

    std::span<const md3Vertex_t> vertexesOf(int frame) const
    {
        return vertexes.subspan(R_LimitFrame(frame, numFrames) * texCoords.size(), texCoords.size());
    }
};

// One detail level.
struct md3Model_t {
    std::span<const md3Frame_t> frames; // at least one
    int numTags;
    std::span<const md3Tag_t> tags; // frame by frame
    std::span<const md3Surface_t> surfaces;

    const md3Frame_t& frameOf(int frame) const { return frames[R_LimitFrame(frame, frames.size())]; }
};

struct md4Model_t;

struct md4Surface_t : surfaceOfKind_t<SURF_MD4> {
    const md4Model_t* model;
    rhandle_t shader;
    std::span<const int32_t> indexes; // three a triangle
    std::span<const md4Vertex_t> vertexes;
    std::span<const md4Weight_t> weights; // those of each vertex in turn
};

struct md4Model_t {
    int numFrames; // at least 1
    int numBones;
    std::span<const md4Bone_t> bones;       // frame by frame
    std::span<const md4Surface_t> surfaces; // of level 0, the only one that is drawn

    std::span<const md4Bone_t> bonesOf(int frame) const
    {
        return bones.subspan(R_LimitFrame(frame, numFrames) * numBones, numBones);
    }
};

enum modelType_t : int32_t { MODEL_BAD, MODEL_BRUSH, MODEL_MD3, MODEL_MD4 };

// The pointer that the type names is set; for an MD3 those of levels 0 to numLods - 1 are.
struct modelRecord_t {
    char name[MAX_VKPATH];
    modelType_t type;
    rhandle_t index;
    int dataSize; // of its files
    const brushModel_t* brushModel;
    std::array<const md3Model_t*, MD3_MAX_LODS> md3; // the most detailed first
    const md4Model_t* md4;
    int numLods;
};

constexpr int MAX_RENDER_MODELS = 1024;

struct modelRegistry_t {
    std::array<modelRecord_t*, MAX_RENDER_MODELS> byHandle;
    int count;
};

inline modelRegistry_t modelRegistry;

// A bad handle gives model 0, which is MODEL_BAD.
inline const modelRecord_t& R_GetModelByHandle(rhandle_t handle)
{
    return *modelRegistry.byHandle[handle >= 1 && handle < modelRegistry.count ? handle : 0];
}

void R_InitModels();

// Null when the registry is full.
modelRecord_t* R_AllocModel();

rhandle_t RE_RegisterModel(const char* name);
bool RE_InterpolateTag(tagOrientation_t& tag, rhandle_t model, int startFrame, int endFrame, float fraction,
                       const char* tagName);
void RE_GetModelBounds(rhandle_t model, vec3f_t& mins, vec3f_t& maxs);
void R_ListModels();
