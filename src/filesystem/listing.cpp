/*
 * Gathers file names along the search path into one list without duplicates, and hands such lists
 * out sorted, as a zone block, in a caller's buffer or name by name. FS_CollectFiles is the
 * centre: it walks fs.searchPath in order and feeds names from allowed packs and loose directories
 * to one collector, so the first spelling met is the one kept. The map and demo listings build on
 * it. The list of modifications instead scans the three roots for directories and keeps those that
 * hold a pack.
 */
#include "filesystem/listing.h"

#include "core/completion.h"
#include "core/host.h"
#include "core/pattern.h"
#include "filesystem/state.h"

#include <algorithm>
#include <unordered_set>

// Counts the slashes a pack entry may have beyond those of the directory asked for. For "maps",
// "maps/a.bsp" has 1 and "maps/sub/b.bsp" has 2, and both are listed; "maps/sub/x/c.bsp" has 3 and
// is not.
constexpr int MAX_LISTING_DEPTH = 2;
constexpr int MAX_MOD_DESCRIPTION = 48;
constexpr const char* DEMO_EXTENSIONS[] = {".dm_68", ".dm_67", ".dm_66"};

namespace {

// Gathers names in the order given, without two that are one game path, and up to the limit of a list.
class nameCollector_t {
public:
    // The first spelling of a name is kept and later ones are dropped, so the order of the calls
    // decides which one is seen.
    void add(std::string_view name)
    {
        if (names.size() >= MAX_LISTED_NAMES)
            return;
        // Only the key is folded: "Maps\A.bsp" and "maps/a.bsp" share one key, while the stored
        // name stays as it was given.
        std::string key(name);
        std::ranges::replace_if(key, COM_IsPathSeparator, '/');
        VK_strtolower(key.data());
        if (seen.insert(std::move(key)).second)
            names.emplace_back(name);
    }

    // Moves the names out but leaves the keys in place, so the collector is spent afterwards.
    nameList_t take() { return std::move(names); }

private:
    nameList_t names;
    std::unordered_set<std::string> seen;
};

// Packs terminated texts into a module's buffer, the rest of which is cleared.
class moduleList_t {
public:
    // Clearing everything at once means that add need not write terminators, and that whatever
    // follows the last item is zero.
    explicit moduleList_t(std::span<char> buffer) : rest(buffer) { std::ranges::fill(rest, '\0'); }

    // Stores all of the texts as one item, or none of them when they do not fit with the spare bytes.
    bool add(std::initializer_list<std::string_view> texts, size_t spare)
    {
        // The spare bytes must be free but are not used up. Texts of 2 and 4 characters with 3
        // spare need 3 + 5 + 3 = 11 bytes and advance the buffer by 8.
        size_t needed = spare;
        for (const std::string_view text : texts)
            needed += text.size() + 1;
        if (needed > rest.size())
            return false;
        // Steps one byte past each copied text, over a zero that becomes its terminator.
        for (const std::string_view text : texts)
            rest = rest.subspan(text.copy(rest.data(), text.size()) + 1);
        ++itemCount;
        return true;
    }

    int count() const { return itemCount; }

private:
    // The part not yet used, still all zero.
    std::span<char> rest;
    int itemCount = 0;
};

} // namespace

static void collectFromPack(const fsPack_t& pack, std::string_view directory, std::string_view extension,
                            nameCollector_t& found)
{
    // Makes "maps/" and "maps" the same request, as the offsets below count on there being no
    // slash at the end.
    if (!directory.empty() && COM_IsSlash(directory.back()))
        directory.remove_suffix(1);
    const auto deepest = std::ranges::count_if(directory, COM_IsSlash) + MAX_LISTING_DEPTH;
    // Skips the directory and its slash: for "maps" this is 5, which turns "maps/a.bsp" into
    // "a.bsp".
    const size_t nameStart = directory.empty() ? 0 : directory.size() + 1;

    for (int i = 0; i < pack.entryCount; ++i) {
        const std::string_view name = pack.entries[i].name;
        // The size is tested first so that the index is within the name. The slash test keeps
        // "mapsold/a.bsp" out of "maps".
        const bool inside = directory.empty() || (name.size() >= nameStart && COM_IsSlash(name[directory.size()]) &&
                                                  !FS_PathsDiffer(name.substr(0, directory.size()), directory));
        // An entry for the directory itself, such as "maps/", passes when the extension is "/" and
        // gives an empty name, which callers must expect.
        if (inside && VK_EndsWithNoCase(name, extension) && std::ranges::count_if(name, COM_IsSlash) <= deepest)
            found.add(name.substr(nameStart));
    }
}

