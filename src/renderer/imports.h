// How the renderer's own code reaches the engine: its copy of the import table, and typed helpers over that.
// The prints and errors here are safe on either thread (see render_thread.h); all the rest is for the main thread.
#pragma once

#include "core/byte_reader.h"
#include "renderer/api.h"

#include <memory>

inline rendererImports_t ri;

PRINTF_LIKE(1) void R_Print(const char* format, ...);
PRINTF_LIKE(1) void R_DevPrint(const char* format, ...);
PRINTF_LIKE(1) void R_Warn(const char* format, ...);
PRINTF_LIKE(1) [[noreturn]] void R_DropError(const char* format, ...);
PRINTF_LIKE(1) [[noreturn]] void R_FatalError(const char* format, ...);

// A size that overflows becomes one that no allocator can meet.
template <typename T>
constexpr size_t R_ArrayBytes(size_t count)
{
    static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= HUNK_TEMP_ALIGNMENT);
    return count <= SIZE_MAX / sizeof(T) ? count * sizeof(T) : SIZE_MAX;
}

// Level memory: zeroed, then given the type's default values. It lasts until the renderer's next start.
template <typename T>
std::span<T> R_HunkArray(size_t count)
{
    T* const first = static_cast<T*>(ri.hunkAlloc(R_ArrayBytes<T>(count), HUNK_LOW));
    if constexpr (!std::is_trivially_default_constructible_v<T>)
        std::uninitialized_value_construct_n(first, count);
    return {first, count};
}

template <typename T>
T& R_HunkNew()
{
    return R_HunkArray<T>(1).front();
}

template <typename Range>
auto R_HunkCopy(const Range& source)
{
    const auto copy = R_HunkArray<std::ranges::range_value_t<Range>>(std::size(source));
    std::ranges::copy(source, copy.begin());
    return copy;
}

// Calls the import slot that frees a block.
template <auto Slot>
struct importDeleter_t {
    void operator()(void* body) const { (ri.*Slot)(body); }
};

// Temporary hunk memory, not cleared. Owners die in the reverse order of their making, as the hunk needs. Freeing the
// last loaded file resets the temporary end, so a block taken while a file is loaded must not outlive that file.
template <typename T>
using rendererTemp_t = std::unique_ptr<T[], importDeleter_t<&rendererImports_t::tempFree>>;

template <typename T>
rendererTemp_t<T> R_TempArray(size_t count)
{
    return rendererTemp_t<T>(static_cast<T*>(ri.tempAlloc(R_ArrayBytes<T>(count))));
}

// Zone memory, not cleared. Running out is fatal, so check sizes that come from a file first.
template <typename T>
using rendererZone_t = std::unique_ptr<T[], importDeleter_t<&rendererImports_t::zoneFree>>;

template <typename T>
rendererZone_t<T> R_ZoneArray(size_t count)
{
    return rendererZone_t<T>(static_cast<T*>(ri.zoneAlloc(R_ArrayBytes<T>(count))));
}

// A whole file, loaded for as long as this lives. False when the file is missing.
class rendererFile_t {
public:
    explicit rendererFile_t(const char* name)
    {
        void* buffer = nullptr;
        const int length = ri.readFile(name, &buffer);
        contents.reset(buffer);
        size = buffer ? static_cast<size_t>(length) : 0;
    }

    explicit operator bool() const { return contents != nullptr; }
    byteSpan_t bytes() const { return {static_cast<const uint8_t*>(contents.get()), size}; }
    char* text() const { return static_cast<char*>(contents.get()); } // terminated

private:
    std::unique_ptr<void, importDeleter_t<&rendererImports_t::freeFile>> contents;
    size_t size;
};
