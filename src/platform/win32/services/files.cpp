// Files and directories on Windows.
#include "core/text.h"
#include "filesystem/system.h"
#include "platform/services/directory.h"

#include <io.h>
#include <windows.h>

const char SYS_PATH_SEPARATOR = '\\';

bool Sys_SameRoot(std::string_view a, std::string_view b)
{
    return VK_EqualNoCase(a, b);
}

void Sys_MatchDiskCase(char*, size_t) {}

bool Sys_ReadWorkingDirectory(std::span<char> osPath)
{
    const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(osPath.size()), osPath.data());
    return length > 0 && length < osPath.size();
}

bool Sys_MakeDirectory(const char* osPath)
{
    return CreateDirectoryA(osPath, nullptr);
}

// Everything is asked for, since a pattern with an extension would also match the short aliases of other names.
std::vector<directoryEntry_t> Sys_ReadDirectory(const char* osPath)
{
    std::vector<directoryEntry_t> entries;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((std::string(osPath) + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do
        entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    while (FindNextFileA(search, &found));
    FindClose(search);
    return entries;
}

// Null for anything but a file on a disk. The names that Windows takes for devices do not get this far (paths.h).
stream_t Sys_OpenFile(const char* osPath, fsMode_t mode)
{
    stream_t stream(std::fopen(osPath, Sys_StreamMode(mode)));
    if (stream && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream.get())))) != FILE_TYPE_DISK)
        stream.reset();
    return stream;
}

bool Sys_RemoveFile(const char* osPath)
{
    return DeleteFileA(osPath);
}
