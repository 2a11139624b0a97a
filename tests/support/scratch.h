// A fresh directory under the system's temporary one, removed with its owner.
#pragma once

#include "tools/common/bytes.h"

#include <string>

class scratchDirectory_t {
public:
    scratchDirectory_t();
    ~scratchDirectory_t();
    scratchDirectory_t(const scratchDirectory_t&) = delete;
    scratchDirectory_t& operator=(const scratchDirectory_t&) = delete;

    const std::filesystem::path& path() const { return directory; }

    void putFile(const std::filesystem::path& name, std::span<const uint8_t> contents) const;
    void putFile(const std::filesystem::path& name, std::string_view text) const;
    std::string fileText(const std::filesystem::path& name) const; // empty when the file is missing

private:
    std::filesystem::path directory;
};
