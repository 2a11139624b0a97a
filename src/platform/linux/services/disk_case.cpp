// Game paths ignore letter case and this system's disks do not. A path that does not exist as it is spelt is matched
// part by part against directory listings, which are kept until their directory changes: most lookups are misses.
#define _FILE_OFFSET_BITS 64

#include "core/text.h"
#include "filesystem/system.h"
#include "platform/services/directory.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

struct listing_t {
    std::chrono::nanoseconds changed{};
    bool settled = false; // a further change would show in the time
    nameList_t names;     // sorted by lessNoCase
};

} // namespace

static bool lessNoCase(std::string_view a, std::string_view b)
{
    return std::ranges::lexicographical_compare(a, b, {}, VK_tolower, VK_tolower);
}

// Two changes within one tick of the disk's clock get the same time. Some disks count in whole seconds, or two.
static bool hasSettled(std::chrono::nanoseconds changed)
{
    const std::chrono::nanoseconds tick = changed % 1s == 0s ? 2s : 20ms;
    return std::chrono::abs(std::chrono::system_clock::now().time_since_epoch() - changed) > tick;
}

// Null when the path names no directory.
static const nameList_t* namesIn(const char* osPath)
{
    static std::map<std::pair<dev_t, ino_t>, listing_t> listings;

    struct stat status;
    if (stat(osPath, &status) != 0 || !S_ISDIR(status.st_mode))
        return nullptr;
    const auto changed = std::chrono::seconds(status.st_ctim.tv_sec) + std::chrono::nanoseconds(status.st_ctim.tv_nsec);

    listing_t& listing = listings[{status.st_dev, status.st_ino}];
    if (!listing.settled || listing.changed != changed) {
        listing = {.changed = changed, .settled = hasSettled(changed)};
        for (directoryEntry_t& entry : Sys_ReadDirectory(osPath))
            listing.names.push_back(std::move(entry.name));
        std::ranges::sort(listing.names);
        std::ranges::stable_sort(listing.names, lessNoCase);
    }
    return &listing.names;
}

// Respells the part that follows the separator; false when its directory has nothing like it.
static bool matchPart(char* osPath, char* separator, std::string_view part)
{
    *separator = '\0';
    const nameList_t* names = namesIn(osPath);
    *separator = '/';
    if (!names)
        return false;

    const auto alike = std::ranges::equal_range(*names, part, lessNoCase);
    if (!alike.empty() && std::ranges::find(alike, part) == alike.end())
        alike.front().copy(separator + 1, part.size());
    return !alike.empty();
}

void Sys_MatchDiskCase(char* osPath, size_t rootLength)
{
    if (access(osPath, F_OK) == 0)
        return;
    for (char* separator = osPath + rootLength; *separator != '\0';) {
        const std::string_view part(separator + 1, std::strcspn(separator + 1, "/"));
        if (!part.empty() && !matchPart(osPath, separator, part))
            return;
        separator += 1 + part.size();
    }
}