// The pattern is held against the full entry name; directory, extension and depth play no part.
static void filterPack(const fsPack_t& pack, std::string_view filter, nameCollector_t& found)
{
    for (int i = 0; i < pack.entryCount; ++i)
        if (Com_MatchPathPattern(filter, pack.entries[i].name, false))
            found.add(pack.entries[i].name);
}

// The platform's filtered walk gives "\top" and "sub\below"; a listing names them as a pack's entries are named.
static std::string asEntryName(std::string_view walked)
{
    // So "\top" becomes "top" and "sub\below" becomes "sub/below", and the collector can match
    // them with a pack's entries.
    if (walked.starts_with('\\'))
        walked.remove_prefix(1);
    std::string name(walked);
    std::ranges::replace(name, '\\', '/');
    return name;
}

// A path that could not be built counts as an empty directory.
static nameList_t scan(const std::optional<osPath_t>& osPath, const char* extension, const char* filter = nullptr)
{
    return osPath ? Sys_ScanDirectory(osPath->c_str(), extension, filter, false) : nameList_t{};
}

nameList_t FS_CollectFiles(const char* directory, const char* extension, const char* filter)
{
    FS_RequireReady();
    // A missing or escaping directory gives an empty list, not an error.
    if (!directory || FS_IsEscapingPath(directory))
        return {};
    if (!extension)
        extension = "";

    nameCollector_t found;
    // Each node is either a pack or a loose directory. Those the pure rules exclude are passed
    // over, and the rest add to the same list.
    for (const auto& [pack, loose] : fs.searchPath) {
        if (pack && FS_PakAllowedByServer(*pack)) {
            if (filter)
                filterPack(*pack, filter, found);
            else
                collectFromPack(*pack, directory, extension, found);
        } else if (loose && !FS_LooseFilesLimited()) {
            const auto osPath = FS_MakeOSPath(loose->root.view(), loose->gameDir.view(), directory);
            for (const std::string& name : scan(osPath, extension, filter))
                found.add(filter ? asEntryName(name) : name);
        }
    }
    return found.take();
}

// The sort is stable, so names that compare as equal stay in the order in which they were
// gathered.
void FS_SortFileList(nameList_t& names)
{
    std::ranges::stable_sort(names, [](std::string_view a, std::string_view b) { return FS_PathCompare(a, b) < 0; });
}

// One zone block: the pointers, then the texts.
const char** FS_ListDirFiles(const char* directory, const char* extension, int* count)
{
    const nameList_t names = FS_CollectFiles(directory, extension);
    *count = static_cast<int>(names.size());
    // The count has been set to 0 by now, so the caller may rely on it even with a null list.
    if (names.empty())
        return nullptr;

    // Starts with the pointer that ends the list. With pointers of 8 bytes, "a" and "bc" need 8 +
    // (8 + 2) + (8 + 3) = 29 bytes.
    size_t bytes = sizeof(char*);
    for (const std::string& name : names)
        bytes += sizeof(char*) + name.size() + 1;
    // Neither the final null pointer nor the terminators are written below, so the code relies on
    // the block arriving zeroed.
    auto* list = static_cast<const char**>(Z_Malloc(bytes));
    char* text = reinterpret_cast<char*>(list + names.size() + 1);
    for (size_t i = 0; i < names.size(); ++i) {
        list[i] = text;
        text += names[i].copy(text, names[i].size()) + 1;
    }
    return list;
}

// Takes the null of an empty list too. One call frees everything, as the texts lie in the same
// block as the pointers.
void FS_ReleaseFileList(const char** list)
{
    if (list)
        Z_Free(list);
}

