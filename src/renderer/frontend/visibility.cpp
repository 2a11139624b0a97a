/*
 * Finds the leaf around a point and works out which leaves can be seen from it. Visible nodes are
 * stamped with frontEnd.visCount, so raising that count discards the old set without touching a
 * node. frontEnd.viewCluster keeps the cluster that the stamps were made for, which lets later
 * views reuse them.
 */
#include "renderer/frontend/visibility.h"

#include "collision/collision.h"
#include "core/numeric.h"
#include "renderer/cvars.h"
#include "renderer/frontend/frontend.h"
#include "renderer/imports.h"

#include <utility>

// False for a bit outside the row.
static bool testBit(std::span<const uint8_t> row, int bit)
{
    return bit >= 0 && bit / 8 < std::ssize(row) && row[bit / 8] & 1 << bit % 8;
}

const worldNode_t& R_PointInLeaf(const vec3f_t& point)
{
    if (!worldState.map)
        R_DropError("R_PointInLeaf: bad model");

    const worldNode_t* node = &worldState.map->nodes.front();
    // A point exactly on the plane goes to the second child.
    while (!node->isLeaf())
        node = node->children[Plane_Distance(*node->plane, point) > 0 ? 0 : 1];
    return *node;
}

static std::span<const uint8_t> R_ClusterVisibility(const worldData_t& map, int cluster)
{
    if (map.vis.empty() || cluster < 0 || cluster >= map.numClusters)
        return map.novis;
    return map.vis.subspan(static_cast<size_t>(cluster) * map.clusterBytes, map.clusterBytes);
}

static void markLeavesSeenFrom(const worldData_t& map, int cluster)
{
    const std::span<const uint8_t> row = R_ClusterVisibility(map, cluster);
    for (worldNode_t& leaf : map.nodes.subspan(map.numDecisionNodes)) {
        // The two masks work in opposite ways: a set bit in the row shows a leaf, a set bit in
        // areaMask hides it. A leaf with a negative cluster fails the first test.
        if (!testBit(row, leaf.cluster) || testBit(frontEnd.view.areaMask, leaf.area))
            continue;
        // The climb may stop at a node already stamped, since an earlier climb went on from there
        // to the root.
        for (worldNode_t* node = &leaf; node && node->visFrame != frontEnd.visCount; node = node->parent)
            node->visFrame = frontEnd.visCount;
    }
}

void R_MarkVisibleLeaves()
{
    if (rcvars.r_lockpvs->integer)
        return;

    const worldNode_t& leaf = R_PointInLeaf(frontEnd.params.pvsOrigin);
    // Cleared before the early return, so one change of the cvar forces one rebuild.
    const bool showClusterChanged = std::exchange(rcvars.r_showcluster->modified, false);
    if (leaf.cluster == frontEnd.viewCluster && !frontEnd.view.areaMaskChanged && !showClusterChanged)
        return;
    if (rcvars.r_showcluster->integer)
        R_Print("cluster:%i  area:%i\n", leaf.cluster, leaf.area);

    frontEnd.visCount = Math_WrapAdd(frontEnd.visCount, 1);
    frontEnd.viewCluster = leaf.cluster;
    if (rcvars.r_novis->integer || leaf.cluster == -1) {
        for (worldNode_t& node : worldState.map->nodes)
            node.visFrame = frontEnd.visCount;
    } else {
        markLeavesSeenFrom(*worldState.map, leaf.cluster);
    }
}

bool RE_PointsInSamePVS(const vec3f_t& a, const vec3f_t& b)
{
    const int from = R_PointInLeaf(a).cluster;
    // Only clusters are compared; the area mask plays no part.
    return testBit(CM_ClusterVisRow(from), R_PointInLeaf(b).cluster);
}
