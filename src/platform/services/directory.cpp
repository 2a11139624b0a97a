// The default roots and the directory listings, which come out the same on every system.
#include "platform/services/directory.h"

#include "core/limits.h"
#include "core/pattern.h"
#include "core/text.h"
#include "filesystem/system.h"

#include <algorithm>

// The result points into a static buffer that the next call overwrites. A failed read gives the
// relative path ".".
const char* Sys_WorkingDirectory()
{
    static char osPath[MAX_OSPATH];
    return Sys_ReadWorkingDirectory(osPath) ? osPath : ".";
}

const char* Sys_InstallDirectory()
{
    return Sys_WorkingDirectory();
}

const char* Sys_HomeDirectory()
{
    return nullptr;
}

const char* Sys_CdDirectory()
{
    return "";
}

// In a fixed order, so that the limit of a list cuts the same names everywhere.
static std::vector<directoryEntry_t> readInOrder(const std::string& osPath)
{
    // Each level of a recursive scan lengthens the path, so this limit also ends the recursion.
    if (osPath.empty() || osPath.size() >= MAX_OSPATH)
        return {};
    std::vector<directoryEntry_t> entries = Sys_ReadDirectory(osPath.c_str());
    std::ranges::sort(entries, {}, &directoryEntry_t::name);
    return entries;
}

// Descending by signed characters, but a name comes before the longer ones that begin with it.
static bool Sys_NameSortsBefore(std::string_view a, std::string_view b)
{
    // Finds the first differing character. "map2" comes before "map1", but "map" comes before both
    // because it runs out first.
    const auto [inA, inB] = std::ranges::mismatch(a, b);
    return inA != a.end() && inB != b.end() ? *inA > *inB : a.size() < b.size();
}

static std::string Sys_JoinedPath(std::string_view head, char separator, std::string_view tail)
{
    std::string path;
    path.reserve(head.size() + 1 + tail.size());
    return path.append(head).append(1, separator).append(tail);
}

// Walks the tree depth first, so a directory's contents are added before the directory itself. The
// list is shared by all levels, and so is its limit.
static void Sys_ScanFiltered(const std::string& osPath, const std::string& subpath, const char* filter,
                             nameList_t& found)
{
    for (const auto& [name, isDirectory] : readInOrder(osPath)) {
        // At the top level subpath is empty, so the filter sees "\maps" with a leading separator.
        // The recursion passes on the bare name, so one level down it sees "maps\a.bsp".
        const std::string path = Sys_JoinedPath(subpath, '\\', name);
        // Following "." or ".." would scan the same directories again. They are still matched
        // against the filter below.
        if (isDirectory && name != "." && name != ".." && found.size() < MAX_LISTED_NAMES)
            Sys_ScanFiltered(Sys_JoinedPath(osPath, SYS_PATH_SEPARATOR, name), subpath.empty() ? name : path, filter,
                             found);
        // Tested again because the recursion may have filled the list.
        if (found.size() >= MAX_LISTED_NAMES)
            return;
        if (Com_MatchPathPattern(filter, path, false))
            found.push_back(path);
    }
}

nameList_t Sys_ScanDirectory(const char* osPath, const char* extension, const char* filter, bool directoriesOnly)
{
    nameList_t found;
    if (filter) {
        Sys_ScanFiltered(osPath, "", filter, found);
        return found;
    }

    std::string_view ending = extension ? extension : "";
    // The extension "/" asks for directories of any name.
    if (ending == "/") {
        ending = {};
        directoriesOnly = true;
    }
    for (directoryEntry_t& entry : readInOrder(osPath))
        if (entry.isDirectory == directoriesOnly && VK_EndsWithNoCase(entry.name, ending) &&
            found.size() < MAX_LISTED_NAMES)
            found.push_back(std::move(entry.name));
    // The limit has already kept the first names in ascending order; this only rearranges those
    // kept.
    std::ranges::sort(found, Sys_NameSortsBefore);
    return found;
}
