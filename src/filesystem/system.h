// What the file system asks of the platform: its roots, files and directories, and the adapters for streamed reads.
#pragma once

#include "filesystem/handle.h"
#include "filesystem/listing.h"

#include <cstdio>
#include <memory>

constexpr size_t MAX_LISTED_NAMES = 4095;

extern const char SYS_PATH_SEPARATOR;

const char* Sys_WorkingDirectory();
const char* Sys_InstallDirectory();
const char* Sys_HomeDirectory(); // null when the platform has none
const char* Sys_CdDirectory();

// Whether two spellings name one root: letter case counts where it does on the disk.
bool Sys_SameRoot(std::string_view a, std::string_view b);

// Where letter case counts on the disk, respells what follows the root as the existing directories and file are spelt.
void Sys_MatchDiskCase(char* osPath, size_t rootLength);

// One level; false also when it exists.
bool Sys_MakeDirectory(const char* osPath);

// Without a filter: the files that end in the extension, or the subdirectories with "." and ".." when the extension is
// "/" or the flag is set, in descending order. With one: all that matches in the whole tree, as "\top" and "sub\below".
nameList_t Sys_ScanDirectory(const char* osPath, const char* extension, const char* filter, bool directoriesOnly);

struct streamCloser_t {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using stream_t = std::unique_ptr<std::FILE, streamCloser_t>;

// Binary. Null for anything but a regular file.
stream_t Sys_OpenFile(const char* osPath, fsMode_t mode);
bool Sys_RemoveFile(const char* osPath);

// Reads are synchronous: the hints do nothing, and the other two answer what FS_Read and FS_Seek do.
void Sys_StreamOpenHint(fsHandle_t handle, int readAhead);
void Sys_StreamCloseHint(fsHandle_t handle);
int Sys_StreamFread(void* buffer, int size, int count, fsHandle_t handle);
int Sys_StreamFseek(fsHandle_t handle, int offset, int origin);
