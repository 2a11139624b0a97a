// How client and server agree on game data: pack checksums, the server's two lists, and which packs were used.
// A pack's checksum names its contents; its pure checksum is the same keyed with the server's checksum feed.
#pragma once

#include "filesystem/handle.h"

#include <optional>
#include <span>
#include <string_view>

// What has been read from a pack.
enum pakReference_t : int32_t {
    PAKREF_GENERAL = 1, // anything but scripts and level shots
    PAKREF_UI = 2,
    PAKREF_CGAME = 4,
    PAKREF_GAME = 8,
};

// Both take space-separated lists and replace the current command's arguments.
// While the pure list is not empty only its packs are read; emptying it may restart the file system.
void FS_SetServerPaks(const char* checksums, const char* names);
void FS_SetServerReferencedPaks(const char* checksums, const char* names);

// 0 clears every bit.
void FS_ResetPakReferences(int32_t bits);

// In search order, cut at a whole entry to 8191 characters; each has its own buffer.
const char* FS_LoadedPakSums();
const char* FS_LoadedPakPureSums();
const char* FS_LoadedPakNameList();
const char* FS_ReferencedPakSums();
const char* FS_ReferencedPakNameList();

// The client's report: "<cgame's pack> <ui's pack> @ <each pack in general use> <check value> ".
const char* FS_ReferencedPakPureSums();

// 1, and the pack's pure checksum, when a pack that may be read holds the file; else -1.
int FS_FileInPack(const char* gamePath, int32_t* pureChecksum);

// Lists the server's referenced packs that are missing here: as whole "@remote.pk3@local.pk3" pairs of plain names, or
// as lines for the user. False when there are none.
bool FS_MissingPaksForDownload(std::span<char> list, bool forDownload);

// For serving a download: opens the file of the pack on the search path that "game/name.pk3" names, unless it is a
// stock pack. The length, or -1 and handle 0.
int FS_OpenPakForDownload(std::string_view name, fsHandle_t* handle);

// For checking a download: the checksum of a file named from the home root; none unless it is a pack that can be
// mounted.
std::optional<int32_t> FS_HomePakChecksum(const char* name);

// Whether the server announced "game/name.pk3" with this checksum, and no such pack is mounted yet.
bool FS_IsMissingPak(std::string_view name, int32_t checksum);
