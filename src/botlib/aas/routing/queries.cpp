/*
 * Finds the travel time and first link from an area to a goal, using the route caches. A query
 * first frees old caches if the zone is low, then tries a way inside a cluster that both areas
 * share, and otherwise joins area caches that lead to portals with the goal's portal cache and
 * keeps the fastest. The time and link functions each read one half of that result. Enabling or
 * disabling an area drops the caches that may depend on it.
 */
#include "botlib/aas/area_properties.h"
#include "botlib/aas/routes.h"
#include "botlib/aas/routing/caches.h"

// Old caches make way for new ones while less than this is free.
constexpr int ZONE_RESERVE_BYTES = 1 << 20;

using route_t = std::optional<aas_route_t>;

// Reports to developers only.
static bool checkArea(const char* caller, const char* role, int area)
{
    if (AAS_IsArea(area))
        return true;
    if (botlibGlobals.botDeveloper)
        BotLibPrint(BOTPRINT_ERROR, "%s: %s %d out of range\n", caller, role, area);
    return false;
}

static void keepFaster(route_t& best, const route_t& candidate)
{
    if (candidate && (!best || candidate->time < best->time))
        best = candidate;
}

namespace {

struct query_t {
    int area;
    const vec3f_t* origin;
    int goalArea, travelFlags;

    // Without leaving the cluster, to a target in it from which the goal is that far.
    route_t within(int cluster, int target, int timeBeyond) const
    {
        const aas_routecache_t& cache = AAS_FetchAreaRouteCache(cluster, target, travelFlags);
        const int index = AAS_AreaIndexInCluster(cluster, area);
        if (index >= std::ssize(cache.times) || cache.times[index] == 0)
            return std::nullopt;
        // The entry counts from the area's first link: firstReach 40 and an entry of 2 give link
        // 42.
        const int link = aasworld.areaProps[area].firstReach + cache.firstLinks[index];
        // Cached times begin at the start of that link, so the walk there is added. A walk of 20,
        // a cached 300 and 150 beyond give 470.
        const int timeToLink = origin ? AAS_InAreaTravelTime(area, *origin, aasworld.reach[link].start) : 0;
        return aas_route_t{timeToLink + cache.times[index] + timeBeyond, link};
    }

    route_t throughBestPortal(int cluster, const aas_routecache_t& portalCache) const
    {
        route_t best;
        for (const int portal : AAS_ClusterPortals(cluster)) {
            const int portalArea = aasworld.portals[portal].areaNum;
            // Skips the portal that the query starts in: its own entry holds the start time and
            // link place 0, which would pass for a real route.
            if (portalCache.times[portal] != 0 && portalArea != area)
                keepFaster(best, within(cluster, portalArea, timeFrom(portal, portalCache)));
        }
        return best;
    }

    // From arriving at the portal to the goal.
    static int timeFrom(int portal, const aas_routecache_t& portalCache)
    {
        return aasrouting.portalCrossTimes[portal] + portalCache.times[portal];
    }
};

} // namespace

static bool belongsTo(int cluster, int area)
{
    return AAS_AreaIndexInCluster(cluster, area) != NOT_IN_CLUSTER;
}

// The portal cache has the time but no link, so the choice that its fill made between the two sides is made again.
static route_t routeFromPortal(query_t query, int portal, const aas_routecache_t& portalCache)
{
    if (portalCache.times[portal] == 0)
        return std::nullopt;
    // The portal cache's times leave out the walk to the first link, so the comparison must do so
    // too.
    query.origin = nullptr;
    route_t best;
    for (const int cluster : {aasworld.portals[portal].frontCluster, aasworld.portals[portal].backCluster}) {
        if (belongsTo(cluster, query.goalArea))
            keepFaster(best, query.within(cluster, query.goalArea, ROUTE_START_TIME));
        keepFaster(best, query.throughBestPortal(cluster, portalCache));
    }
    if (best)
        best->time = portalCache.times[portal];
    return best;
}

