// The zone: tagged blocks that are freed one by one, with a small second arena for short texts.
// Running out is fatal, so check sizes that come from outside first. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

enum zoneTag_t : int32_t { ZTAG_FREE, ZTAG_GENERAL, ZTAG_BOTLIB, ZTAG_RENDERER, ZTAG_SMALL, ZTAG_STATIC };

// Of every block's body.
constexpr size_t ZONE_ALIGNMENT = 16;

void Z_InitSmall();
void Z_InitMain();

void* Z_TagMalloc(size_t size, zoneTag_t tag); // not cleared
void* Z_Malloc(size_t size);                   // cleared
void* Z_SmallAlloc(size_t size);               // not cleared
const char* Z_StrDup(const char* text);
void Z_Free(const void* body);

void Z_CheckHeap();
int Z_FreeSpace();
bool Z_HasRoom(size_t size, zoneTag_t tag); // whether Z_TagMalloc would succeed
void Com_TouchMemory();

struct zoneUsage_t {
    int mainBytes, smallBytes; // in use, with headers
    int64_t allocations;       // ever made
};
zoneUsage_t Z_Usage();

// The zone's share of "meminfo".
int Z_MainSize();
void Z_PrintBlocks(bool listEach);
void Z_PrintUsage();

template <typename T>
struct zoneDeleter_t {
    void operator()(std::remove_extent_t<T>* object) const
    {
        if constexpr (!std::is_array_v<T>)
            std::destroy_at(object);
        Z_Free(object);
    }
};

// Owns one object, or an array of plain records, in the zone.
template <typename T>
using zonePtr_t = std::unique_ptr<T, zoneDeleter_t<T>>;
using zoneText_t = zonePtr_t<const char[]>;

template <typename T>
zonePtr_t<T> Z_New()
{
    static_assert(alignof(T) <= ZONE_ALIGNMENT);
    return zonePtr_t<T>(new (Z_Malloc(sizeof(T))) T());
}

// Cleared.
template <typename T>
zonePtr_t<T[]> Z_NewArray(size_t count)
{
    static_assert(alignof(T) <= ZONE_ALIGNMENT && std::is_trivially_destructible_v<T>);
    return zonePtr_t<T[]>(static_cast<T*>(Z_Malloc(count <= SIZE_MAX / sizeof(T) ? count * sizeof(T) : SIZE_MAX)));
}
