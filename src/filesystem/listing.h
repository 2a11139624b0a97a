// Lists of the files along the search path, and of the installed modifications.
#pragma once

#include <span>
#include <string>
#include <vector>

// At most 4095 names, no two of them alike but for case.
using nameList_t = std::vector<std::string>;

// The files of a directory that have the extension ("/" for subdirectories), named from that directory; packs also
// give those one level further down. With a filter, whatever matches it instead.
nameList_t FS_CollectFiles(const char* directory, const char* extension, const char* filter = nullptr);

void FS_SortFileList(nameList_t& names);

// The same list for an import table: it ends with a null entry, and is null when empty.
const char** FS_ListDirFiles(const char* directory, const char* extension, int* count);
void FS_ReleaseFileList(const char** list);

// Stores the names that fit, each with its terminator, and answers their number. "$modlist" lists the modifications.
int FS_FileListToBuffer(const char* directory, const char* extension, std::span<char> buffer);

// Pairs of a directory's name and its description.
int FS_ModListToBuffer(std::span<char> buffer);
