/*
 * Stores the route caches and hands them out by key, filling one when it is first asked for. A key
 * picks a slot in one of two tables, and the slot heads a chain of caches whose keys differ only
 * in travel flags. Caches that may be dropped are also on an age list, which fetching reorders so
 * that its head is the least recently used. Setup needs the clusters and portals of the loaded
 * world, and a cache that is freed alone must leave its chain and the age list first.
 */
#include "botlib/aas/routing/caches.h"

#include "botlib/aas/routing/fills.h"

namespace {

struct cacheStore_t {
    botArray_t<aas_routecache_t*> areaCacheTable, portalCacheTable;
    botArray_t<int32_t> firstSlots; // of each cluster in areaCacheTable

    // The ends of the age list, which holds only the caches that may be dropped.
    aas_routecache_t *oldestCache, *newestCache;

    unsigned areaCacheFills, portalCacheFills;
    int routeCacheBytes;
};

} // namespace

static botLasting_t<cacheStore_t> storage;
static constexpr cacheStore_t& store = storage.value;

// Of the caches that lead to either side of a portal, for one set of travel flags. One query can fill them all, and
// none is ever dropped.
static int64_t lastingCacheBytes()
{
    int64_t bytes = 0;
    for (const aas_portal_t& portal : aasworld.portals.slice(1, aasworld.numPortals() - 1)) {
        for (const int cluster : {portal.frontCluster, portal.backCluster}) {
            const int64_t entries = aasworld.clusters[cluster].reachAreaCount;
            bytes += int64_t{sizeof(aas_routecache_t) + BOTMEM_ALIGNMENT} + ROUTECACHE_ENTRY_BYTES * entries;
        }
    }
    return bytes;
}

bool AAS_InitRouteCaches()
{
    // These caches cannot be reclaimed by dropping the oldest, so setup is refused when they could
    // take more than half of the free memory.
    if (lastingCacheBytes() > BotMem_Available() / 2 ||
        !AAS_AllocRoutingTable(store.firstSlots, aasworld.numClusters()))
        return false;
    // A running sum: clusters of 3, 5 and 4 areas start at slots 0, 3 and 8, and the table gets 12
    // slots.
    int slots = 0;
    for (int cluster = 0; cluster < aasworld.numClusters(); cluster++) {
        store.firstSlots[cluster] = slots;
        slots += aasworld.clusters[cluster].areaCount;
    }
    return AAS_AllocRoutingTable(store.areaCacheTable, slots) &&
           AAS_AllocRoutingTable(store.portalCacheTable, aasworld.numAreas());
}

// Reads nothing of the world, whose hunk may have been cleared already.
void AAS_FreeRouteCaches()
{
    // AAS_FreeRouteCache will not do here, since it finds the slot through the world's cluster
    // data. The exchange reads `next` before the block is freed.
    for (const aas_cachekind_t kind : {ROUTECACHE_AREA, ROUTECACHE_PORTAL}) {
        for (aas_routecache_t* cache : AAS_RouteCacheSlots(kind)) {
            while (cache)
                BotMem_Free(std::exchange(cache, cache->next));
        }
    }
    store = {};
}

std::span<aas_routecache_t* const> AAS_RouteCacheSlots(aas_cachekind_t kind)
{
    return kind == ROUTECACHE_AREA ? store.areaCacheTable : store.portalCacheTable;
}

static aas_routecache_t*& slotOf(const aas_cachekey_t& key)
{
    if (key.kind == ROUTECACHE_PORTAL)
        return store.portalCacheTable[key.areaNum];
    return store.areaCacheTable[store.firstSlots[key.cluster] + AAS_AreaIndexInCluster(key.cluster, key.areaNum)];
}

static bool mayBeDropped(const aas_cachekey_t& key)
{
    // A portal's area holds its portal number negated in `cluster`, so area caches that lead to
    // portals stay off the age list.
    return key.kind == ROUTECACHE_PORTAL || aasworld.areaProps[key.areaNum].cluster > 0;
}

static void AAS_AgeListAppend(aas_routecache_t& cache)
{
    cache.agePrev = store.newestCache;
    cache.ageNext = nullptr;
    (store.newestCache ? store.newestCache->ageNext : store.oldestCache) = &cache;
    store.newestCache = &cache;
}

static void AAS_AgeListUnlink(const aas_routecache_t& cache)
{
    (cache.agePrev ? cache.agePrev->ageNext : store.oldestCache) = cache.ageNext;
    (cache.ageNext ? cache.ageNext->agePrev : store.newestCache) = cache.agePrev;
}

