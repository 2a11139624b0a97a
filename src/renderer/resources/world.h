// The renderer's copy of the map. The loader checks every range and index, and that the nodes form a tree, so the code
// that walks and draws trusts these records.
#pragma once

#include "collision/bsp_file.h"
#include "core/plane.h"
#include "renderer/resources/shader.h"
#include "renderer/surface.h"

constexpr int MAX_FACE_POINTS = 64;
constexpr int GRID_MAX_SIZE = MAX_DRAWN_PATCH_SIDE;

struct mapVertex_t {
    vec3f_t position;
    texCoord_t st;
    texCoord_t lightmap;
    vec3f_t normal;
    rgbaBytes_t color;
};
static_assert(sizeof(mapVertex_t) == 44);

struct facePoint_t {
    vec3f_t position;
    texCoord_t st;
    texCoord_t lightmap;
    rgbaBytes_t color;
};

// Index lists hold whole triangles, and may be empty.
struct faceSurface_t : surfaceOfKind_t<SURF_FACE, litSurface_t> {
    clipPlane_t plane;
    std::span<const facePoint_t> points;
    std::span<const int32_t> indexes;
};

struct triSurface_t : surfaceOfKind_t<SURF_TRIANGLES, litSurface_t> {
    bounds_t bounds;
    std::span<const mapVertex_t> verts;
    std::span<const int32_t> indexes;
};

// A curved surface. A column or row is drawn while its error is at most a threshold that falls with distance.
struct gridSurface_t : surfaceOfKind_t<SURF_GRID, litSurface_t> {
    bounds_t meshBounds;
    vec3f_t localOrigin;
    float meshRadius;

    // Shared by the grids that must change their detail together.
    vec3f_t lodOrigin;
    float lodRadius;
    bool lodFixed, lodStitched;

    int width, height; // 2 to GRID_MAX_SIZE
    std::span<float> widthLodError, heightLodError;
    std::span<mapVertex_t> verts; // row by row
};

struct flareSurface_t : surfaceOfKind_t<SURF_FLARE> {
    vec3f_t origin, normal, color;
};

struct worldSurface_t {
    int32_t viewCount; // of the last view or mark that dealt with it
    const shaderRecord_t* shader;
    int fogIndex; // 0 for none; below MAX_KEY_FOGS
    surface_t* data;
};

static_assert(MAX_DRAWN_FOGS < MAX_KEY_FOGS);

constexpr int NODE_CONTENTS_DECISION = -1; // a leaf has 0

struct worldNode_t {
    int contents;
    int32_t visFrame; // equals the front end's count while the node is in the visible set
    bounds_t bounds;
    worldNode_t* parent;

    // Of a decision node. The first child lies in front.
    const clipPlane_t* plane;
    worldNode_t* children[2];

    // Of a leaf. With a cluster of 0 or more, the area is inside the scene's mask.
    int cluster, area;
    std::span<worldSurface_t* const> surfaces;

    bool isLeaf() const { return contents != NODE_CONTENTS_DECISION; }
};

struct brushModel_t {
    bounds_t bounds;
    std::span<worldSurface_t> surfaces;
};

struct worldFog_t {
    int brushNumber;
    bounds_t bounds;
    rgbaBytes_t colorInt;
    float tcScale;
    vec3f_t color;
    float depthForOpaque;
    bool hasSurface;
    vec3f_t surfaceNormal; // into the fog
    float surfaceDist;
};

struct worldData_t {
    char name[MAX_VKPATH];
    char baseName[MAX_VKPATH]; // without directory and extension
    int dataSize;

    std::span<brushModel_t> brushModels;
    std::span<clipPlane_t> planes;
    std::span<worldNode_t> nodes; // the root, the other decision nodes, then the leaves; never empty
    int numDecisionNodes;
    std::span<worldSurface_t> surfaces;
    std::span<worldSurface_t*> leafSurfaces;
    std::span<worldFog_t> fogs; // the first is no volume; MAX_KEY_FOGS at most

    vec3f_t lightGridOrigin, lightGridSize, lightGridInverseSize;
    std::array<int, 3> lightGridBounds;            // points along each axis
    std::span<const bspGridPoint_t> lightGridData; // x fastest, then y; empty when there is no grid

    // Each row, and novis, has a bit for every cluster.
    int numClusters, clusterBytes;
    std::span<const uint8_t> vis; // empty when the map has none
    std::span<const uint8_t> novis;

    const char* entityString;
    const char* entityParsePoint;
};

struct worldState_t {
    bool loadBegun;
    worldData_t* map; // null until the load is complete

    int numLightmaps;
    std::span<imageRecord_t*> lightmaps; // empty with vertex lighting, whatever the count

    vec3f_t sunLight, sunDirection;
};

inline worldState_t worldState;

// Forgets the map; at the renderer's start and at its shutdown.
void R_ResetWorld();

void RE_LoadWorldMap(const char* path);
void RE_SetWorldVisibility(const uint8_t* rows);
bool RE_NextEntityToken(std::span<char> buffer);
