/*
 * Runs a fixed series of checks over the records of a navigation file and names the first kind
 * that fails. Small helpers test single numbers and runs against the size of a list, and each
 * check applies them to one kind of record. The order matters, since later checks use numbers as
 * indexes that earlier ones have only compared with sizes. Nothing is repaired or changed.
 */
#include "botlib/aas/validation.h"

#include <cstdlib>

using lumps_t = aas_lumps_t<std::vector>;
using std::ranges::all_of;

// The index is 64 bits wide, so that callers can pass sums and negated numbers that would overflow
// 32 bits.
template <typename T>
static bool names(int64_t index, const std::vector<T>& records)
{
    return index >= 0 && index < std::ssize(records);
}

// Also refuses record 0.
template <typename T>
static bool namesUsed(int64_t index, const std::vector<T>& records)
{
    return index != 0 && names(index, records);
}

// An empty run passes whatever its start is. Otherwise the last entry decides: in a list of 10, a
// run of 4 from 6 ends at 9 and passes, and one from 7 ends at 10 and fails.
template <typename T>
static bool isRunOf(int32_t first, int32_t count, const std::vector<T>& records)
{
    return count == 0 || (count > 0 && first >= 0 && names(int64_t{first} + count - 1, records));
}

// Skips record 0. An empty list has none to skip, and a subspan from 1 would then be undefined.
template <typename T>
static std::span<const T> used(const std::vector<T>& records)
{
    return std::span(records).subspan(records.empty() ? 0 : 1);
}

// Compares raw bytes, so every field of record 0 must be zero. An empty list passes.
template <typename T>
static bool beginsWithZeros(const std::vector<T>& records)
{
    const auto isZero = [](std::byte byte) { return byte == std::byte{}; };
    return records.empty() || all_of(std::as_bytes(std::span(records).first(1)), isZero);
}

// Widened first, because the lowest 32-bit number has no positive counterpart in 32 bits. Once its
// result has passed names(), a plain std::abs on the same number is enough.
static int64_t magnitude(int32_t number)
{
    return std::abs(int64_t{number});
}

static bool vertexesAreSound(const lumps_t& lumps)
{
    return all_of(lumps.vertexes, Vec3_IsFinite);
}

static bool planesAreSound(const lumps_t& lumps)
{
    // Code reaches the opposite plane by flipping the lowest bit, and with an odd count the last
    // plane would have no partner.
    return lumps.planes.size() % 2 == 0 && all_of(lumps.planes, [](const aas_plane_t& plane) {
               return Vec3_IsFinite(plane.normal) && std::isfinite(plane.dist);
           });
}

static bool edgesAreSound(const lumps_t& lumps)
{
    const auto isSound = [&](const aas_edge_t& edge) {
        return names(edge.vertex[0], lumps.vertexes) && names(edge.vertex[1], lumps.vertexes);
    };
    // The sign of a listed edge gives its direction. 0 cannot carry one, so it is refused.
    return all_of(used(lumps.edges), isSound) &&
           all_of(lumps.edgeList, [&](int32_t edge) { return namesUsed(magnitude(edge), lumps.edges); });
}

static bool facesAreSound(const lumps_t& lumps)
{
    const auto isSound = [&](const aas_face_t& face) {
        // Area 0, which is solid, is allowed on either side of a face.
        return names(face.plane, lumps.planes) && isRunOf(face.firstEdge, face.edgeCount, lumps.edgeList) &&
               names(face.frontArea, lumps.areas) && names(face.backArea, lumps.areas);
    };
    return all_of(lumps.faces, isSound) &&
           all_of(lumps.faceList, [&](int32_t face) { return namesUsed(magnitude(face), lumps.faces); });
}

static bool areasAreSound(const lumps_t& lumps)
{
    const auto isSound = [&](const aas_area_t& area) {
        return names(area.areaNum, lumps.areas) && isRunOf(area.firstFace, area.faceCount, lumps.faceList) &&
               Vec3_IsFinite(area.mins) && Vec3_IsFinite(area.maxs) && Vec3_IsFinite(area.center);
    };
    // At least one area must exist, so that later checks may read areaProps[0]. Properties may
    // outnumber the areas but not fall short, since an area number indexes both lists.
    return !lumps.areas.empty() && lumps.areaProps.size() >= lumps.areas.size() && all_of(lumps.areas, isSound);
}

