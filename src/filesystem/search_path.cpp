// Building the search path and taking it down. Each mount goes in front, so what is mounted last is searched first.
#include "core/command_line.h"
#include "core/error.h"
#include "core/numeric.h"
#include "core/print.h"
#include "core/system.h"
#include "filesystem/state.h"

#include <algorithm>

constexpr size_t MAX_PACKS_IN_DIRECTORY = 1024;

// FS_MountGameDir adds a directory even when it holds no pack, so one mounted directory is enough
// to be ready.
bool FS_IsReady()
{
    return !fs.searchPath.empty();
}

void FS_RequireReady()
{
    if (!FS_IsReady())
        Com_RaiseError(ERRLVL_FATAL, "Filesystem call made without initialization\n");
}

const char* FS_GameDirName()
{
    return fs.gameDir.c_str();
}

// Two roots may be one directory, as when fs_homepath falls back to fs_basepath, and fs_game may
// repeat the base game. Without this test the same packs would be mounted twice.
static bool isMounted(std::string_view root, std::string_view game)
{
    return std::ranges::any_of(fs.searchPath, [&](const fsSearchPath_t& node) {
        return node.directory && Sys_SameRoot(node.directory->root.view(), root) &&
               VK_EqualNoCase(node.directory->gameDir.view(), game);
    });
}

static void mountPacks(const osPath_t& directory)
{
    nameList_t names = Sys_ScanDirectory(directory.c_str(), PACK_EXTENSION.data(), nullptr, false);
    names.resize(std::min(names.size(), MAX_PACKS_IN_DIRECTORY));
    fs.packNamesFound += static_cast<int>(names.size());
    // Sorting fixes the precedence: each pack goes in front, so the name sorted last is searched
    // first.
    FS_SortFileList(names);

    for (const std::string& name : names) {
        const std::string osPath = std::string(directory.view()) + SYS_PATH_SEPARATOR + name;
        if (osPath.size() >= MAX_OSPATH)
            continue;
        // A file that is no archive gives null and is skipped, though packNamesFound has counted
        // it.
        if (zonePtr_t<fsPack_t> pack = FS_OpenPack(osPath.c_str(), name, fs.checksumFeed)) {
            pack->gameDir = fs.gameDir;
            fs.packEntriesFound += pack->entryCount;
            fs.searchPath.insert(fs.searchPath.begin(), {.pack = std::move(pack)});
        }
    }
}

static void FS_MountGameDir(std::string_view root, std::string_view game)
{
    if (root.empty() || isMounted(root, game))
        return;
    // Has to be set before mountPacks, which stamps it on each pack. The last directory mounted
    // stays the current one, which FS_MakeOSPath takes for an empty game.
    fs.gameDir = osPath_t(game);

    auto directory = Z_New<fsDirectory_t>();
    *directory = {.root = osPath_t(root), .gameDir = fs.gameDir};
    // Goes in before the packs, which then land in front of it and win over loose files of the
    // same directory.
    fs.searchPath.insert(fs.searchPath.begin(), {.directory = std::move(directory)});

    if (const auto osPath = FS_MakeRootPath(root, game))
        mountPacks(*osPath);
}

static void mountUnderEachRoot(std::string_view game)
{
    // The home path is mounted last and so is searched first of the three. An empty game name
    // mounts nothing.
    if (!game.empty())
        for (const cvarRecord_t* root : {fs.cdPath, fs.basePath, fs.homePath})
            FS_MountGameDir(root->string, game);
}

// A server chooses the game directory, and modules are loaded from it.
static cvarRecord_t* registerGameDir(const char* name, const char* defaultValue, int32_t flags)
{
    cvarRecord_t* cvar = Cvar_Get(name, defaultValue, flags);
    if (!FS_IsValidGameDir(cvar->string)) {
        Com_Print("WARNING: %s \"%s\" is not a plain directory name\n", name, cvar->string);
        Cvar_SetForced(name, "");
    }
    return cvar;
}

static void registerCvars()
{
    fs.debug = Cvar_Get("fs_debug", "0", 0);
    fs.copyFiles = Cvar_Get("fs_copyfiles", "0", CVF_SETONCE);
    fs.cdPath = Cvar_Get("fs_cdpath", Sys_CdDirectory(), CVF_SETONCE);
    fs.basePath = Cvar_Get("fs_basepath", Sys_InstallDirectory(), CVF_SETONCE);
    fs.baseGame = registerGameDir("fs_basegame", "", CVF_SETONCE);
    const char* home = Sys_HomeDirectory();
    // Needs fs.basePath registered before it, as the fallback when the platform has no home.
    fs.homePath = Cvar_Get("fs_homepath", home && *home ? home : fs.basePath->string, CVF_SETONCE);
    fs.game = registerGameDir("fs_game", "frondel", CVF_SYSTEMINFO | CVF_SETONCE);
    fs.restricted = Cvar_Get("fs_restrict", "", CVF_SETONCE);
}

