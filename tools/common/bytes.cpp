/*
 * Reads and writes whole files in binary, and turns a failed stream into an exception that names
 * the path.
 */
#include "tools/common/bytes.h"

#include <fstream>
#include <stdexcept>

bytes_t loadFile(const std::filesystem::path& path)
{
    // Opened at its end, so that tellg() gives the size.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    bytes_t contents(file ? static_cast<size_t>(file.tellg()) : 0);
    // A file that did not open fails here too; an empty one passes.
    if (!file.seekg(0).read(reinterpret_cast<char*>(contents.data()), std::ssize(contents)))
        throw std::runtime_error("cannot read " + path.string());
    return contents;
}

void saveFile(const std::filesystem::path& path, std::span<const uint8_t> contents)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    // Flushed before the test, because the destructor would hide a late write error.
    if (!file.write(reinterpret_cast<const char*>(contents.data()), std::ssize(contents)).flush())
        throw std::runtime_error("cannot write " + path.string());
}
