// Files and directories on POSIX.
#define _FILE_OFFSET_BITS 64 // or a 32-bit build cannot read directories with large inode numbers

#include "filesystem/system.h"
#include "platform/services/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char SYS_PATH_SEPARATOR = '/';

// Letter case counts here, so "/games/A" and "/games/a" are different roots.
bool Sys_SameRoot(std::string_view a, std::string_view b)
{
    return a == b;
}

// A path too long for the buffer is a failure, not a shortened path.
bool Sys_ReadWorkingDirectory(std::span<char> osPath)
{
    return getcwd(osPath.data(), osPath.size()) != nullptr;
}

// Makes one level only, and is false as well when the directory already exists. The umask narrows
// the mode.
bool Sys_MakeDirectory(const char* osPath)
{
    return mkdir(osPath, 0777) == 0;
}

static bool leadsToDirectory(DIR* directory, const dirent& entry)
{
    // The listing itself usually tells the type. A link, or a disk that reports no types, needs a
    // stat, which follows the link; a dangling link is no directory.
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat status;
    return fstatat(dirfd(directory), entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

std::vector<directoryEntry_t> Sys_ReadDirectory(const char* osPath)
{
    std::vector<directoryEntry_t> entries;
    // A directory that cannot be opened gives the same empty list as one without entries. The
    // names "." and ".." are not filtered out.
    if (DIR* directory = opendir(osPath)) {
        while (const dirent* entry = readdir(directory))
            entries.push_back({entry->d_name, leadsToDirectory(directory, *entry)});
        closedir(directory);
    }
    return entries;
}

stream_t Sys_OpenFile(const char* osPath, fsMode_t mode)
{
    // Without O_NONBLOCK a named pipe would hang the open; it means nothing to a regular file.
    const int flags = mode == FS_READ ? O_RDONLY : O_WRONLY | O_CREAT | (mode == FS_WRITE ? O_TRUNC : O_APPEND);
    const int descriptor = open(osPath, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return nullptr;

    // Opening a directory for reading succeeds on POSIX, so the type is checked on the open
    // descriptor.
    struct stat status;
    const bool regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    stream_t stream(regular ? fdopen(descriptor, Sys_StreamMode(mode)) : nullptr);
    // Once fdopen succeeds the stream owns the descriptor; until then it must be closed here.
    if (!stream)
        close(descriptor);
    return stream;
}

bool Sys_RemoveFile(const char* osPath)
{
    return unlink(osPath) == 0;
}
