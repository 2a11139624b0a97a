// The two model files: MD3, animated vertex by vertex, and MD4, animated by bones.
// Offsets count from the start of the record that holds them. Names may lack their terminator.
#pragma once

#include "renderer/scene_types.h"

constexpr std::array<char, 4> MD3_IDENT = {'O', 'R', 'P', '3'};
constexpr int32_t MD3_VERSION = 15;
constexpr float MD3_POSITION_SCALE = 1.0f / 64;

struct md3FileHeader_t {
    std::array<char, 4> ident;
    int32_t version;
    char name[MAX_VKPATH];
    int32_t flags;
    int32_t numFrames, numTags, numSurfaces, numSkins;
    int32_t framesOffset, tagsOffset, surfacesOffset, endOffset;
};
static_assert(sizeof(md3FileHeader_t) == 108 && offsetof(md3FileHeader_t, numFrames) == 76);

struct md3Frame_t {
    bounds_t bounds;
    vec3f_t localOrigin; // with the radius, a sphere around the frame
    float radius;
    char name[16];
};
static_assert(sizeof(md3Frame_t) == 56 && offsetof(md3Frame_t, radius) == 36);

struct md3Tag_t {
    char name[MAX_VKPATH];
    vec3f_t origin;
    axis3_t axis;
};
static_assert(sizeof(md3Tag_t) == 112 && offsetof(md3Tag_t, axis) == 76);

// Its triangles are three int32_t each, its texture coordinates a texCoord_t for each vertex.
struct md3FileSurface_t {
    std::array<char, 4> ident;
    char name[MAX_VKPATH];
    int32_t flags;
    int32_t numFrames, numShaders, numVerts, numTriangles;
    int32_t trianglesOffset, shadersOffset, texCoordsOffset, vertexesOffset, endOffset;
};
static_assert(sizeof(md3FileSurface_t) == 108 && offsetof(md3FileSurface_t, trianglesOffset) == 88);

struct md3FileShader_t {
    char name[MAX_VKPATH];
    int32_t unused;
};
static_assert(sizeof(md3FileShader_t) == 68);

struct md3Vertex_t {
    int16_t position[3];                // in steps of MD3_POSITION_SCALE
    uint8_t normalPolar, normalAzimuth; // see R_DirectionFromAngleBytes
};
static_assert(sizeof(md3Vertex_t) == 8);

constexpr std::array<char, 4> MD4_IDENT = {'O', 'R', 'P', '4'};
constexpr int32_t MD4_VERSION = 1;

struct md4FileHeader_t {
    std::array<char, 4> ident;
    int32_t version;
    char name[MAX_VKPATH];
    int32_t numFrames, numBones;
    int32_t unused;
    int32_t framesOffset;
    int32_t numLevels, levelsOffset;
    int32_t endOffset;
};
static_assert(sizeof(md4FileHeader_t) == 100 && offsetof(md4FileHeader_t, framesOffset) == 84);

// Followed by one md4Bone_t for each bone.
struct md4FileFrame_t {
    bounds_t bounds;
    vec3f_t localOrigin;
    float radius;
};
static_assert(sizeof(md4FileFrame_t) == 40);

// Each row is three of rotation and one of translation.
struct md4Bone_t {
    float matrix[3][4];
};
static_assert(sizeof(md4Bone_t) == 48);

struct md4FileLevel_t {
    int32_t numSurfaces, surfacesOffset, endOffset;
};
static_assert(sizeof(md4FileLevel_t) == 12);

struct md4FileSurface_t {
    std::array<char, 4> ident;
    char name[MAX_VKPATH];
    char shaderName[MAX_VKPATH];
    int32_t unusedHandle;
    int32_t headerOffset; // back to the start of the file
    int32_t numVerts, vertexesOffset;
    int32_t numTriangles, trianglesOffset;
    int32_t unused[2];
    int32_t endOffset;
};
static_assert(sizeof(md4FileSurface_t) == 168 && offsetof(md4FileSurface_t, numVerts) == 140);

// In the file, followed by its weights.
struct md4Vertex_t {
    vec3f_t normal;
    texCoord_t st;
    int32_t numWeights;
};
static_assert(sizeof(md4Vertex_t) == 24);

struct md4Weight_t {
    int32_t bone;
    float weight;
    vec3f_t offset;
};
static_assert(sizeof(md4Weight_t) == 20);