static void printStatistics(int zoneBytes, int msec)
{
    Com_Print("----------------------\n");
    Com_Print("%d pk3 files read \n", fs.packNamesFound);
    Com_Print("%d files in pk3 files\n", fs.packEntriesFound);
    Com_Print("%.2f MB in memory data\n", zoneBytes / 1024.0 / 1024.0);
    Com_Print("%.3f seconds\n", msec / 1000.0);
    Com_Print("----------------------\n\n");
}

static void FS_Startup()
{
    Com_Print("\n----- FS_Startup -----\n");
    const int32_t startTime = Sys_ClockMsec();
    const int zoneFree = Z_FreeSpace();

    registerCvars();
    fs.packNamesFound = fs.packEntriesFound = 0;
    fs.fakeChecksum = 0;

    // The base game is mounted first, so that fs_basegame and then fs_game override it.
    mountUnderEachRoot(BASE_GAME);
    mountUnderEachRoot(fs.baseGame->string);
    mountUnderEachRoot(fs.game->string);

    FS_AddCommands();
    // Needs the complete search path: a pack mounted later would go in front of the pure order.
    FS_ReorderPurePaks();
    fs.game->modified = false;

    printStatistics(zoneFree - Z_FreeSpace(), Math_WrapSub(Sys_ClockMsec(), startTime));
}

static bool hasDefaultConfig()
{
    // An empty default.cfg counts as missing.
    return FS_IsReady() && FS_ReadFile("default.cfg", nullptr) > 0;
}

[[noreturn]] static void failForDefaultConfig()
{
    Com_RaiseError(ERRLVL_FATAL, "Couldn't load default.cfg");
}

static void rememberValidPath()
{
    fs.lastValidBase = osPath_t(fs.basePath->string);
    fs.lastValidGame = osPath_t(fs.game->string);
}

void FS_InitAtStartup()
{
    // Comes before FS_Startup, which registers these variables and mounts what they name.
    for (const char* name : {"fs_cdpath", "fs_basepath", "fs_homepath", "fs_game", "fs_copyfiles", "fs_restrict"})
        Com_ApplyCmdLineSet(name);
    FS_Startup();
    if (!hasDefaultConfig())
        failForDefaultConfig();
    rememberValidPath();
}

void FS_TearDown()
{
    // Handles come first: their records point at archive readers that go away with the packs when
    // the search path is cleared.
    FS_DetachHandles();
    fs.searchPath.clear();
    FS_RemoveCommands();
}

// The saved path is used up, so a second failure is fatal.
[[noreturn]] static void returnToValidPath()
{
    if (fs.lastValidBase.empty())
        failForDefaultConfig();
    fs.pure = {};
    // The saved path is emptied before the restart, so if that fails as well, the nested call
    // finds fs.lastValidBase empty and ends in the fatal error instead of recursing without end.
    // If it succeeds, rememberValidPath has saved the path again before the drop error is raised.
    Cvar_SetForced("fs_basepath", std::exchange(fs.lastValidBase, {}).c_str());
    Cvar_SetForced("fs_game", std::exchange(fs.lastValidGame, {}).c_str());
    Cvar_SetForced("fs_restrict", "0");
    FS_RestartForGame(fs.checksumFeed);
    Com_RaiseError(ERRLVL_DROP, "Invalid game folder\n");
}

void FS_RestartForGame(int32_t checksumFeed)
{
    FS_TearDown();
    // Set before FS_Startup, since mountPacks opens each pack with it.
    fs.checksumFeed = checksumFeed;
    FS_Startup();
    if (!hasDefaultConfig())
        returnToValidPath();

    // Must precede rememberValidPath, which overwrites the name compared here.
    if (!VK_EqualNoCase(fs.game->string, fs.lastValidGame.view()) && !Com_CheckSafeStart())
        Cbuf_AddText("exec vkconfig.cfg\n");
    rememberValidPath();
}

bool FS_RestartIfGameChanged(int32_t checksumFeed)
{
    const bool changed = fs.game->modified || checksumFeed != fs.checksumFeed;
    if (changed)
        FS_RestartForGame(checksumFeed);
    return changed;
}
