// Shows the address sanitizer which bytes of the zone and the hunk are not in use. Nothing in other builds.
#pragma once

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRAKK_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif
#endif

inline void Com_Poison([[maybe_unused]] const void* start, [[maybe_unused]] size_t size)
{
#ifdef BRAKK_ADDRESS_SANITIZER
    __asan_poison_memory_region(start, size);
#endif
}

inline void Com_Unpoison([[maybe_unused]] const void* start, [[maybe_unused]] size_t size)
{
#ifdef BRAKK_ADDRESS_SANITIZER
    __asan_unpoison_memory_region(start, size);
#endif
}
