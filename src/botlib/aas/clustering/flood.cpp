// The order of the flood sets the order of the portal lists, which files hold and which settles ties between routes.
#include "botlib/aas/clustering/flood.h"

#include "botlib/aas/area_properties.h"
#include "botlib/log.h"

#include <queue>

// Slot 0 of the portals and of the clusters is a dummy and counts towards the limit, so at most
// 65535 real ones fit. The portal list has no dummy and can hold all 65536.
constexpr size_t AAS_MAX_PORTALS = 65536;
constexpr size_t AAS_MAX_PORTALINDEXSIZE = 65536;
constexpr size_t AAS_MAX_CLUSTERS = 65536;

namespace {

// Each step gives false when the pass is over.
struct pass_t {
    // Only a reference, so the caller's table must outlive the pass.
    const aas_linksources_t& sources;
    // The dummy in front makes real numbers start at 1. An area stores its portal's number
    // negated, and -0 could not be told from "in no cluster".
    std::vector<aas_portal_t> portals = {aas_portal_t{}};
    std::vector<int32_t> portalList;
    std::vector<aas_cluster_t> clusters = {aas_cluster_t{}}; // the last is being flooded
    bool removedPortal = false;

    std::vector<int> ahead;                                            // areas to flood into, the next one last
    std::priority_queue<int, std::vector<int>, std::greater<>> behind; // areas with a link into the cluster

    int cluster() const { return static_cast<int>(clusters.size()) - 1; }
};

} // namespace

// Indexed by area number. An area with two links into the same area is listed twice, which the
// flood tolerates because it looks at an area's cluster again when it takes it up.
aas_linksources_t AAS_FindLinkSources()
{
    aas_linksources_t sources(aasworld.numAreas());
    for (int area = 1; area < aasworld.numAreas(); area++) {
        for (const aas_reachlink_t& link : AAS_AreaLinks(area))
            sources[link.areaNum].push_back(area);
    }
    return sources;
}

// The cluster field has three meanings during a pass: 0 is unclaimed, a positive number is a
// cluster, and a negative one is a portal's number negated.
static bool isUnclaimed(int area)
{
    return aasworld.areaProps[area].cluster == 0;
}

static bool hasRoom(size_t count, size_t limit, const char* limitName)
{
    if (count >= limit)
        AAS_Fatal("%s", limitName);
    return count < limit;
}

// The result is false in every case, so that callers can end the pass with it. The mark is cleared
// in the world itself and not in the pass, so the next pass treats the area as an ordinary one.
static bool removePortal(pass_t& pass, int area, const char* reason)
{
    aasworld.areaProps[area].contents &= ~ACONT_CLUSTERPORTAL;
    BotLog_Print("portal area %d %s\r\n", area, reason);
    pass.removedPortal = true;
    return false;
}

// Takes all other areas out of their clusters.
static bool AAS_BuildPortals(pass_t& pass)
{
    for (int area = 1; area < aasworld.numAreas(); area++) {
        aasworld.areaProps[area].cluster = 0;
        if (!AAS_AreaIsClusterPortal(area))
            continue;
        if (!hasRoom(pass.portals.size(), AAS_MAX_PORTALS, "AAS_MAX_PORTALS"))
            return false;
        // The size before the push is the index that the portal is about to get: the first finds
        // size 1, stores -1 and lands in slot 1.
        aasworld.areaProps[area].cluster = -static_cast<int32_t>(pass.portals.size());
        pass.portals.push_back({area});
    }
    return true;
}

static bool AAS_AddPortalToCluster(pass_t& pass, int number)
{
    aas_portal_t& portal = pass.portals[number];
    // The flood may reach a portal many times from one cluster, which must list it only once.
    if (portal.frontCluster == pass.cluster() || portal.backCluster == pass.cluster())
        return true;
    // The front is filled before the back, so a set back means that two other clusters already
    // hold this portal.
    if (portal.backCluster)
        return removePortal(pass, portal.areaNum, "is seperating more than two clusters");
    if (!hasRoom(pass.portalList.size(), AAS_MAX_PORTALINDEXSIZE, "AAS_MAX_PORTALINDEXSIZE"))
        return false;
    (portal.frontCluster ? portal.backCluster : portal.frontCluster) = pass.cluster();
    // Only one cluster is flooded at a time, so its portals lie side by side in the list, and
    // firstPortal with portalCount is enough to find them.
    pass.portalList.push_back(number);
    pass.clusters.back().portalCount++;
    return true;
}

static void joinCluster(pass_t& pass, int area)
{
    aasworld.areaProps[area].cluster = pass.cluster();
    const std::span<const aas_reachlink_t> links = AAS_AreaLinks(area);
    // Pushed backwards because the stack is taken from its end: links to 5 and then 9 are pushed
    // as 9, 5, and 5 is flooded first.
    for (auto link = links.rbegin(); link != links.rend(); ++link) {
        // Portals pass this test as well, since their number is negative; they have to be reached
        // to be added to the cluster.
        if (link->areaNum != 0 && aasworld.areaProps[link->areaNum].cluster <= 0)
            pass.ahead.push_back(link->areaNum);
    }
    for (const int source : pass.sources[area]) {
        if (isUnclaimed(source))
            pass.behind.push(source);
    }
}

