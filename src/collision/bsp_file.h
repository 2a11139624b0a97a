// The map file, version 46: its records, and the one reader that checks them for the collision model and the renderer.
// The file is a header that locates seventeen lumps, most of them arrays of one record.
#pragma once

#include "core/byte_reader.h"
#include "core/limits.h"
#include "core/plane.h"
#include "core/vector.h"

#include <cstddef>
#include <string>

constexpr int32_t BSP_VERSION = 46;

constexpr int MAX_SUBMODELS = 256;
constexpr int MAX_PATCH_VERTS = 1024;    // control points of a patch that is collided with
constexpr int MAX_DRAWN_PATCH_SIDE = 65; // control points along one side of a patch that is drawn
constexpr int MAX_DRAWN_FOGS = 31;       // the renderer's sort key has five bits for them and "none"
constexpr int BSP_MAX_TREE_DEPTH = 2048; // the tree is walked by recursion
constexpr int BSP_MAX_CLUSTERS = 1 << 20;
constexpr int BSP_MAX_AREAS = 4096;
constexpr int BSP_AXIAL_SIDES = 6; // every brush begins with its bounding planes: -x, +x, -y, +y, -z, +z
constexpr int BSP_LIGHTMAP_SIZE = 128;
constexpr int BSP_LOWEST_LIGHTMAP = -4; // negative numbers name ways of lighting without a lightmap
constexpr vec3f_t BSP_DEFAULT_GRID_SIZE = {64, 64, 128};

enum bspLump_t {
    LUMP_ENTITIES,
    LUMP_SHADERS,
    LUMP_PLANES,
    LUMP_NODES,
    LUMP_LEAFS,
    LUMP_LEAF_SURFACES,
    LUMP_LEAF_BRUSHES,
    LUMP_MODELS,
    LUMP_BRUSHES,
    LUMP_BRUSH_SIDES,
    LUMP_VERTEXES,
    LUMP_INDEXES,
    LUMP_FOGS,
    LUMP_SURFACES,
    LUMP_LIGHTMAPS,
    LUMP_LIGHT_GRID,
    LUMP_VISIBILITY,
    LUMP_COUNT
};

struct bspFileHeader_t {
    char identifier[4]; // never looked at
    int32_t version;
    struct {
        int32_t offset, length;
    } lumps[LUMP_COUNT];
};
static_assert(sizeof(bspFileHeader_t) == 144);

// A run of records in another lump.
struct bspRange_t {
    int32_t first, count;

    template <typename Records>
    auto of(Records& records) const
    {
        return std::span(records).subspan(static_cast<size_t>(first), static_cast<size_t>(count));
    }
};

struct bspShader_t {
    char name[MAX_VKPATH];
    int32_t surfaceFlags;
    int32_t contentFlags;
};
static_assert(sizeof(bspShader_t) == 72);

struct bspPlane_t {
    vec3f_t normal;
    float dist;
};
static_assert(sizeof(bspPlane_t) == 16);

// With the type and sign bits that the box and trace tests need.
constexpr clipPlane_t BSP_ClipPlane(const bspPlane_t& stored)
{
    clipPlane_t plane{stored.normal, stored.dist, Plane_TypeForNormal(stored.normal)};
    Plane_SetSignBits(plane);
    return plane;
}

struct bspNode_t {
    int32_t planeNum;
    int32_t children[2]; // front, back; a negative child names a leaf
    int32_t mins[3], maxs[3];
};
static_assert(sizeof(bspNode_t) == 36);

// From a negative child to its leaf's number, and back.
constexpr int32_t BSP_ChildLeaf(int32_t child)
{
    return -1 - child;
}

struct bspLeaf_t {
    int32_t cluster, area; // -1 for none
    int32_t mins[3], maxs[3];
    bspRange_t leafSurfaces, leafBrushes;
};
static_assert(sizeof(bspLeaf_t) == 48 && offsetof(bspLeaf_t, leafSurfaces) == 32);

struct bspModel_t {
    bounds_t bounds;
    bspRange_t surfaces, brushes;
};
static_assert(sizeof(bspModel_t) == 40);

struct bspBrush_t {
    bspRange_t sides;
    int32_t shaderNum;
};
static_assert(sizeof(bspBrush_t) == 12);

struct bspBrushSide_t {
    int32_t planeNum;
    int32_t shaderNum;
};
static_assert(sizeof(bspBrushSide_t) == 8);

struct bspVertex_t {
    vec3f_t position;
    float st[2];
    float lightmapSt[2];
    vec3f_t normal;
    uint8_t color[4];
};
static_assert(sizeof(bspVertex_t) == 44 && offsetof(bspVertex_t, normal) == 28);

