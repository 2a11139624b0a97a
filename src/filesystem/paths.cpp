/*
 * Builds operating-system paths from game paths and judges names before they are opened, written
 * or downloaded. Both path builders share one join, which refuses a text before copying any of it.
 * Comparing and hashing fold letter case and separators alike, so spellings that compare equal
 * also share a hash. The tests for stock packs and protected endings work on the canonical
 * spelling, while those for escapes and devices read the raw text.
 */
#include "filesystem/paths.h"

#include "core/print.h"
#include "filesystem/state.h"

#include <algorithm>

// Windows drops these from the end of every part of a path.
constexpr std::string_view IGNORED_ENDINGS = ". ";

static char folded(char c)
{
    return COM_IsPathSeparator(c) ? '/' : VK_tolower(c);
}

// Calls back with each part between separators, empty ones included.
template <typename Visit>
static void forEachPart(std::string_view path, Visit visit)
{
    while (!path.empty()) {
        const auto length = static_cast<size_t>(std::ranges::find_if(path, COM_IsPathSeparator) - path.begin());
        visit(path.substr(0, length));
        path.remove_prefix(std::min(length + 1, path.size()));
    }
}

// Windows opens a device for these names, in any letter case, whatever ending follows them and in whatever directory
// they stand: "com1.pk3" would write to a port, and "con.cfg" read from the console. Its code page counts the
// superscripts one to three as digits.
static bool isDeviceName(std::string_view name)
{
    constexpr std::string_view DEVICES[] = {"con", "prn", "aux", "nul"};
    constexpr std::string_view PORTS[] = {"com", "lpt"};
    constexpr std::string_view PORT_DIGITS = "0123456789\xB9\xB2\xB3";

    // Only the text before the first dot counts, less its trailing spaces, so "con .tar.gz" is
    // tested as "con". A stem of spaces alone becomes empty and matches nothing.
    std::string_view stem = name.substr(0, name.find('.'));
    stem = stem.substr(0, stem.find_last_not_of(' ') + 1);
    const auto isNamed = [&](std::string_view device) { return VK_EqualNoCase(stem, device); };
    const auto isPort = [&](std::string_view port) {
        // The size is compared first, which also keeps back() from an empty stem. "com1" has four
        // characters and passes, "com10" has five and is an ordinary name.
        return stem.size() == port.size() + 1 && VK_StartsWithNoCase(stem, port) &&
               PORT_DIGITS.find(stem.back()) != PORT_DIGITS.npos;
    };
    return std::ranges::any_of(DEVICES, isNamed) || std::ranges::any_of(PORTS, isPort);
}

static bool holdsDeviceName(std::string_view path)
{
    bool found = false;
    forEachPart(path, [&](std::string_view part) { found = found || isDeviceName(part); });
    return found;
}

static std::optional<osPath_t> joinUnderRoot(std::string_view root, std::initializer_list<std::string_view> parts)
{
    size_t length = root.size();
    for (const std::string_view part : parts)
        length += 1 + part.size();
    // The size test has to come before the copy, which checks no bounds, and it leaves a character
    // for the terminator. Root "/q" with "basevk" and "pak0.pk3" needs 2 + 7 + 9 = 18.
    if (root.empty() || length >= MAX_OSPATH || std::ranges::any_of(parts, FS_IsEscapingPath) ||
        std::ranges::any_of(parts, holdsDeviceName))
        return std::nullopt;

    osPath_t path(root);
    char* end = path.chars + root.size();
    for (const std::string_view part : parts) {
        *end++ = SYS_PATH_SEPARATOR;
        end = std::replace_copy_if(part.begin(), part.end(), end, COM_IsPathSeparator, SYS_PATH_SEPARATOR);
    }
    Sys_MatchDiskCase(path.chars, root.size());
    return path;
}

std::optional<osPath_t> FS_MakeOSPath(std::string_view root, std::string_view game, std::string_view gamePath)
{
    return joinUnderRoot(root, {game.empty() ? fs.gameDir.view() : game, gamePath});
}

std::optional<osPath_t> FS_MakeRootPath(std::string_view root, std::string_view name)
{
    return joinUnderRoot(root, {name});
}

static bool refusedAsRelative(const char* path)
{
    const bool refused = FS_IsEscapingPath(path);
    if (refused)
        Com_Print("WARNING: refusing to create relative path \"%s\"\n", path);
    return refused;
}

bool FS_CreatePath(const char* osPath)
{
    if (refusedAsRelative(osPath))
        return false;
    const std::string_view whole = osPath;
    // Starts at 1 so that a leading separator does not ask for an empty path. With '/' as the
    // separator, "/q/basevk/a.cfg" makes "/q" and then "/q/basevk". The results are not looked at,
    // as an existing directory answers false too.
    for (size_t i = 1; i < whole.size(); ++i)
        if (whole[i] == SYS_PATH_SEPARATOR)
            Sys_MakeDirectory(osPath_t(whole.substr(0, i)).c_str());
    return true;
}

