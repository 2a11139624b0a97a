// The file is a header, the portal caches and then the area caches, all little-endian and back to back. A cache of n
// entries is its head, n 16-bit times, four zero bytes and n first-link bytes.
#include "botlib/aas/route_cache_file.h"
#include "botlib/aas/routing/caches.h"
#include "botlib/crc.h"
#include "botlib/file.h"
#include "core/byte_reader.h"

constexpr std::array<char, 4> ROUTECACHE_IDENT = {'M', 'E', 'R', 'C'};
constexpr int32_t ROUTECACHE_VERSION = 2;
// Writer and reader both walk this list, so they agree on the order. The counts in the header are
// indexed by the kind itself, not by the position here.
constexpr aas_cachekind_t KINDS_IN_FILE_ORDER[] = {ROUTECACHE_PORTAL, ROUTECACHE_AREA};
// Bounds the memory taken for a file, whatever its length. A longer one is read only this far.
constexpr size_t MAX_FILE_BYTES = 128 << 20;

namespace {

// Ties a file to the areas and clusters it was made for. Cached times are stored by an area's
// number within its cluster, so they would mean nothing for another division of the map.
struct worldStamp_t {
    int32_t numAreas, numClusters;
    int32_t areaCrc, clusterCrc;

    bool operator==(const worldStamp_t&) const = default;
};

struct aas_routecachehead_t {
    std::array<char, 4> ident;
    int32_t version;
    worldStamp_t world;
    int32_t cacheCounts[2]; // by kind
};
static_assert(sizeof(aas_routecachehead_t) == 32);

// The head takes 60 bytes and the gap after the times 4, so a record of 10 entries has 64 + 20 +
// 10 = 94 bytes.
struct recordHead_t {
    uint8_t kind, pad[3];
    float time;
    int32_t size; // of the whole record
    int32_t cluster, areaNum;
    vec3f_t origin; // the goal's centre
    float startTime;
    int32_t travelFlags;
    uint32_t unused[5]; // written as 0, never read
};
constexpr uint32_t RECORD_GAP = 0;
static_assert(sizeof(recordHead_t) + sizeof RECORD_GAP == ROUTECACHE_FIXED_BYTES);

// A record that has been read but not yet installed. The times are copied, since records can have
// odd lengths and leave 16-bit values unaligned; the first links are only a view into the file's
// bytes, which must outlive this.
struct storedCache_t {
    aas_cachekey_t key;
    float time;
    std::vector<uint16_t> times;
    byteSpan_t firstLinks;
};

// How many links each area has, by cluster and number in it.
using linkCounts_t = std::vector<std::vector<uint8_t>>;

} // namespace

// As long as the path of the navigation file, which fitted.
static std::string filePath()
{
    return std::string("maps/") + aasworld.mapName + ".rcd";
}

static worldStamp_t stampOfWorld()
{
    // The checksums run over the raw arrays, so a change to any field of an area or cluster makes
    // older files unfit.
    return {aasworld.numAreas(), aasworld.numClusters(), BotCrc_Block(std::as_bytes(std::span(aasworld.areas))),
            BotCrc_Block(std::as_bytes(std::span(aasworld.clusters)))};
}

static void appendRecord(std::vector<std::byte>& records, const aas_routecache_t& cache)
{
    // The origin and start time are written for the format's sake; reading a record back uses
    // neither of them.
    const recordHead_t head = {.kind = cache.kind,
                               .time = cache.time,
                               .size = cache.size(),
                               .cluster = cache.cluster,
                               .areaNum = cache.areaNum,
                               .origin = aasworld.areas[cache.areaNum].center,
                               .startTime = ROUTE_START_TIME,
                               .travelFlags = cache.travelFlags};
    for (const std::span<const std::byte> part : {std::as_bytes(Bytes_Of(head)), std::as_bytes(cache.times),
                                                  std::as_bytes(Bytes_Of(RECORD_GAP)), std::as_bytes(cache.firstLinks)})
        records.insert(records.end(), part.begin(), part.end());
}

