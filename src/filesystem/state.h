// The file system's state, and what its files call in each other. Private to this folder.
#pragma once

#include "core/cvar.h"
#include "filesystem/filesystem.h"
#include "filesystem/pack.h"

#include <array>

struct fsDirectory_t {
    osPath_t root;
    osPath_t gameDir;
};

// Exactly one of the two is set.
struct fsSearchPath_t {
    zonePtr_t<fsPack_t> pack;
    zonePtr_t<fsDirectory_t> directory;
};

struct fsOpenFile_t {
    bool inUse = false;
    osPath_t name;
    int length = 0; // when opened for reading
    bool writable = false;
    bool sync = false;      // every write is flushed
    bool forModule = false; // opened by FSH_FOpenFile
    bool streamed = false;  // read and sought through the platform's adapters

    stream_t stream; // of a loose file; without one the rest applies

    zipReader_t* archive = nullptr;    // null once a restart has closed the pack's shared reader
    zonePtr_t<zipReader_t> ownArchive; // of a unique handle
    uint32_t entryOffset = 0;
    zipEntry_t entry;
};

// One of the two lists that a server sends. The names may be fewer or more than the checksums.
struct serverPakList_t {
    std::vector<int32_t> checksums;
    std::vector<std::string> names;
};

struct fsState_t {
    std::vector<fsSearchPath_t> searchPath; // the first is searched first
    osPath_t gameDir;
    osPath_t lastValidBase, lastValidGame;
    int packNamesFound = 0, packEntriesFound = 0;

    std::array<fsOpenFile_t, MAX_FILE_HANDLES> files;
    int outstandingReads = 0;

    int32_t checksumFeed = 0;
    int32_t fakeChecksum = 0; // spoils the pure report once a loose file has been read that a pure server forbids
    bool reordered = false;   // the search path has a pure list's order
    serverPakList_t pure, referenced;

    cvarRecord_t *debug, *copyFiles, *cdPath, *basePath, *baseGame, *homePath, *game, *restricted;
};

// Never destroyed: its members would reach into the zone while the process ends.
inline fsState_t& fs = *new fsState_t();

// The first pack in search order for which the test holds, or null.
template <typename Test>
fsPack_t* FS_FindPack(Test test)
{
    for (const fsSearchPath_t& node : fs.searchPath)
        if (node.pack && test(*node.pack))
            return node.pack.get();
    return nullptr;
}

template <typename Visit>
void FS_ForEachPack(Visit visit)
{
    for (const fsSearchPath_t& node : fs.searchPath)
        if (node.pack)
            visit(*node.pack);
}

inline bool FS_IsPure()
{
    return !fs.pure.checksums.empty();
}

inline bool FS_LooseFilesLimited()
{
    return fs.restricted->integer != 0 || FS_IsPure();
}

void FS_RequireReady();

bool FS_PakAllowedByServer(const fsPack_t& pack);
void FS_ReorderPurePaks();

// The first free handle. Printing may open the log, so nothing is printed between this and filling the record.
fsHandle_t FS_HandleForFile();
fsOpenFile_t& FS_RecordForHandle(fsHandle_t handle);

// A drop error unless the handle is open.
fsOpenFile_t& FS_OpenRecord(fsHandle_t handle, bool moduleOnly = false);

// Opens the record's pack entry anew, at its first byte.
zipResult_t FS_RewindEntry(fsOpenFile_t& file);

// Both give a handle on a loose file; the second answers 0 when the file or its directories cannot be created.
fsHandle_t FS_AdoptFile(openedFile_t file, std::string_view name);
fsHandle_t FS_CreateFile(const osPath_t& osPath, fsMode_t mode, std::string_view name);

// Where a name that is to be written lies; with a warning when it is refused.
std::optional<osPath_t> FS_CheckWritePath(const std::optional<osPath_t>& osPath, const char* name, bool isProtected);

// Closes the modules' read handles, and cuts the shared ones off from their packs.
void FS_DetachHandles();

// Between operating-system paths; true when the copy is complete.
bool FS_Copyfiles(const char* from, const char* to);

void FS_AddCommands();
void FS_RemoveCommands();
