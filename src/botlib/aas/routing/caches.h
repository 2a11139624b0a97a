// The route caches: for one goal and one set of travel flags, the times from the areas of one cluster, or from all
// portals. They are filled when first asked for, and the least recently used go when the zone runs low.
#pragma once

#include "botlib/aas/routing/tables.h"

enum aas_cachekind_t : uint8_t { ROUTECACHE_PORTAL, ROUTECACHE_AREA };

// The goal's own entry, so that 0 can mean no route.
constexpr uint16_t ROUTE_START_TIME = 1;

// Sizes are counted as in the cache file, so that they are the same in every build.
constexpr int ROUTECACHE_FIXED_BYTES = 64;
constexpr int ROUTECACHE_ENTRY_BYTES = 3;

struct aas_cachekey_t {
    aas_cachekind_t kind;
    int cluster; // holds the goal; its home cluster for a portal cache
    int areaNum; // the goal
    int travelFlags;

    int entryCount() const
    {
        return kind == ROUTECACHE_AREA ? aasworld.clusters[cluster].reachAreaCount : aasworld.numPortals();
    }
    int size() const { return ROUTECACHE_FIXED_BYTES + ROUTECACHE_ENTRY_BYTES * entryCount(); }
};

// One zone block with its two arrays, which go by an area's number in the cluster or by portal number.
struct aas_routecache_t : aas_cachekey_t {
    std::span<uint16_t> times;     // from the start of the first link
    std::span<uint8_t> firstLinks; // counted from the area's firstReach; all 0 in a portal cache
    float time;                    // of the last use

    aas_routecache_t* next; // with the same kind, cluster and goal
    aas_routecache_t *agePrev, *ageNext;
};

bool AAS_InitRouteCaches();
void AAS_FreeRouteCaches();

// Cleared, and stored as the newest.
aas_routecache_t& AAS_NewRouteCache(const aas_cachekey_t& key);

// The goal must belong to the cluster, and to some cluster for a portal cache. Fetching never drops a cache.
const aas_routecache_t& AAS_FetchAreaRouteCache(int cluster, int goalArea, int travelFlags);
const aas_routecache_t& AAS_FetchPortalRouteCache(int goalArea, int travelFlags);

// False when only those are left that lead to a portal, which every route through it needs.
bool AAS_DropOldestRouteCache();

// All that may have used the area.
void AAS_DropRouteCachesForArea(int area);

// The heads of the chains: by goal area for portal caches, by cluster and the goal's number in it for area caches.
std::span<aas_routecache_t* const> AAS_RouteCacheSlots(aas_cachekind_t kind);
