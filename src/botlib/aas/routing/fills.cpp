// Both floods are first in, first out, and visit a place again whenever its time improves. Of two equal times the
// earlier stays, so the order of the visits decides between routes.
#include "botlib/aas/routing/fills.h"

namespace {

// A place that the flood has reached and will spread from.
struct aas_routeupdate_t {
    int areaNum;
    int tmpTime; // from there to the goal

    int inAreaRow; // area fill: of the link that leaves the area
    int cluster;   // portal fill: the side to spread into
};

// Holds each place once, by its number: a newer update replaces a waiting one and keeps its turn.
class updateList_t {
public:
    bool init(int places) { return AAS_AllocRoutingTable(entries, places); }
    bool empty() const { return !head; }

    void put(int place, const aas_routeupdate_t& update)
    {
        entry_t& entry = entries[place];
        entry.update = update;
        if (std::exchange(entry.inList, true))
            return;
        entry.next = nullptr;
        (head ? tail->next : head) = &entry;
        tail = &entry;
    }

    aas_routeupdate_t take()
    {
        entry_t* const entry = std::exchange(head, head->next);
        entry->inList = false;
        return entry->update;
    }

private:
    struct entry_t {
        aas_routeupdate_t update;
        bool inList;
        entry_t* next;
    };
    botArray_t<entry_t> entries;
    entry_t *head = nullptr, *tail = nullptr;
};

struct updateLists_t {
    updateList_t areaUpdates;   // by number in the cluster
    updateList_t portalUpdates; // by portal, and one more for the goal
};

} // namespace

static botLasting_t<updateLists_t> storage;
static constexpr updateLists_t& lists = storage.value;

bool AAS_InitRouteFills()
{
    int largestCluster = 0;
    for (const aas_cluster_t& cluster : aasworld.clusters)
        largestCluster = std::max(largestCluster, cluster.reachAreaCount);
    return lists.areaUpdates.init(largestCluster) && lists.portalUpdates.init(aasworld.numPortals() + 1);
}

void AAS_FreeRouteFills()
{
    lists = {};
}

static bool improve(uint16_t& best, uint16_t time)
{
    const bool isBetter = best == 0 || time < best;
    if (isBetter)
        best = time;
    return isBetter;
}

static bool mayEnter(int area, int travelFlags)
{
    return !(aasworld.areaProps[area].areaFlags & AFL_DISABLED) && !(aasrouting.areaContentsFlags[area] & ~travelFlags);
}

static void spreadOverLinks(aas_routecache_t& cache, const aas_routeupdate_t& from)
{
    const bool isGoal = from.areaNum == cache.areaNum; // which need not be crossed
    const std::span<const aas_reversedlink_t> links = AAS_LinksInto(from.areaNum);
    for (int i = 0; i < std::ssize(links); i++) {
        const aas_reversedlink_t& link = links[i];
        const int index = AAS_AreaIndexInCluster(cache.cluster, link.fromArea);
        if ((link.travelFlag & ~cache.travelFlags) || index >= std::ssize(cache.times))
            continue;
        const int crossing = isGoal ? 0 : aasrouting.inAreaTimes[from.inAreaRow + i];
        const uint16_t time = AAS_LimitTravelTime(from.tmpTime + crossing + link.travelTime);
        if (improve(cache.times[index], time)) {
            cache.firstLinks[index] = link.place;
            lists.areaUpdates.put(index, {.areaNum = link.fromArea, .tmpTime = time, .inAreaRow = link.inAreaRow});
        }
    }
}

void AAS_FillAreaRouteCache(aas_routecache_t& cache)
{
    const int goal = AAS_AreaIndexInCluster(cache.cluster, cache.areaNum);
    if (goal >= std::ssize(cache.times))
        return;
    cache.times[goal] = ROUTE_START_TIME;
    lists.areaUpdates.put(goal, {cache.areaNum, ROUTE_START_TIME});
    while (!lists.areaUpdates.empty()) {
        const aas_routeupdate_t from = lists.areaUpdates.take();
        if (mayEnter(from.areaNum, cache.travelFlags))
            spreadOverLinks(cache, from);
    }
}

static void spreadOverCluster(aas_routecache_t& cache, const aas_routeupdate_t& from)
{
    const aas_routecache_t& within = AAS_FetchAreaRouteCache(from.cluster, from.areaNum, cache.travelFlags);
    for (const int number : AAS_ClusterPortals(from.cluster)) {
        const aas_portal_t& portal = aasworld.portals[number];
        const bool isFront = portal.frontCluster == from.cluster;
        const int index = portal.clusterAreaNum[isFront ? 0 : 1];
        if (portal.areaNum == from.areaNum || index >= std::ssize(within.times) || within.times[index] == 0)
            continue;
        const uint16_t time = AAS_LimitTravelTime(from.tmpTime + within.times[index]);
        if (improve(cache.times[number], time)) {
            lists.portalUpdates.put(number, {.areaNum = portal.areaNum,
                                             .tmpTime = time + aasrouting.portalCrossTimes[number],
                                             .cluster = isFront ? portal.backCluster : portal.frontCluster});
        }
    }
}

void AAS_FillPortalRouteCache(aas_routecache_t& cache)
{
    aas_routeupdate_t start = {.areaNum = cache.areaNum, .tmpTime = ROUTE_START_TIME, .cluster = cache.cluster};
    lists.portalUpdates.put(aasworld.numPortals(), start);
    if (const int portal = -aasworld.areaProps[cache.areaNum].cluster; portal > 0) {
        cache.times[portal] = ROUTE_START_TIME;
        start.cluster = aasworld.portals[portal].backCluster;
        lists.portalUpdates.put(portal, start);
    }
    while (!lists.portalUpdates.empty())
        spreadOverCluster(cache, lists.portalUpdates.take());
}
