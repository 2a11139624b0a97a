// The owner of a whole-file read. It calls nothing by name, so it also serves those who read through an import table.
#pragma once

#include "core/byte_reader.h"

#include <memory>
#include <string_view>

// The contents lie in temporary hunk memory with a zero byte after them; let owners die in the reverse order of
// loading.
class fileBuffer_t {
public:
    using release_t = void (*)(void* contents);

    fileBuffer_t() = default;
    fileBuffer_t(void* loaded, int length, release_t release)
        : contents(loaded, release), byteCount(loaded ? static_cast<size_t>(length) : 0)
    {
    }

    // False when the file is missing; an empty file is true.
    explicit operator bool() const { return contents != nullptr; }

    size_t size() const { return contents ? byteCount : 0; }
    byteSpan_t bytes() const { return {static_cast<const uint8_t*>(contents.get()), size()}; }
    std::string_view text() const { return {c_str(), size()}; }
    const char* c_str() const { return contents ? static_cast<const char*>(contents.get()) : ""; }
    char* data() { return static_cast<char*>(contents.get()); } // may be changed in place

    void reset() { contents.reset(); }

private:
    std::unique_ptr<void, release_t> contents{nullptr, nullptr};
    size_t byteCount = 0;
};
