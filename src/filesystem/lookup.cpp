// Finding a game path along the search path, under the pure rules, and opening it for reading.
#include "core/error.h"
#include "core/print.h"
#include "core/random.h"
#include "filesystem/pure.h"
#include "filesystem/state.h"

#include <algorithm>

// The user's own files, which may be loose even on a pure server.
constexpr std::string_view LOOSE_ENDINGS[] = {".cfg", ".menu", ".game", ".dm_68", ".dat"};
// Raising the protocol stops the build here until the demo ending above is changed with it.
static_assert(PROTOCOL_VERSION == 68, "demos end in the protocol's number");

// Every pack's scripts are read at start-up, so reading one does not count as using the pack.
constexpr std::string_view SCRIPT_ENDINGS[] = {".shader", ".txt", ".cfg", ".config", ".bot", ".arena", ".menu"};

// A name that contains one of these paths sets the matching bit on the pack it is read from.
constexpr std::pair<std::string_view, pakReference_t> MODULE_REFERENCES[] = {
    {"vm/vlgame.vkm", PAKREF_GAME},
    {"vm/cgame.vkm", PAKREF_CGAME},
    {"vm/ui.vkm", PAKREF_UI},
};

static bool hasEnding(std::string_view name, std::span<const std::string_view> endings)
{
    return std::ranges::any_of(endings, [&](std::string_view ending) { return VK_EndsWithNoCase(name, ending); });
}

static int32_t referencesOf(std::string_view name)
{
    // "vm/ui.vkm" gets PAKREF_GENERAL and PAKREF_UI, a ".shader" file or a level shot gets
    // nothing. Endings match in either case, but the searches within the name are exact.
    int32_t bits = hasEnding(name, SCRIPT_ENDINGS) || name.find("levelshots") != name.npos ? 0 : PAKREF_GENERAL;
    for (const auto& [moduleName, bit] : MODULE_REFERENCES)
        if (name.find(moduleName) != name.npos)
            bits |= bit;
    return bits;
}

static void requireName(const char* gamePath)
{
    FS_RequireReady();
    if (!gamePath)
        Com_RaiseError(ERRLVL_FATAL, "FS_FOpenFileRead: NULL 'filename' parameter passed\n");
}

// Drops one separator at most: "/maps/a.bsp" becomes "maps/a.bsp".
static const char* skipLeadingSeparator(const char* gamePath)
{
    return gamePath + COM_IsSlash(*gamePath);
}

// An entry in a pack that the server does not allow counts as absent, so the search goes on to
// later nodes.
static const fsPackEntry_t* findAllowedEntry(const fsPack_t& pack, const packQuery_t& query)
{
    const fsPackEntry_t* entry = FS_FindInPack(pack, query);
    return entry && FS_PakAllowedByServer(pack) ? entry : nullptr;
}

static std::optional<osPath_t> pathIn(const fsDirectory_t& directory, std::string_view name)
{
    return FS_MakeOSPath(directory.root.view(), directory.gameDir.view(), name);
}

// Asks neither whether a pack is allowed nor whether loose files are limited, so a true answer
// does not promise that FS_FOpenFileRead can open the file.
static bool existsAnywhere(const char* name)
{
    const packQuery_t query(name);
    return !FS_IsEscapingPath(name) && std::ranges::any_of(fs.searchPath, [&](const fsSearchPath_t& node) {
        return node.pack ? FS_FindInPack(*node.pack, query) != nullptr
                         : bool(FS_OpenOSFile(pathIn(*node.directory, name)));
    });
}

