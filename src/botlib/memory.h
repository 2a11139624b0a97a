// The library's memory: marked blocks from the engine's zone and hunk, and the owners that hold them.
// A full zone is fatal, so compare sizes that come from outside with BotMem_Available first. A hunk request may raise
// a drop error.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The word before each block.
constexpr uint32_t BOTMEM_ZONE_MARK = 0x12345678;
constexpr uint32_t BOTMEM_HUNK_MARK = 0x87654321;

constexpr size_t BOTMEM_ALIGNMENT = 16;

void* BotMem_Alloc(size_t size); // not cleared
void* BotMem_AllocCleared(size_t size);
void* BotMem_HunkAlloc(size_t size); // cleared; lives until the engine clears its hunk

// Gives a zone block back; ignores null and any block with another mark.
void BotMem_Free(void* block);

int BotMem_Available();

// A product that would overflow becomes a size that no arena has.
template <typename T>
constexpr size_t BotMem_SizeOf(size_t count)
{
    static_assert(alignof(T) <= BOTMEM_ALIGNMENT);
    return count <= SIZE_MAX / sizeof(T) ? count * sizeof(T) : SIZE_MAX;
}

template <typename T>
struct botDeleter_t {
    void operator()(T* object) const
    {
        std::destroy_at(object);
        BotMem_Free(object);
    }
};

// Owns one object in the zone.
template <typename T>
using botPtr_t = std::unique_ptr<T, botDeleter_t<T>>;

template <typename T>
botPtr_t<T> BotMem_New()
{
    return botPtr_t<T>(new (BotMem_Alloc(BotMem_SizeOf<T>(1))) T());
}

// Owns a fixed number of plain records, counted and indexed with the signed numbers that files and modules use.
// Dropping a hunk array never touches its memory, so that is safe even after the hunk was cleared.
template <typename T>
class botArray_t {
    static_assert(std::is_trivially_destructible_v<T>);

public:
    using value_type = T;

    // Both cleared.
    static botArray_t inZone(int count) { return {BotMem_AllocCleared, count, true}; }
    static botArray_t onHunk(int count) { return {BotMem_HunkAlloc, count, false}; }

    static botArray_t zoneCopy(std::span<const T> records) { return copy(inZone, records); }
    static botArray_t hunkCopy(std::span<const T> records) { return copy(onHunk, records); }

    botArray_t() = default;
    botArray_t(botArray_t&& other) noexcept { swap(other); }
    botArray_t& operator=(botArray_t other) noexcept
    {
        swap(other);
        return *this;
    }
    ~botArray_t()
    {
        if (isInZone)
            BotMem_Free(data());
    }

    int size() const { return static_cast<int>(elements.size()); }
    bool empty() const { return elements.empty(); }
    bool hasIndex(int index) const { return index >= 0 && index < size(); }

    T* data() const { return elements.data(); }
    T* begin() const { return data(); }
    T* end() const { return data() + size(); }
    T& operator[](int index) const { return elements[static_cast<size_t>(index)]; }

    // An empty run may begin anywhere.
    std::span<T> slice(int first, int count) const
    {
        return count > 0 ? elements.subspan(static_cast<size_t>(first), static_cast<size_t>(count)) : std::span<T>();
    }

private:
    botArray_t(void* (*allocate)(size_t), int count, bool fromZone)
    {
        if (count <= 0)
            return;
        const auto length = static_cast<size_t>(count);
        elements = {static_cast<T*>(allocate(BotMem_SizeOf<T>(length))), length};
        isInZone = fromZone;
    }

    static botArray_t copy(botArray_t (*make)(int), std::span<const T> records)
    {
        botArray_t array = make(static_cast<int>(records.size()));
        std::ranges::copy(records, array.begin());
        return array;
    }

    void swap(botArray_t& other) noexcept
    {
        std::swap(elements, other.elements);
        std::swap(isInZone, other.isInZone);
    }

    std::span<T> elements;
    bool isInZone = false;
};

// Puts a standard container in the zone, for data that outlives a load.
template <typename T>
struct botAllocator_t {
    using value_type = T;

    botAllocator_t() = default;
    template <typename U>
    constexpr botAllocator_t(const botAllocator_t<U>&)
    {
    }

    T* allocate(size_t count) { return static_cast<T*>(BotMem_Alloc(BotMem_SizeOf<T>(count))); }
    void deallocate(T* block, size_t) { BotMem_Free(block); }
    bool operator==(const botAllocator_t&) const = default;
};

template <typename T>
using botVector_t = std::vector<T, botAllocator_t<T>>;
using botString_t = std::basic_string<char, std::char_traits<char>, botAllocator_t<char>>;

// A module's global state that holds owners. It is never destroyed, because the zone may be gone by then: the module's
// shutdown empties it.
template <typename T>
union botLasting_t {
    T value;

    constexpr botLasting_t() : value() {}
    ~botLasting_t() {}
};
