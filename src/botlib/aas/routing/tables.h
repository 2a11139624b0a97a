// What routing works out once for a world, so that filling a cache adds three numbers a step and a forecast traces
// nothing. Private to routing; all of it is empty until AAS_SetupRouting.
#pragma once

#include "botlib/aas/routing.h"
#include "botlib/aas/world.h"
#include "botlib/services.h"

// A cache names a link by its place among those of its area, in a byte. Further links take no part in routing.
constexpr int MAX_ROUTED_LINKS = 128;

// A link seen from the area that it enters, with all that a fill needs of it.
struct aas_reversedlink_t {
    int32_t linkNum, fromArea;
    int32_t travelFlag;
    int32_t inAreaRow; // in inAreaTimes: to this link's start, from the end of each link into fromArea
    uint16_t travelTime;
    uint8_t place; // among the links of fromArea
};

// Runs of the two lists below.
struct aas_reversedlinks_t {
    int32_t first, linkCount;
};
struct aas_linkpassareas_t {
    int32_t firstArea, areaCount;
};

struct aas_routingtables_t {
    botArray_t<int32_t> areaContentsFlags;
    botArray_t<aas_reversedlinks_t> reversedLinks; // by area
    botArray_t<aas_reversedlink_t> reversedLinkList;
    botArray_t<uint16_t> inAreaTimes;
    botArray_t<uint16_t> portalCrossTimes;         // the longest way through each portal
    botArray_t<aas_linkpassareas_t> linkPassAreas; // by link
    botArray_t<int32_t> linkPassIndex;
};

inline botLasting_t<aas_routingtables_t> aasroutingStorage;
inline constexpr aas_routingtables_t& aasrouting = aasroutingStorage.value;

// A file decides the size of a table and a full zone is fatal, so none may take more than half of what is left.
template <typename T>
bool AAS_AllocRoutingTable(botArray_t<T>& table, int64_t count)
{
    if (count * int64_t{sizeof(T)} > BotMem_Available() / 2)
        return false;
    table = botArray_t<T>::inZone(static_cast<int>(count));
    return true;
}

inline std::span<const aas_reachlink_t> AAS_RoutedLinks(int area)
{
    const auto links = AAS_AreaLinks(area);
    return links.first(std::min<size_t>(links.size(), MAX_ROUTED_LINKS));
}

// The highest link of the highest area first, which settles ties between routes.
inline std::span<const aas_reversedlink_t> AAS_LinksInto(int area)
{
    const auto [first, linkCount] = aasrouting.reversedLinks[area];
    return aasrouting.reversedLinkList.slice(first, linkCount);
}

// Those that a jump, a fall or a grapple goes through.
inline std::span<const int32_t> AAS_AreasPassedBy(int link)
{
    const auto [firstArea, areaCount] = aasrouting.linkPassAreas[link];
    return aasrouting.linkPassIndex.slice(firstArea, areaCount);
}

// Above the number of any area in a cluster.
constexpr int NOT_IN_CLUSTER = INT32_MAX;

// For a cluster above 0. A portal belongs to both clusters that it joins.
inline int AAS_AreaIndexInCluster(int cluster, int area)
{
    const aas_areaprops_t& props = aasworld.areaProps[area];
    if (props.cluster >= 0)
        return props.cluster == cluster ? props.clusterAreaNum : NOT_IN_CLUSTER;
    const aas_portal_t& portal = aasworld.portals[-props.cluster];
    if (portal.frontCluster == cluster)
        return portal.clusterAreaNum[0];
    return portal.backCluster == cluster ? portal.clusterAreaNum[1] : NOT_IN_CLUSTER;
}

// The area's cluster, or the front cluster of a portal; 0 for none.
inline int AAS_HomeCluster(int area)
{
    const int cluster = aasworld.areaProps[area].cluster;
    return cluster >= 0 ? cluster : aasworld.portals[-cluster].frontCluster;
}