void AAS_SaveRouteCache()
{
    aas_routecachehead_t header = {ROUTECACHE_IDENT, ROUTECACHE_VERSION, stampOfWorld()};
    std::vector<std::byte> records;
    for (const aas_cachekind_t kind : KINDS_IN_FILE_ORDER) {
        for (const aas_routecache_t* cache : AAS_RouteCacheSlots(kind)) {
            for (; cache; cache = cache->next) {
                appendRecord(records, *cache);
                // The counts grow along with the records, which is why the header is written only
                // after all caches have been gathered.
                header.cacheCounts[kind]++;
            }
        }
    }

    const std::string path = filePath();
    const botFile_t file(path.c_str(), BOTFILE_WRITE);
    if (!file.isOpen()) {
        AAS_Fatal("Unable to open file: %s\n", path.c_str());
    } else if (!file.write(std::as_bytes(Bytes_Of(header))) || !file.write(records)) {
        BotLibPrint(BOTPRINT_ERROR, "couldn't write %s\n", path.c_str());
    } else {
        BotLibPrint(BOTPRINT_MESSAGE, "\nroute cache written to %s\n", path.c_str());
        // The figure leaves out the 32 bytes of the header.
        BotLibPrint(BOTPRINT_MESSAGE, "written %d bytes of routing cache\n", static_cast<int>(records.size()));
    }
}

static linkCounts_t countLinksByCluster()
{
    linkCounts_t counts;
    for (const aas_cluster_t& cluster : aasworld.clusters)
        counts.emplace_back(cluster.areaCount);
    const auto note = [&](int cluster, int area) {
        counts[cluster][AAS_AreaIndexInCluster(cluster, area)] = static_cast<uint8_t>(AAS_RoutedLinks(area).size());
    };
    for (int area = 1; area < aasworld.numAreas(); area++) {
        if (const int cluster = AAS_HomeCluster(area))
            note(cluster, area);
    }
    // A portal's area is numbered in its back cluster as well, so its links are noted there a
    // second time.
    for (int portal = 1; portal < aasworld.numPortals(); portal++)
        note(aasworld.portals[portal].backCluster, aasworld.portals[portal].areaNum);
    return counts;
}

// The numbers come straight from the file, so the area is checked before it is used to look
// anything up. Passing this also makes the goal's index in its cluster valid for firstLinksExist.
static bool namesGoalInCluster(const aas_cachekey_t& key)
{
    return AAS_IsArea(key.areaNum) && key.cluster > 0 &&
           AAS_AreaIndexInCluster(key.cluster, key.areaNum) != NOT_IN_CLUSTER;
}

static bool firstLinksExist(const storedCache_t& cache, const linkCounts_t& linkCounts)
{
    const auto goal = static_cast<size_t>(AAS_AreaIndexInCluster(cache.key.cluster, cache.key.areaNum));
    for (size_t index = 0; index < cache.times.size(); index++) {
        // A time of 0 means that there is no way from that area, and the goal itself needs no
        // link, so neither entry's first link counts. An area with three links accepts 0, 1 and 2.
        if (index != goal && cache.times[index] != 0 && cache.firstLinks[index] >= linkCounts[cache.key.cluster][index])
            return false;
    }
    return true;
}

