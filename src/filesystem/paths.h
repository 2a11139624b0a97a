// The rules for game paths and directory names, and the one way from them to an operating-system path.
#pragma once

#include "core/limits.h"
#include "core/path.h"
#include "core/text.h"

#include <optional>
#include <string>

using osPath_t = fixedText_t<MAX_OSPATH>;

// root/game/gamePath, in the letter case that the disk has for as much of it as exists. An empty game is the current
// one. None when the root is empty, the rest could leave the root or has a part that Windows takes for a device (con,
// prn, aux, nul, com0 to com9, lpt0 to lpt9, with any ending), or the whole does not fit. The same on every system.
std::optional<osPath_t> FS_MakeOSPath(std::string_view root, std::string_view game, std::string_view gamePath);

// The same for a name that starts at the root.
std::optional<osPath_t> FS_MakeRootPath(std::string_view root, std::string_view name);

// Creates the directories above a file; false when the path is refused.
bool FS_CreatePath(const char* osPath);

bool FS_PathsDiffer(std::string_view a, std::string_view b);
int FS_PathCompare(std::string_view a, std::string_view b); // -1, 0 or 1

// The bucket of a game path in a table whose size is a power of two.
int FS_NameHash(std::string_view gamePath, int size);

// One spelling for all those that may reach the same file: lower case, single '/' between the parts, and none of the
// trailing dots and spaces that Windows ignores.
std::string FS_CanonicalPath(std::string_view path);

// Holds ".." or "::".
bool FS_IsEscapingPath(std::string_view path);

// One name of a file or directory that cannot lead anywhere else. The empty text is none.
bool FS_IsPlainName(std::string_view name);

// What fs_game may hold: a plain name or nothing.
bool FS_IsValidGameDir(std::string_view name);

// "game/name" of two plain names without '@', the separator of download lists.
bool FS_IsPlainPakName(std::string_view name);

// pak0 to pak8 of the two stock game directories, in any spelling, with or without ".pk3".
bool FS_IsStockPak(std::string_view name);

// Ends in .dll, .so or .exe, in any spelling.
bool FS_IsNativeCodeName(std::string_view name);

// Native code, or a .pk3 or .vkm: what no module and no console command may write.
bool FS_IsProtectedName(std::string_view name);