// A way inside a shared cluster is taken even when one through other clusters would be faster.
static route_t findRoute(const query_t& query)
{
    const int startCluster = aasworld.areaProps[query.area].cluster;
    const int goalCluster = aasworld.areaProps[query.goalArea].cluster;
    if (startCluster == 0 || goalCluster == 0)
        return std::nullopt;

    // Clusters are positive and portals negative, so 3 and -2 give cluster 3. With two portals the
    // result is negative and the portal cache is used.
    const int shared = std::max(startCluster, goalCluster); // either may be a portal of the other's
    if (shared > 0 && belongsTo(shared, query.area) && belongsTo(shared, query.goalArea)) {
        const route_t direct = query.within(shared, query.goalArea, 0);
        // A start numbered from reachAreaCount up has no entry in this cluster's caches, so the
        // search ends here. Otherwise, finding no direct way leads on to the portals.
        if (direct || AAS_AreaIndexInCluster(shared, query.area) >= aasworld.clusters[shared].reachAreaCount)
            return direct;
    }

    const aas_routecache_t& portalCache = AAS_FetchPortalRouteCache(query.goalArea, query.travelFlags);
    if (startCluster < 0)
        return routeFromPortal(query, -startCluster, portalCache);
    route_t best = query.throughBestPortal(startCluster, portalCache);
    if (best)
        best->time = AAS_LimitTravelTime(best->time);
    return best;
}

route_t AAS_AreaTravelTimeToGoalArea(int area, const vec3f_t* origin, int goalArea, int travelFlags)
{
    if (!aasworld.ready)
        return std::nullopt;
    // Link 0 with a nonzero time means already there, while no route gives 0 from both functions
    // below.
    if (area == goalArea)
        return aas_route_t{ROUTE_START_TIME, 0};
    if (!checkArea(__func__, "areanum", area) || !checkArea(__func__, "goalareanum", goalArea))
        return std::nullopt;

    // Done before the search, because findRoute holds references to caches. The loop also ends
    // when no cache is left that may be dropped.
    while (BotMem_Available() < ZONE_RESERVE_BYTES && AAS_DropOldestRouteCache()) {
    }
    // A fill does not spread from a goal whose contents flags the query lacks. The added flag
    // holds for the whole route, so other such areas open up as well.
    if (AAS_AreaIsDoNotEnter(area) || AAS_AreaIsDoNotEnter(goalArea))
        travelFlags |= TRAVFL_DONOTENTER;
    return findRoute({area, origin, goalArea, travelFlags});
}

int AAS_GoalAreaTravelTime(int area, const vec3f_t* origin, int goalArea, int travelFlags)
{
    return AAS_AreaTravelTimeToGoalArea(area, origin, goalArea, travelFlags).value_or(aas_route_t{}).time;
}

int AAS_FirstLinkToGoalArea(int area, const vec3f_t* origin, int goalArea, int travelFlags)
{
    return AAS_AreaTravelTimeToGoalArea(area, origin, goalArea, travelFlags).value_or(aas_route_t{}).link;
}

void AAS_CreateAllRoutingCache()
{
    BotLibPrint(BOTPRINT_MESSAGE, "AAS_CreateAllRoutingCache\n");
    for (int area = 1; area < aasworld.numAreas(); area++) {
        for (int goal = 1; goal < aasworld.numAreas(); goal++) {
            // The times are thrown away; asking for them is what fills the caches.
            if (!AAS_AreaLinks(area).empty() && !AAS_AreaLinks(goal).empty())
                AAS_GoalAreaTravelTime(area, &aasworld.areas[area].center, goal, TRAVFL_DEFAULT);
        }
    }
}

bool AAS_EnableRoutingArea(int area, int enable)
{
    if (!checkArea(__func__, "areanum", area))
        return false;
    int32_t& flags = aasworld.areaProps[area].areaFlags;
    const bool wasEnabled = !(flags & AFL_DISABLED);
    // A negative `enable` only asks for the state. Caches are kept unless the state really
    // changes.
    if (enable >= 0 && (enable > 0) != wasEnabled) {
        flags ^= AFL_DISABLED;
        if (aasworld.ready)
            AAS_DropRouteCachesForArea(area);
    }
    return wasEnabled;
}
