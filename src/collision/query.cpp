// Which leafs hold a point or touch a box, what lies there, and what may be seen from there.
#include "collision/map.h"
#include "core/error.h"

namespace {

// Carries one box walk through its recursion. The list is storage the caller owns, and found is
// what goes back to the caller, so its count says how many entries of the list were filled.
struct leafCollector_t {
    bounds_t bounds;
    std::span<int> list;
    touchedLeaves_t found;
};

} // namespace

// Needs a loaded map, which callers check first. A child number of zero or more is another node
// and a negative one encodes a leaf, so the sign alone ends the descent. A point exactly on a
// node's plane goes to child 0.
static int CM_PointLeafFromNode(const vec3f_t& point, int32_t nodeNum)
{
    while (nodeNum >= 0) {
        const cmNode_t& node = cm.nodes[nodeNum];
        nodeNum = node.children[CM_NodeDistance(node, point) >= 0 ? 0 : 1];
    }
    cm_counters.pointSearches++;
    return BSP_ChildLeaf(nodeNum);
}

int CM_LeafForPoint(const vec3f_t& point)
{
    return cm.isLoaded() ? CM_PointLeafFromNode(point, 0) : 0;
}

static void CM_StoreLeaf(leafCollector_t& collector, int leaf)
{
    // Noted before the room check, so lastLeaf can name a leaf that a full list had no place for.
    // Leafs with cluster -1 are listed but do not count here.
    if (cm.leafs[leaf].cluster != -1)
        collector.found.lastLeaf = leaf;
    if (collector.found.count < std::ssize(collector.list))
        collector.list[collector.found.count++] = leaf;
}

static void CM_BoxLeafWalk(leafCollector_t& collector, int32_t nodeNum)
{
    while (nodeNum >= 0) {
        const cmNode_t& node = cm.nodes[nodeNum];
        const int side = Plane_BoxSide(collector.bounds, node.plane);
        // Only a crossing box recurses, into the front child; the loop itself then goes on into
        // the back child. Front leafs are therefore stored before back ones, which also decides
        // which leaf ends up as lastLeaf.
        if (side == BOX_CROSSES)
            CM_BoxLeafWalk(collector, node.children[0]);
        nodeNum = node.children[side == BOX_IN_FRONT ? 0 : 1];
    }
    CM_StoreLeaf(collector, BSP_ChildLeaf(nodeNum));
}

touchedLeaves_t CM_LeavesTouchedByBox(const bounds_t& box, std::span<int> list)
{
    leafCollector_t collector{box, list};
    if (cm.isLoaded())
        CM_BoxLeafWalk(collector, 0);
    return collector.found;
}

int CM_LeafCluster(int leaf)
{
    if (leaf < 0 || leaf >= std::ssize(cm.leafs))
        Com_RaiseError(ERRLVL_DROP, "CM_LeafCluster: bad number");
    return cm.leafs[leaf].cluster;
}

int CM_LeafArea(int leaf)
{
    if (leaf < 0 || leaf >= std::ssize(cm.leafs))
        Com_RaiseError(ERRLVL_DROP, "CM_LeafArea: bad number");
    return cm.leafs[leaf].area;
}

// A point on a side is inside.
static bool holdsPoint(const cmBrush_t& brush, const vec3f_t& point)
{
    // With dist 16 along x, a point at x = 16 is inside and one at 16.5 is outside. A brush
    // without sides would hold every point.
    return std::ranges::none_of(
        brush.sides, [&](const cmBrushSide_t& side) { return Vec3_Dot(point, side.plane.normal) > side.plane.dist; });
}

int32_t CM_ContentsAtPoint(const vec3f_t& point, cmHandle_t model)
{
    if (!cm.isLoaded())
        return 0;
    // The capsule's leaf holds the last temporary box, which may have been another entity's.
    if (model == TEMP_CAPSULE_HANDLE)
        return Bounds_Overlap(cm.tempModel.bounds, {point, point}) ? CONTENTS_BODY : 0;

    // The world needs a descent to find its leaf, while another model keeps all its brushes in a
    // single leaf.
    const cmLeaf_t& leaf =
        model == WORLD_HANDLE ? cm.leafs[CM_PointLeafFromNode(point, 0)] : CM_ClipHandleToModel(model).leaf;
    int32_t contents = 0;
    for (const int32_t brushNum : leaf.leafBrushes.of(cm.leafBrushes)) {
        // Brushes may overlap, so the contents of all that hold the point are combined instead of
        // stopping at the first.
        if (const cmBrush_t& brush = cm.brushes[brushNum]; holdsPoint(brush, point))
            contents |= brush.contents;
    }
    return contents;
}

int32_t CM_ContentsAtPointMoved(const vec3f_t& point, cmHandle_t model, const vec3f_t& origin, const vec3f_t& angles)
{
    const std::optional<axis3_t> axis = CM_ModelAxis(model, angles);
    // The origin is taken off before turning, because the model turns about its own origin.
    // Without an axis the shift is enough.
    return CM_ContentsAtPoint(axis ? Vec3_MulMatrix(point - origin, *axis) : point - origin, model);
}

std::span<const uint8_t> CM_ClusterVisRow(int cluster)
{
    // Any cluster out of range, -1 included, falls back to row 0. Otherwise rows lie end to end:
    // with 32 bytes a cluster, cluster 3 starts at byte 96.
    const int row = cm.hasVisibility && cluster >= 0 && cluster < cm.numClusters ? cluster : 0;
    return bspRange_t{row * cm.clusterBytes, cm.clusterBytes}.of(cm.visibility);
}
