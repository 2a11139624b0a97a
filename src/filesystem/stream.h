// Operating-system files opened for reading. Lengths are ints throughout, so a file of 2 GB or more does not open.
#pragma once

#include "filesystem/paths.h"
#include "filesystem/system.h"

struct openedFile_t {
    stream_t stream;
    int length = 0;

    explicit operator bool() const { return stream != nullptr; }
};

// -1 when it does not fit an int.
inline int FS_StreamLength(std::FILE* stream)
{
    const long position = std::ftell(stream);
    const int64_t length = std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
    std::fseek(stream, position, SEEK_SET);
    return length <= INT32_MAX ? static_cast<int>(length) : -1;
}

inline openedFile_t FS_OpenOSFile(const char* osPath)
{
    stream_t stream = Sys_OpenFile(osPath, FS_READ);
    const int length = stream ? FS_StreamLength(stream.get()) : -1;
    return length >= 0 ? openedFile_t{std::move(stream), length} : openedFile_t{};
}

inline openedFile_t FS_OpenOSFile(const std::optional<osPath_t>& osPath)
{
    return osPath ? FS_OpenOSFile(osPath->c_str()) : openedFile_t{};
}
