// A file opened through the engine's services and closed with its owner.
#pragma once

#include "botlib/services.h"

class botFile_t {
public:
    botFile_t(const char* path, botFileMode_t mode) { fileLength = botImport.openFile(path, &handle, mode); }
    botFile_t(const botFile_t&) = delete;
    botFile_t& operator=(const botFile_t&) = delete;
    ~botFile_t()
    {
        if (isOpen())
            botImport.closeFile(handle);
    }

    bool isOpen() const { return handle != 0; }

    // Of a file opened for reading. A pack can claim any length, so bound it before allocating.
    size_t length() const { return static_cast<uint32_t>(fileLength); }

    // Both fail unless every byte is moved. std::as_bytes and std::as_writable_bytes make the arguments.
    bool read(std::span<std::byte> bytes) const
    {
        const auto count = static_cast<int>(bytes.size());
        return count == 0 || botImport.readFile(bytes.data(), count, handle) == count;
    }

    bool write(std::span<const std::byte> bytes) const
    {
        const auto count = static_cast<int>(bytes.size());
        return count == 0 || botImport.writeFile(bytes.data(), count, handle) == count;
    }

private:
    int handle = 0;
    int fileLength;
};