// Depth first along the links, in their order.
static bool AAS_FloodClusterAreas(pass_t& pass, int first)
{
    pass.ahead.assign(1, first);
    while (!pass.ahead.empty()) {
        const int area = pass.ahead.back();
        pass.ahead.pop_back();
        // Read when the area is taken up and not when it was pushed, because it may have been
        // claimed in between. Areas that already have a positive cluster drop out here, and a
        // portal is recorded but not flooded through.
        const int cluster = aasworld.areaProps[area].cluster;
        if (cluster == 0)
            joinCluster(pass, area);
        else if (cluster < 0 && !AAS_AddPortalToCluster(pass, -cluster))
            return false;
    }
    return true;
}

// Then from whatever has a link into the cluster, lowest area first. So no later cluster can run into this one.
static bool AAS_FloodClusterFromReach(pass_t& pass, int first)
{
    pass.behind.push(first);
    while (!pass.behind.empty()) {
        const int area = pass.behind.top();
        pass.behind.pop();
        if (!AAS_FloodClusterAreas(pass, area))
            return false;
    }
    return true;
}

static bool AAS_BuildClusters(pass_t& pass)
{
    for (int area = 1; area < aasworld.numAreas(); area++) {
        // An area without links starts no cluster. It can still join one that has a link to it,
        // and otherwise stays at 0.
        if (!isUnclaimed(area) || AAS_AreaLinks(area).empty())
            continue;
        if (!hasRoom(pass.clusters.size(), AAS_MAX_CLUSTERS, "AAS_MAX_CLUSTERS"))
            return false;
        // Must come before the flood, since cluster() is the index of the last entry and
        // firstPortal has to be the length of the list before this cluster adds to it.
        pass.clusters.push_back({.firstPortal = static_cast<int32_t>(pass.portalList.size())});
        if (!AAS_FloodClusterFromReach(pass, area))
            return false;
    }
    return true;
}

// Ends at the first portal that lacks a side, so a pass takes the mark from one area at most.
static bool AAS_CheckPortals(pass_t& pass)
{
    for (const aas_portal_t& portal : std::span(pass.portals).subspan(1)) {
        if (!portal.frontCluster)
            return removePortal(pass, portal.areaNum, "has no front cluster");
        if (!portal.backCluster)
            return removePortal(pass, portal.areaNum, "has no back cluster");
    }
    return true;
}

// Gives the next numbers of each cluster to its areas and then to its portals: to those with links, or to the others.
static void numberMembers(bool withLinks)
{
    for (int area = 1; area < aasworld.numAreas(); area++) {
        aas_areaprops_t& props = aasworld.areaProps[area];
        // Portals are left out by their negative cluster. They get two numbers below, one in each
        // cluster they join.
        if (props.cluster > 0 && (props.reachCount > 0) == withLinks)
            props.clusterAreaNum = aasworld.clusters[props.cluster].areaCount++;
    }
    for (int cluster = 1; cluster < aasworld.numClusters(); cluster++) {
        for (const int number : AAS_ClusterPortals(cluster)) {
            aas_portal_t& portal = aasworld.portals[number];
            if ((aasworld.areaProps[portal.areaNum].reachCount > 0) == withLinks)
                portal.clusterAreaNum[portal.frontCluster == cluster ? 0 : 1] = aasworld.clusters[cluster].areaCount++;
        }
    }
}

// Members with links come first, so that they fill the numbers below reachAreaCount. With five
// such members and two others, the five get 0 to 4, reachAreaCount becomes 5, and the others get 5
// and 6.
static void numberAreasOfClusters()
{
    numberMembers(true);
    for (aas_cluster_t& cluster : aasworld.clusters)
        cluster.reachAreaCount = cluster.areaCount;
    numberMembers(false);
}

aas_clusterpass_t AAS_RunClusterPass(const aas_linksources_t& sources)
{
    pass_t pass = {sources};
    // The order matters: the flood stops at the negative numbers that the first step hands out,
    // and the sides can be judged only after every cluster is flooded. When a step fails, the
    // world keeps its former portal and cluster arrays, but the areas' cluster numbers have
    // already been changed.
    if (!AAS_BuildPortals(pass) || !AAS_BuildClusters(pass) || !AAS_CheckPortals(pass))
        return pass.removedPortal ? CLUSTERPASS_PORTAL_REMOVED : CLUSTERPASS_FAILED;
    aasworld.portals = botArray_t<aas_portal_t>::zoneCopy(pass.portals);
    aasworld.portalList = botArray_t<int32_t>::zoneCopy(pass.portalList);
    aasworld.clusters = botArray_t<aas_cluster_t>::zoneCopy(pass.clusters);
    // Works on the world's arrays, so it has to follow the copies.
    numberAreasOfClusters();
    return CLUSTERPASS_DONE;
}
