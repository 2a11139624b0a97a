// The collision model: one loaded map, and the traces, contents, visibility and area questions that it answers.
// A bad handle, leaf or area number is a drop error. Main thread only, and not re-entrant.
#pragma once

#include "collision/debug_polygon.h"
#include "collision/trace_result.h"

#include <span>

// 0 is the world; the map's inline models follow.
using cmHandle_t = int32_t;

constexpr cmHandle_t WORLD_HANDLE = 0;
constexpr cmHandle_t TEMP_CAPSULE_HANDLE = 254;
constexpr cmHandle_t TEMP_BOX_HANDLE = 255;

// Whoever prints them resets them.
struct cmCounters_t {
    uint32_t traces, brushTraces, patchTraces, pointSearches;
};
inline cmCounters_t cm_counters;

// Loading a map does this too.
void CM_RegisterCvars();

// Returns the file's checksum. A client's load of the map that the server has loaded reads nothing.
int32_t CM_LoadMap(const char* name, bool clientLoad);

// Forgets the map; its memory goes with the hunk.
void CM_UnloadMap();

// Never null.
const char* CM_GetEntityString();

cmHandle_t CM_InlineModel(int index);
int CM_InlineModelCount();
bounds_t CM_GetModelBounds(cmHandle_t model);

// There is one temporary model, so the handle is good until the next call or the next trace against the capsule.
cmHandle_t CM_BoundsToTempModel(const bounds_t& bounds, bool capsule);

// Sweeps the box, or the upright capsule inside it, through a model; an empty box, {}, is a point.
// With the end equal to the start it tests that position.
traceResult_t CM_TraceBox(const vec3f_t& start, const vec3f_t& end, const bounds_t& box, cmHandle_t model,
                          int32_t contentMask, bool capsule);
traceResult_t CM_TraceBoxMoved(const vec3f_t& start, const vec3f_t& end, const bounds_t& box, cmHandle_t model,
                               int32_t contentMask, const vec3f_t& origin, const vec3f_t& angles, bool capsule);

// Of all the brushes that hold the point; curved surfaces have no inside.
int32_t CM_ContentsAtPoint(const vec3f_t& point, cmHandle_t model);
int32_t CM_ContentsAtPointMoved(const vec3f_t& point, cmHandle_t model, const vec3f_t& origin, const vec3f_t& angles);

int CM_LeafForPoint(const vec3f_t& point);
int CM_LeafCluster(int leaf); // -1 for none
int CM_LeafArea(int leaf);    // -1 for none

struct touchedLeaves_t {
    int count;    // stored in the list
    int lastLeaf; // the last one reached that has a cluster, whether it was stored or not; 0 for none
};
touchedLeaves_t CM_LeavesTouchedByBox(const bounds_t& box, std::span<int> list);

// One bit for each cluster that may be seen from this one. A number that names no cluster gets the first row.
std::span<const uint8_t> CM_ClusterVisRow(int cluster);

// False for a cluster outside the row, such as -1.
constexpr bool CM_RowHasCluster(std::span<const uint8_t> row, int cluster)
{
    const auto bit = static_cast<uint32_t>(cluster);
    return bit / 8 < row.size() && (row[bit / 8] >> bit % 8 & 1);
}

// Portals are counted: two areas stay joined until every opening has had its closing.
void CM_AdjustAreaPortalState(int area1, int area2, bool open);
bool CM_AreasLinked(int area1, int area2);

// Adds the bits of the areas joined to this one, or all bits when the number names no area, and returns how many bytes
// the mask has: at most MAX_AREA_MASK_BYTES.
int CM_FillAreaMask(std::span<uint8_t> mask, int area);

// With r_debugSurface 1 the facets of the curved surface hit last; with other values the bots' polygons.
void CM_DebugDrawPatchSurface(debugPolygonDrawer_t drawPoly);