// A face has its own run of edges and bounds two areas at most. Some sharing does no harm, but without a limit a file
// of a few kilobytes could keep the search for links busy for hours.
static bool outlinesAreSound(const lumps_t& lumps)
{
    constexpr int MAX_USES = 4;
    std::vector<uint8_t> listings(lumps.faces.size());
    for (const aas_area_t& area : lumps.areas) {
        for (int i = 0; i < area.faceCount; i++) {
            // The fifth listing of a face ends the check, so the byte cannot wrap around.
            if (++listings[std::abs(lumps.faceList[area.firstFace + i])] > MAX_USES)
                return false;
        }
    }
    int64_t edges = 0;
    for (const aas_face_t& face : lumps.faces)
        edges += face.edgeCount;
    // Bounds the sum and not each edge: a list of 100 entries allows all faces together 400.
    return edges <= int64_t{MAX_USES} * std::ssize(lumps.edgeList);
}

static bool linksAreSound(const lumps_t& lumps)
{
    // Marks each link that an area has claimed. A second claim fails at once, so even many
    // overlapping runs cost no more steps than there are links.
    std::vector<bool> isOwned(lumps.reach.size());
    for (const aas_areaprops_t& props : lumps.areaProps) {
        if (!isRunOf(props.firstReach, props.reachCount, lumps.reach))
            return false;
        for (int i = 0; i < props.reachCount; i++) {
            if (isOwned[props.firstReach + i])
                return false;
            isOwned[props.firstReach + i] = true;
        }
    }
    return all_of(lumps.reach, [&](const aas_reachlink_t& link) {
        // The face and edge numbers count only for links whose namesGeometry() is true, and there
        // 0 stands for none. In other links these fields may hold anything.
        const bool crossesKnownGeometry = (link.faceNum == 0 || names(magnitude(link.faceNum), lumps.faces)) &&
                                          (link.edgeNum == 0 || names(magnitude(link.edgeNum), lumps.edges));
        return names(link.areaNum, lumps.areas) && (crossesKnownGeometry || !link.namesGeometry());
    });
}

// A shared subtree is refused like a cycle: a chain of them doubles the work of a box query at each level.
static bool nodesAreSound(const lumps_t& lumps)
{
    std::vector<bool> isReached(lumps.nodes.size());
    // An explicit list in place of recursion, so that a deep tree cannot exhaust the call stack.
    // Nodes that the root does not lead to are not examined.
    std::vector<int32_t> pending = {AAS_ROOT_NODE};
    while (!pending.empty()) {
        const int32_t number = pending.back();
        pending.pop_back();
        // A leaf: -5 needs an area 5, and 0 is solid. Node 0 can therefore never be reached as a
        // node.
        if (number <= 0) {
            if (!names(magnitude(number), lumps.areas))
                return false;
            continue;
        }
        if (!names(number, lumps.nodes) || isReached[number] || !names(lumps.nodes[number].plane, lumps.planes))
            return false;
        isReached[number] = true;
        pending.push_back(lumps.nodes[number].children[0]);
        pending.push_back(lumps.nodes[number].children[1]);
    }
    return true;
}

// Checks the bond from both ends. If portal 3 names area 40, the cluster of area 40 must be -3,
// and an area with cluster -3 must be the one that portal 3 names. Two areas thus cannot share a
// portal, nor two portals an area.
static bool portalsAreSound(const lumps_t& lumps)
{
    for (int number = 1; number < std::ssize(lumps.portals); number++) {
        const aas_portal_t& portal = lumps.portals[number];
        if (!namesUsed(portal.areaNum, lumps.areas) || lumps.areaProps[portal.areaNum].cluster != -number ||
            portal.frontCluster == portal.backCluster)
            return false;
    }
    for (int area = 0; area < std::ssize(lumps.areas); area++) {
        const int64_t portal = -int64_t{lumps.areaProps[area].cluster};
        if (portal > 0 && (!names(portal, lumps.portals) || lumps.portals[portal].areaNum != area))
            return false;
    }
    return beginsWithZeros(lumps.portals) &&
           all_of(lumps.portalList, [&](int32_t portal) { return namesUsed(portal, lumps.portals); });
}