static fsHandle_t openPackEntry(fsPack_t& pack, const fsPackEntry_t& entry, const char* name, bool unique)
{
    // Marked before the entry is opened, so the pack counts as used even if that fails.
    pack.references |= referencesOf(name);

    // By default the file borrows the pack's own reader, which has one current entry; opening
    // another entry through it disturbs the first.
    fsOpenFile_t file = {
        .inUse = true, .name = osPath_t(name), .archive = pack.archive.get(), .entryOffset = entry.offset};
    // A unique file gets its own reader and can be read alongside others from the same pack.
    if (unique) {
        file.ownArchive = Zip_Reopen(pack.osPath.c_str(), *pack.archive);
        if (!file.ownArchive)
            Com_RaiseError(ERRLVL_FATAL, "Couldn't reopen %s", pack.osPath.c_str());
        file.archive = file.ownArchive.get();
    }
    // The pack was chosen already, so a failure here ends the search with 0 and later nodes are
    // not tried.
    if (const zipResult_t result = FS_RewindEntry(file); result != ZIP_OK) {
        Com_Print("WARNING: couldn't open %s in '%s' (error %d)\n", name, pack.osPath.c_str(), result);
        return 0;
    }
    // The size comes from the reader's current entry, so it must be read after the rewind.
    file.length = static_cast<int>(file.archive->entry.sizes.uncompressed);

    if (fs.debug->integer)
        Com_Print("FS_FOpenFileRead: %s (found in '%s')\n", name, pack.osPath.c_str());
    // The slot is asked for last, when nothing more can fail with a plain return.
    const fsHandle_t handle = FS_HandleForFile();
    fs.files[handle] = std::move(file);
    return handle;
}

static fsHandle_t openLooseFile(const fsDirectory_t& directory, const char* name)
{
    const bool usersOwn = hasEnding(name, LOOSE_ENDINGS);
    // With loose files limited, only the user's own kinds are opened from a directory.
    if (!usersOwn && FS_LooseFilesLimited())
        return 0;
    const std::optional<osPath_t> osPath = pathIn(directory, name);
    openedFile_t file = FS_OpenOSFile(osPath);
    if (!file)
        return 0;

    // Each loose file of another kind changes this value, and the 1 added keeps it from being 0
    // when the generator gives 0.
    if (!usersOwn)
        fs.fakeChecksum = com_random.next() + 1;
    if (fs.debug->integer)
        Com_Print("FS_FOpenFileRead: %s (found in '%s/%s')\n", name, directory.root.c_str(), directory.gameDir.c_str());
    // A file found under the CD path is also copied to the same game directory under the base
    // path. The result is ignored, since the file already opened serves the caller either way.
    if (fs.copyFiles->integer && Sys_SameRoot(directory.root.view(), fs.cdPath->string))
        if (const auto copy = FS_MakeOSPath(fs.basePath->string, directory.gameDir.view(), name))
            FS_Copyfiles(osPath->c_str(), copy->c_str());
    return FS_AdoptFile(std::move(file), name);
}

static fsHandle_t openAlongSearchPath(const char* name, bool unique)
{
    if (FS_IsEscapingPath(name))
        return 0;
    // Built once, so the hash of the name is shared by the lookups in all packs.
    const packQuery_t query(name);
    // The first node that yields a file wins, so the order of fs.searchPath is the order of
    // precedence.
    for (const fsSearchPath_t& node : fs.searchPath) {
        if (node.pack) {
            if (const fsPackEntry_t* entry = findAllowedEntry(*node.pack, query))
                return openPackEntry(*node.pack, *entry, name, unique);
        } else if (const fsHandle_t handle = openLooseFile(*node.directory, name)) {
            return handle;
        }
    }
    Com_DevPrint("Can't find %s\n", name);
    return 0;
}

int FS_FOpenFileRead(const char* gamePath, fsHandle_t* handle, bool unique)
{
    requireName(gamePath);
    // A null handle makes this a test for existence that answers 1 or 0 and opens nothing for the
    // caller.
    if (!handle)
        return existsAnywhere(gamePath);
    *handle = openAlongSearchPath(skipLeadingSeparator(gamePath), unique);
    // A missing file is -1 here, so an empty one, with length 0, can be told from it.
    return *handle ? fs.files[*handle].length : -1;
}

// Answers 1 or -1. Nothing is opened and no reference is marked, so asking does not make the pack
// count as used.
int FS_FileInPack(const char* gamePath, int32_t* pureChecksum)
{
    requireName(gamePath);
    const packQuery_t query(skipLeadingSeparator(gamePath));
    const fsPack_t* found = FS_FindPack([&](const fsPack_t& pack) { return findAllowedEntry(pack, query); });
    if (!found || FS_IsEscapingPath(query.name))
        return -1;
    // The checksum is optional, and is left untouched when the file is not found.
    if (pureChecksum)
        *pureChecksum = found->pureChecksum;
    return 1;
}