std::optional<osPath_t> FS_CheckWritePath(const std::optional<osPath_t>& osPath, const char* name, bool isProtected)
{
    if (refusedAsRelative(name))
        return std::nullopt;
    if (isProtected) {
        Com_Print("WARNING: refusing to write \"%s\", which could be run as code\n", name);
        return std::nullopt;
    }
    return osPath;
}

// Unlike FS_CanonicalPath this keeps trailing dots and spaces, so "a" and "a." differ.
bool FS_PathsDiffer(std::string_view a, std::string_view b)
{
    return !std::ranges::equal(a, b, {}, folded, folded);
}

int FS_PathCompare(std::string_view a, std::string_view b)
{
    // A name's end counts as a zero, which sorts after the bytes from 128 up.
    const auto [inA, inB] = std::ranges::mismatch(a, b, {}, folded, folded);
    // "pak1" against "pak10" ends first, so zero meets '0' and the result is -1.
    const char first = inA != a.end() ? folded(*inA) : '\0';
    const char second = inB != b.end() ? folded(*inB) : '\0';
    return (first > second) - (first < second);
}

// Hashing stops at the first dot, so names that differ only in their ending share a bucket. For
// "a.cfg" and size 2048 the sum is 97 * 119 = 11543, the shifts turn it into 11548, and the mask
// leaves 1308.
int FS_NameHash(std::string_view gamePath, int size)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < gamePath.size() && gamePath[i] != '.'; ++i)
        sum += static_cast<uint32_t>(folded(gamePath[i])) * (i + 119);
    const auto hash = static_cast<int32_t>(sum);
    return (hash ^ (hash >> 10) ^ (hash >> 20)) & (size - 1);
}

std::string FS_CanonicalPath(std::string_view path)
{
    std::string canonical;
    forEachPart(path, [&](std::string_view part) {
        // A part of dots and spaces alone becomes empty and leaves no trace, so "a/../b" gives
        // "a/b": such parts are dropped, not resolved.
        part = part.substr(0, part.find_last_not_of(IGNORED_ENDINGS) + 1);
        if (!part.empty() && !canonical.empty())
            canonical += '/';
        std::ranges::transform(part, std::back_inserter(canonical), VK_tolower);
    });
    return canonical;
}

bool FS_IsEscapingPath(std::string_view path)
{
    return path.find("..") != path.npos || path.find("::") != path.npos;
}

bool FS_IsPlainName(std::string_view name)
{
    // Without the cast, bytes from 128 up would be negative where char is signed, and would count
    // as control characters.
    const auto forbidden = [](char c) { return COM_IsPathSeparator(c) || static_cast<uint8_t>(c) < ' '; };
    return !name.empty() && name.size() < MAX_OSPATH && !FS_IsEscapingPath(name) &&
           std::ranges::none_of(name, forbidden) && IGNORED_ENDINGS.find(name.back()) == name.npos &&
           !isDeviceName(name);
}

bool FS_IsValidGameDir(std::string_view name)
{
    return name.empty() || FS_IsPlainName(name);
}

bool FS_IsPlainPakName(std::string_view name)
{
    const size_t slash = name.find('/');
    return slash != name.npos && name.find('@') == name.npos && FS_IsPlainName(name.substr(0, slash)) &&
           FS_IsPlainName(name.substr(slash + 1));
}

bool FS_IsStockPak(std::string_view name)
{
    std::string path = FS_CanonicalPath(name);
    if (path.ends_with(PACK_EXTENSION))
        path.resize(path.size() - PACK_EXTENSION.size());
    // "BaseVK/PAK8.pk3" arrives here as "basevk/pak8", loses its digit and matches; "basevk/pak10"
    // leaves "basevk/pak1" and does not.
    if (path.empty() || path.back() < '0' || path.back() > '8')
        return false;
    path.pop_back();
    return path == "basevk/pak" || path == "skelmirpack/pak";
}

// The endings must be in lower case, as the name is folded before it is compared. "x.DLL. "
// therefore ends in ".dll".
static bool endsWithAny(std::string_view name, std::initializer_list<std::string_view> endings)
{
    const std::string path = FS_CanonicalPath(name);
    return std::ranges::any_of(endings, [&](std::string_view ending) { return path.ends_with(ending); });
}

bool FS_IsNativeCodeName(std::string_view name)
{
    return endsWithAny(name, {".dll", ".so", ".exe"});
}

bool FS_IsProtectedName(std::string_view name)
{
    return FS_IsNativeCodeName(name) || endsWithAny(name, {PACK_EXTENSION, ".vkm"});
}
