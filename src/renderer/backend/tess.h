// The tessellation buffer: surfaces of one shader and fog gather here as triangles and are drawn as one batch.
#pragma once

#include "renderer/resources/shader.h"
#include "renderer/surface.h"

// The last slot of each array is never used and stays zero, which shows a tessellator that wrote too far.
constexpr int SHADER_MAX_VERTEXES = 1000;
constexpr int SHADER_MAX_INDEXES = 6000;

struct alignas(16) paddedVec3_t {
    vec3f_t v;
    float unused;
};

template <typename T>
using perVertex_t = std::array<T, SHADER_MAX_VERTEXES>;

struct tessBuffer_t {
    std::array<uint32_t, SHADER_MAX_INDEXES> indexes;
    perVertex_t<paddedVec3_t> xyz;
    perVertex_t<paddedVec3_t> normal;
    perVertex_t<std::array<texCoord_t, 2>> texCoords; // the texture's and the lightmap's
    perVertex_t<rgbaBytes_t> vertexColors;
    perVertex_t<uint32_t> vertexDlightBits;

    // Computed for the stage being drawn.
    perVertex_t<rgbaBytes_t> stageColors;
    std::array<perVertex_t<texCoord_t>, 2> stageTexCoords; // for each bundle

    perVertex_t<rgbaBytes_t> constantWhite;

    const shaderRecord_t* shader; // after remapping; null while no batch is open
    float shaderTime;             // in seconds
    int fogNum;
    uint32_t dlightBits;
    int numIndexes, numVertexes;

    // The part of an array that is in use.
    template <typename T>
    std::span<T> used(perVertex_t<T>& array) const
    {
        return {array.data(), static_cast<size_t>(numVertexes)};
    }

    std::span<const uint32_t> usedIndexes() const { return {indexes.data(), static_cast<size_t>(numIndexes)}; }
};

inline tessBuffer_t tess;

void RB_BeginSurface(const shaderRecord_t& shader, int fogNum);

// Draws and closes the batch, if one is open.
void RB_EndSurface();

// Draws the batch and leaves it open and empty.
void RB_FlushSurface();

// Takes the open batch's time from the view record again.
void RB_UpdateShaderTime();

// Closes the batch without drawing it.
void RB_DiscardSurface();

// Makes room, by flushing the batch if need be.
void RB_CheckOverflow(int vertexes, int indexes);

// Appends a surface of any kind to the open batch.
void RB_TessSurface(const surface_t& surface);

// What a shader's stageIterator may be.
void RB_StageIteratorGeneric();
void RB_StageIteratorSky();
void RB_StageIteratorVertexLitTexturedUnfogged();
void RB_StageIteratorLightmappedMultitexture();

// One table serves every sky; called when a sky shader is parsed, with the render thread idle.
void R_InitCloudTexCoords(float cloudHeight);