int FS_FileListToBuffer(const char* directory, const char* extension, std::span<char> buffer)
{
    if (directory && VK_EqualNoCase(directory, "$modlist"))
        return FS_ModListToBuffer(buffer);

    // With 8 bytes, "abc" needs 4 + 2 and fits, leaving 4; "d" needs 2 + 2 and still fits. The
    // first name that does not fit ends the list, even if a shorter one follows.
    moduleList_t list(buffer);
    for (const std::string& name : FS_CollectFiles(directory, extension))
        if (!list.add({name}, 2))
            break;
    return list.count();
}

static bool isModification(const std::string& name)
{
    const auto holdsPack = [&](const cvarRecord_t* root) {
        return !scan(FS_MakeRootPath(root->string, name), PACK_EXTENSION.data()).empty();
    };
    // The name tests come first, so the base game and names with a leading dot cost no scan of the
    // disk.
    return !VK_EqualNoCase(name, BASE_GAME) && !name.starts_with('.') &&
           (holdsPack(fs.basePath) || holdsPack(fs.cdPath) || holdsPack(fs.homePath));
}

static std::string describeModification(const std::string& name)
{
    ownedHandle_t file;
    // No file and an empty file both answer 0, and the directory's name then serves as the
    // description.
    if (FS_SV_FOpenFileRead((name + "/description.txt").c_str(), file.out()) <= 0)
        return name;
    // The extra zeroed byte keeps the text terminated when all 48 characters are read; a longer
    // description is cut there.
    char description[MAX_MOD_DESCRIPTION + 1] = {};
    FS_Read(description, MAX_MOD_DESCRIPTION, file.get());
    return description;
}

int FS_ModListToBuffer(std::span<char> buffer)
{
    FS_RequireReady();
    nameCollector_t directories;
    // A modification found under several roots is listed once, in the spelling of the first root
    // that has it.
    for (const cvarRecord_t* root : {fs.homePath, fs.basePath, fs.cdPath})
        for (const std::string& name : Sys_ScanDirectory(root->string, nullptr, nullptr, true))
            directories.add(name);

    moduleList_t list(buffer);
    // Name and description are stored together or not at all, so the buffer never ends in half a
    // pair. Descriptions are read for modifications only.
    for (const std::string& name : directories.take())
        if (isModification(name) && !list.add({name, describeModification(name)}, 3))
            break;
    return list.count();
}

void FS_ForEachMapName(const nameVisitor_t& visit)
{
    nameList_t names = FS_CollectFiles("maps", ".bsp");
    FS_SortFileList(names);
    for (std::string& name : names) {
        // The limit applies to the name with its extension, before that is removed.
        name.resize(std::min<size_t>(name.size(), MAX_VKPATH - 1));
        // "arena.bsp" is visited as "arena", and a map one level down in a pack as "sub/arena".
        visit(name.substr(0, name.rfind('.')).c_str());
    }
}

void FS_ForEachDemoName(const nameVisitor_t& visit)
{
    const std::string_view typed = Com_CompletionPrefix();
    // "cups/fi" gives "cups/". Without a slash rfind answers npos, and adding 1 wraps it to 0,
    // which leaves this empty.
    const std::string subdirectory(typed.substr(0, typed.rfind('/') + 1)); // with its '/', or empty
    std::string directory = "demos/" + subdirectory;
    // Drops the final slash: "demos/cups/" becomes "demos/cups", and "demos/" becomes "demos".
    directory.pop_back();

    nameCollector_t found;
    // Puts the typed subdirectory back in front, so that the visited names continue what was
    // typed. The mark is added only where a name has no slash yet, so "cups/" from a pack and
    // "cups" from disk become one entry.
    const auto gather = [&](const char* extension, const char* mark) {
        for (const std::string& name : FS_CollectFiles(directory.c_str(), extension))
            if (!name.empty() && name[0] != '.') // a pack's directory entries come with their '/'
                found.add(subdirectory + name + (name.ends_with('/') ? "" : mark));
    };
    gather("/", "/");
    for (const char* extension : DEMO_EXTENSIONS)
        gather(extension, "");

    nameList_t names = found.take();
    FS_SortFileList(names);
    for (const std::string& name : names)
        visit(name.c_str());
}