aas_routecache_t& AAS_NewRouteCache(const aas_cachekey_t& key)
{
    const auto count = static_cast<size_t>(key.entryCount());
    auto* const cache =
        new (BotMem_AllocCleared(sizeof(aas_routecache_t) + ROUTECACHE_ENTRY_BYTES * count)) aas_routecache_t{key};
    // The times come first because they need two-byte alignment, which a byte array of odd length
    // before them could spoil. With 10 entries they take 20 bytes and the links the next 10.
    cache->times = {reinterpret_cast<uint16_t*>(cache + 1), count};
    cache->firstLinks = {reinterpret_cast<uint8_t*>(cache->times.data() + count), count};

    cache->next = std::exchange(slotOf(key), cache);
    if (mayBeDropped(key))
        AAS_AgeListAppend(*cache);
    store.routeCacheBytes += key.size();
    return *cache;
}

static void AAS_FreeRouteCache(aas_routecache_t* cache)
{
    // Holding the address of the pointer lets the slot's head and a `next` field be changed alike.
    // The cache must be in the chain, or the walk runs off its end.
    aas_routecache_t** chain = &slotOf(*cache);
    while (*chain != cache)
        chain = &(*chain)->next;
    *chain = cache->next;

    if (mayBeDropped(*cache))
        AAS_AgeListUnlink(*cache);
    store.routeCacheBytes -= cache->size();
    BotMem_Free(cache);
}

static aas_routecache_t* makeFilled(const aas_cachekey_t& key)
{
    // The cache is in its slot before the fill starts. A portal fill comes back into fetch for
    // area caches, and since fetching drops nothing, this reference stays valid.
    aas_routecache_t& cache = AAS_NewRouteCache(key);
    if (key.kind == ROUTECACHE_AREA) {
        store.areaCacheFills++;
        aasworld.frameRouteFills++;
        AAS_FillAreaRouteCache(cache);
    } else {
        store.portalCacheFills++;
        AAS_FillPortalRouteCache(cache);
    }
    return &cache;
}

static const aas_routecache_t& fetch(const aas_cachekey_t& key)
{
    aas_routecache_t* cache = slotOf(key);
    while (cache && cache->travelFlags != key.travelFlags)
        cache = cache->next;
    if (!cache)
        cache = makeFilled(key);

    cache->time = AAS_FrameTime();
    // Moves the cache to the newest end. A portal cache made just now may no longer be there,
    // because its fill fetched area caches after it was added.
    if (mayBeDropped(key)) {
        AAS_AgeListUnlink(*cache);
        AAS_AgeListAppend(*cache);
    }
    return *cache;
}

const aas_routecache_t& AAS_FetchAreaRouteCache(int cluster, int goalArea, int travelFlags)
{
    return fetch({ROUTECACHE_AREA, cluster, goalArea, travelFlags});
}

const aas_routecache_t& AAS_FetchPortalRouteCache(int goalArea, int travelFlags)
{
    return fetch({ROUTECACHE_PORTAL, AAS_HomeCluster(goalArea), goalArea, travelFlags});
}

bool AAS_DropOldestRouteCache()
{
    if (!store.oldestCache)
        return false;
    AAS_FreeRouteCache(store.oldestCache);
    return true;
}

static void emptySlots(std::span<aas_routecache_t* const> slots)
{
    // `head` must refer to the slot itself: freeing the first cache stores its successor there,
    // which is how the inner loop moves on and ends.
    for (aas_routecache_t* const& head : slots) {
        while (head)
            AAS_FreeRouteCache(head);
    }
}

static void dropCachesOfCluster(int cluster)
{
    emptySlots(store.areaCacheTable.slice(store.firstSlots[cluster], aasworld.clusters[cluster].areaCount));
}

void AAS_DropRouteCachesForArea(int area)
{
    dropCachesOfCluster(AAS_HomeCluster(area));
    // A portal lies between two clusters, so the back one is emptied too. This also drops caches
    // that the age list leaves out; the next fetch fills them again.
    if (const int portal = -aasworld.areaProps[area].cluster; portal > 0)
        dropCachesOfCluster(aasworld.portals[portal].backCluster);
    emptySlots(store.portalCacheTable);
}

void AAS_PrintRouteStats()
{
    BotLibPrint(BOTPRINT_MESSAGE, "%d area cache updates\n", static_cast<int>(store.areaCacheFills));
    BotLibPrint(BOTPRINT_MESSAGE, "%d portal cache updates\n", static_cast<int>(store.portalCacheFills));
    BotLibPrint(BOTPRINT_MESSAGE, "%d bytes routing cache\n", store.routeCacheBytes);
}
