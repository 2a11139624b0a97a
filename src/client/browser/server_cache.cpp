// The cache file, under the home root: a header, then every slot of the three lists, counted or not.
#include "client/browser/state.h"
#include "filesystem/filesystem.h"

#include <algorithm>

constexpr char CACHE_FILE[] = "servercache.dat";
constexpr serverSource_t CACHED_SOURCES[] = {SOURCE_FIRST_MASTER, SOURCE_SECOND_MASTER, SOURCE_FAVORITES};
// One global list and two smaller ones, matching the three entries of CACHED_SOURCES.
constexpr int32_t LIST_BYTES = (MAX_GLOBAL_SERVERS + 2 * MAX_OTHER_SERVERS) * sizeof(serverListEntry_t);

namespace {

struct cacheHeader_t {
    // In the order of CACHED_SOURCES, as are the lists that follow the header.
    int32_t counts[std::size(CACHED_SOURCES)];
    int32_t listBytes;
};
// Pins the size of the file, so a change to the entry's layout or the list limits that alters it
// stops the build.
static_assert(sizeof(cacheHeader_t) + LIST_BYTES == 661520);

} // namespace

// Sending to an unknown type of address is fatal.
static void makeSafe(serverListEntry_t& entry)
{
    const netAddressType_t type = entry.address.addrType;
    if (type != ADDR_IP && type != ADDR_IPX && type != ADDR_LOOPBACK)
        entry.address = {};
    // The texts come from the file as raw bytes and may lack a terminator.
    for (const std::span<char> text : {std::span(entry.hostName), std::span(entry.mapName), std::span(entry.game)})
        text.back() = '\0';
}

void LAN_ReadServerCache()
{
    // Done before the file is opened, so a missing, short or mismatched file leaves the lists
    // empty.
    for (const int source : CACHED_SOURCES)
        browser.counts[source] = 0;
    browser.spareCount = 0;

    ownedHandle_t file;
    cacheHeader_t header;
    if (FS_SV_FOpenFileRead(CACHE_FILE, file.out()) < static_cast<int>(sizeof header) + LIST_BYTES ||
        FS_Read(&header, sizeof header, file.get()) != sizeof header || header.listBytes != LIST_BYTES)
        return;

    for (const int32_t* count = header.counts; const int source : CACHED_SOURCES) {
        const auto slots = LAN_Slots(source);
        FS_Read(slots.data(), static_cast<int>(slots.size_bytes()), file.get());
        // Applies to all slots, not just the counted ones, because CL_UpdateServerEntries looks at
        // them all.
        std::ranges::for_each(slots, makeSafe);
        // A count from the file cannot lead outside the list: -5 becomes 0, and one that is too
        // large becomes the number of slots.
        browser.counts[source] = std::clamp(*count++, 0, static_cast<int32_t>(slots.size()));
    }
}

void LAN_WriteServerCache()
{
    const ownedHandle_t file(FS_SV_FOpenFileWrite(CACHE_FILE));
    if (!file)
        return;

    cacheHeader_t header{.listBytes = LIST_BYTES};
    std::ranges::transform(CACHED_SOURCES, header.counts, LAN_ServerCount);
    FS_Write(&header, sizeof header, file.get());
    // The lists carry no labels, so they must be written in the order in which LAN_ReadServerCache
    // reads them.
    for (const int source : CACHED_SOURCES)
        FS_Write(LAN_Slots(source).data(), static_cast<int>(LAN_Slots(source).size_bytes()), file.get());
}
