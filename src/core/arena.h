// What the zone and the hunk share: memory from the system, and sizes in their messages.
#pragma once

#include "core/numeric.h"
#include "core/poison.h"

#include <cstdlib>
#include <memory>

constexpr size_t MEGABYTE = 1024 * 1024;

// Cleared, aligned and never given back, or null. Arenas keep their sizes in 32 bits, which limits them.
inline std::byte* Com_ObtainArena(int megabytes, size_t alignment, void*& allocation)
{
    if (megabytes <= 0 || static_cast<size_t>(megabytes) > INT32_MAX / MEGABYTE)
        return nullptr;
    const size_t size = static_cast<size_t>(megabytes) * MEGABYTE;
    size_t space = size + alignment - 1;
    void* start = allocation = std::calloc(space, 1);
    if (!start)
        return nullptr;
    Com_Poison(start, space);
    return static_cast<std::byte*>(std::align(alignment, size, start, space));
}

// A request with its overhead, rounded up. One that no arena could hold becomes INT32_MAX, and so fails like any other.
constexpr size_t Com_BlockSize(size_t request, size_t overhead, size_t alignment)
{
    return request > INT32_MAX - overhead - alignment ? INT32_MAX : Math_AlignUp(request + overhead, alignment);
}