static std::optional<storedCache_t> AAS_ReadRouteCacheRecord(byteReader_t& reader, aas_cachekind_t kind,
                                                             const linkCounts_t& linkCounts)
{
    const auto head = reader.read<recordHead_t>();
    const aas_cachekey_t key = {kind, head.cluster, head.areaNum, head.travelFlags};
    // The size in the file is only compared, never used to read. How many entries follow is worked
    // out from the key.
    if (head.kind != kind || !namesGoalInCluster(key) || head.size != key.size())
        return std::nullopt;

    storedCache_t cache = {key, head.time, reader.readArray<uint16_t>(key.entryCount())};
    reader.skip(sizeof RECORD_GAP);
    cache.firstLinks = reader.readBytes(key.entryCount());
    // A failed read is tested for first, because the first links may then be fewer than the times
    // that firstLinksExist walks through. The table of link counts is numbered by area within a
    // cluster, so only area caches are held against it.
    if (reader.failed() || (kind == ROUTECACHE_AREA && !firstLinksExist(cache, linkCounts)))
        return std::nullopt;
    return cache;
}

static bool readRecords(byteReader_t& reader, const aas_routecachehead_t& header, std::vector<storedCache_t>& caches)
{
    const linkCounts_t linkCounts = countLinksByCluster();
    for (const aas_cachekind_t kind : KINDS_IN_FILE_ORDER) {
        // Taken as unsigned, a negative count becomes a huge one: -1 asks for 4294967295 records.
        // The bytes run out long before that, and the file is refused instead of passing for an
        // empty one.
        for (auto left = static_cast<uint32_t>(header.cacheCounts[kind]); left > 0; left--) {
            std::optional<storedCache_t> cache = AAS_ReadRouteCacheRecord(reader, kind, linkCounts);
            if (!cache)
                return false;
            caches.push_back(std::move(*cache));
        }
    }
    return true;
}

// Some caches are never dropped, so a file gets only half of the free zone. The rest can be filled again.
static void install(std::span<const storedCache_t> caches)
{
    const int reserve = BotMem_Available() / 2;
    for (const storedCache_t& stored : caches) {
        // Stops at the first cache that would eat into the reserve, without looking for a smaller
        // one further on. With 1000 bytes free at the start, caches are taken as long as 500
        // remain. Portal caches come first in the file and so are the first to get room.
        if (BotMem_Available() - stored.key.size() < reserve)
            return;
        aas_routecache_t& cache = AAS_NewRouteCache(stored.key);
        cache.time = stored.time;
        std::ranges::copy(stored.times, cache.times.begin());
        std::ranges::copy(stored.firstLinks, cache.firstLinks.begin());
    }
}

static bool isForThisWorld(const aas_routecachehead_t& header, const char* path)
{
    if (header.ident != ROUTECACHE_IDENT) {
        AAS_Fatal("%s is not a route cache dump\n", path);
        return false;
    }
    if (header.version != ROUTECACHE_VERSION) {
        AAS_Fatal("route cache dump has wrong version %d, should be %d", header.version, ROUTECACHE_VERSION);
        return false;
    }
    // A file made for other areas or clusters is refused without a message, unlike one with the
    // wrong mark or version.
    return header.world == stampOfWorld();
}

bool AAS_LoadRouteCache()
{
    const std::string path = filePath();
    const botFile_t file(path.c_str(), BOTFILE_READ);
    // Having no file yet is an ordinary case, so nothing is printed.
    if (!file.isOpen())
        return false;
    std::vector<uint8_t> bytes(std::min(file.length(), MAX_FILE_BYTES));
    if (!file.read(std::as_writable_bytes(std::span(bytes)))) {
        AAS_Fatal("can't read %s\n", path.c_str());
        return false;
    }

    byteReader_t reader(bytes);
    const auto header = reader.read<aas_routecachehead_t>();
    if (!isForThisWorld(header, path.c_str()))
        return false;
    std::vector<storedCache_t> caches;
    // Every record is read and checked before the first is installed, so a damaged file leaves no
    // caches behind.
    if (!readRecords(reader, header, caches)) {
        BotLibPrint(BOTPRINT_WARNING, "route cache dump %s is damaged\n", path.c_str());
        return false;
    }
    // The first links still point into bytes, which has to live until they are copied here. The
    // result is true even if the reserve kept some caches out.
    install(caches);
    return true;
}