struct bspFog_t {
    char shaderName[MAX_VKPATH];
    int32_t brushNum;
    int32_t visibleSide; // among the brush's sides; -1 for none
};
static_assert(sizeof(bspFog_t) == 72);

enum bspSurfaceType_t : int32_t { BSP_FACE = 1, BSP_PATCH, BSP_TRIANGLE_SOUP, BSP_FLARE };

struct bspSurface_t {
    int32_t shaderNum;
    int32_t fogNum; // -1 for none
    bspSurfaceType_t type;
    bspRange_t vertexes; // a patch's control points, row after row
    bspRange_t indexes;  // which count from the first vertex
    int32_t lightmapNum;
    int32_t lightmapX, lightmapY, lightmapWidth, lightmapHeight;
    vec3f_t lightmapOrigin; // a flare's position
    // A face: [2] is its normal. A patch: [0] and [1] bound its level-of-detail group. A flare: [0] colour, [2] normal.
    vec3f_t lightmapVectors[3];
    int32_t patchWidth, patchHeight;
};
static_assert(sizeof(bspSurface_t) == 104 && offsetof(bspSurface_t, lightmapOrigin) == 48);

struct bspLightmap_t {
    uint8_t texels[BSP_LIGHTMAP_SIZE * BSP_LIGHTMAP_SIZE][3];
};
static_assert(sizeof(bspLightmap_t) == 49152);

struct bspGridPoint_t {
    uint8_t ambient[3], directed[3];
    uint8_t polar, azimuth; // of the direction toward the light, in 256ths of a turn
};
static_assert(sizeof(bspGridPoint_t) == 8);

// Stored as the two counts and then the rows. Bit j of row i is set when cluster j may be seen from cluster i.
struct bspVisibility_t {
    int32_t numClusters, clusterBytes;
    std::vector<uint8_t> rows;
};

struct bspFile_t {
    std::string entities; // the whole lump, with any zero bytes in it
    std::vector<bspShader_t> shaders;
    std::vector<bspPlane_t> planes;
    std::vector<bspNode_t> nodes;
    std::vector<bspLeaf_t> leafs;
    std::vector<int32_t> leafSurfaces;
    std::vector<int32_t> leafBrushes;
    std::vector<bspModel_t> models;
    std::vector<bspBrush_t> brushes;
    std::vector<bspBrushSide_t> brushSides;
    std::vector<bspVertex_t> vertexes;
    std::vector<int32_t> indexes;
    std::vector<bspFog_t> fogs;
    std::vector<bspSurface_t> surfaces;
    std::vector<bspLightmap_t> lightmaps;
    std::vector<bspGridPoint_t> lightGrid; // x fastest, then y, then z; empty unless the lump holds whole points
    std::optional<bspVisibility_t> visibility;
};

// Each loader reads and checks only what it uses, and has its own words for some faults.
enum bspUse_t { BSP_FOR_COLLISION, BSP_FOR_RENDERING };

// Gives the records, or none and the text of the drop error that the caller is to raise.
//
// For both uses: there is a shader, a plane, a node, a leaf and a model; names are terminated; planes, model bounds and
// control points are finite; the nodes form a tree; the indexes and ranges of nodes, leafs and models, and the sides'
// planes, lie inside their lumps; the visibility has a row and a bit for every leaf's cluster; a patch's vertex range
// is its width times its height.
//
// For collision: at most MAX_SUBMODELS models; every brush is sound; a patch has a shader and at most MAX_PATCH_VERTS
// points. Indexes, fogs, lightmaps and the light grid are not read.
//
// For rendering: a leaf with a cluster has an area inside the area mask; every fog's brush and visible side are sound;
// every surface has a known type, a shader, a fog number below MAX_DRAWN_FOGS and inside the lump, and a lightmap
// number from BSP_LOWEST_LIGHTMAP up (it may exceed the lump); faces and soups have whole triangles of their own
// vertexes, though they may have no vertexes at all; the sides of a patch are odd and from 3 to MAX_DRAWN_PATCH_SIDE,
// except that a patch whose shader has SURFACE_NO_DRAW is not checked. Leaf brushes are not read.
std::optional<bspFile_t> BSP_Read(byteSpan_t bytes, const char* name, bspUse_t use, std::string& fault);

// The visibility's count when there is one, else one more than the highest cluster of a leaf.
int32_t BSP_ClusterCount(const bspFile_t& file);

// From its first six sides.
bounds_t BSP_BrushBounds(const bspFile_t& file, const bspBrush_t& brush);
