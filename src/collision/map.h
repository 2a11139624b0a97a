// The loaded map as the collision model's own files see it. Its arrays lie on the hunk and were checked at load.
// Nodes and brush sides hold copies of their planes, so a walk touches one array and not two.
#pragma once

#include "collision/bsp_file.h"
#include "collision/collision.h"
#include "core/cvar.h"

struct patchCollision_t;

struct cmNode_t {
    clipPlane_t plane;
    int32_t children[2]; // front, back; a negative child names a leaf
};

struct cmLeaf_t {
    int32_t cluster, area;
    bspRange_t leafBrushes, leafSurfaces;
};

struct cmModel_t {
    bounds_t bounds;
    cmLeaf_t leaf; // empty for the world, which is reached through the tree
};

struct cmBrushSide_t {
    clipPlane_t plane;
    int32_t surfaceFlags;
};

struct cmBrush_t {
    uint32_t checkCount;
    int32_t contents;
    std::span<cmBrushSide_t> sides;
    bounds_t bounds;
};

struct cmPatch_t {
    uint32_t checkCount;
    int32_t contents;
    int32_t surfaceFlags;
    const patchCollision_t* collision;
};

struct cmArea_t {
    int32_t floodNum;    // shared by the areas that open portals join
    uint32_t floodValid; // the flood that reached it last
};

struct collisionMap_t {
    char name[MAX_VKPATH]; // empty unless the server loaded it

    std::span<cmNode_t> nodes;
    std::span<cmLeaf_t> leafs;
    std::span<cmModel_t> subModels;
    std::span<cmBrush_t> brushes;    // the last is the temporary box
    std::span<cmPatch_t*> surfaces;  // null for those that are not curved
    std::span<int32_t> leafBrushes;  // the leafs' lists, then the inline models', then the temporary box's
    std::span<int32_t> leafSurfaces; // the leafs' lists, then the inline models'
    cmModel_t tempModel;

    bool hasVisibility;
    int32_t numClusters, clusterBytes;
    std::span<uint8_t> visibility; // at least one row

    const char* entityString;

    std::span<cmArea_t> areas;
    std::span<int32_t> areaPortals; // the open portals between each pair of areas
    uint32_t floodValid;            // counts floods

    uint32_t checkCount; // counts traces; a brush or patch that bears this number has had its turn

    bool isLoaded() const { return !nodes.empty(); }
};

inline collisionMap_t cm;

// Null until the first load.
inline cvarRecord_t* cm_noAreas;
inline cvarRecord_t* cm_noCurves;
inline cvarRecord_t* cm_playerCurveClip;

const cmModel_t& CM_ClipHandleToModel(cmHandle_t handle);

// Makes the last brush and the last leaf brush, which the loader left spare, the temporary box.
void CM_BuildTempBox();

void CM_RefloodAreas();

// Forward, left and up of a model that is turned; none for one that is not, and for the temporary box, which never is.
std::optional<axis3_t> CM_ModelAxis(cmHandle_t model, const vec3f_t& angles);

inline float CM_NodeDistance(const cmNode_t& node, const vec3f_t& point)
{
    const clipPlane_t& plane = node.plane;
    return plane.type < PLANE_NON_AXIAL ? point[plane.type] - plane.dist : Plane_Distance(plane, point);
}