// AAS_AreaIndexInCluster would answer NOT_IN_CLUSTER for a listed portal that does not border the
// cluster. A bordering portal that is missing from the list is not noticed here.
static bool listsOnlyItsOwnPortals(const lumps_t& lumps, int number)
{
    const aas_cluster_t& cluster = lumps.clusters[number];
    if (!isRunOf(cluster.firstPortal, cluster.portalCount, lumps.portalList))
        return false;
    for (int i = 0; i < cluster.portalCount; i++) {
        const aas_portal_t& portal = lumps.portals[lumps.portalList[cluster.firstPortal + i]];
        if (portal.frontCluster != number && portal.backCluster != number)
            return false;
    }
    return true;
}

// Sorted, the (cluster, number) pairs of all members must count through each cluster in turn.
static bool membersAreNumberedInFull(const lumps_t& lumps)
{
    std::vector<std::pair<int32_t, int32_t>> members;
    // Properties beyond the last area belong to nothing and are left out. Portal areas have
    // negative clusters and enter below, once for each side.
    for (const aas_areaprops_t& props : std::span(lumps.areaProps).first(lumps.areas.size())) {
        if (props.cluster > 0)
            members.emplace_back(props.cluster, props.clusterAreaNum);
    }
    for (const aas_portal_t& portal : used(lumps.portals)) {
        members.emplace_back(portal.frontCluster, portal.clusterAreaNum[0]);
        members.emplace_back(portal.backCluster, portal.clusterAreaNum[1]);
    }
    std::ranges::sort(members);

    auto member = members.begin();
    for (int32_t cluster = 1; cluster < std::ssize(lumps.clusters); cluster++) {
        for (int32_t number = 0; number < lumps.clusters[cluster].areaCount; number++) {
            // With area counts of 2 and 1 the pairs must be (1,0), (1,1), (2,0). A gap, a
            // duplicate or a portal side in cluster 0 breaks the sequence. A huge areaCount ends
            // as soon as the members run out.
            if (member == members.end() || *member++ != std::pair(cluster, number))
                return false;
        }
    }
    // Whatever is left over belongs to a cluster that does not exist or has a number past its
    // areaCount.
    return member == members.end();
}

static bool clustersAreSound(const lumps_t& lumps)
{
    for (int number = 1; number < std::ssize(lumps.clusters); number++) {
        const aas_cluster_t& cluster = lumps.clusters[number];
        // Together these two tests also rule out a negative areaCount.
        if (cluster.reachAreaCount < 0 || cluster.reachAreaCount > cluster.areaCount ||
            !listsOnlyItsOwnPortals(lumps, number))
            return false;
    }
    return beginsWithZeros(lumps.clusters) && lumps.areaProps[0].cluster == 0 && membersAreNumberedInFull(lumps);
}

// A new check belongs after those it relies on. The outlines index faces through the face list,
// the portals read the properties by area number, and the clusters follow the portal list into the
// portals.
const char* AAS_FindUnsoundRecords(const lumps_t& lumps)
{
    // A check may follow the numbers that the checks before it have passed.
    static constexpr struct {
        const char* name;
        bool (*isSound)(const lumps_t&);
    } CHECKS[] = {
        {"vertexes", vertexesAreSound}, {"planes", planesAreSound}, {"edges", edgesAreSound},
        {"areas", areasAreSound},       {"faces", facesAreSound},   {"outlines", outlinesAreSound},
        {"links", linksAreSound},       {"nodes", nodesAreSound},   {"portals", portalsAreSound},
        {"clusters", clustersAreSound},
    };
    for (const auto& [name, isSound] : CHECKS) {
        if (!isSound(lumps))
            return name;
    }
    return nullptr;
}
