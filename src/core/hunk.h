// The hunk: one block for level data. Permanent allocations grow from one end and go all at once; temporary ones are
// stacked on the other. Running out is a drop error. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>

// A wish only: the ends change roles when their temporary use makes that worthwhile.
enum hunkPref_t { HUNK_HIGH, HUNK_LOW, HUNK_ANY };

constexpr size_t HUNK_ALIGNMENT = 32;
constexpr size_t HUNK_TEMP_ALIGNMENT = 16;

void Hunk_Startup();

// Stops the modules and cinematics, whose data lives here, then frees everything.
void Hunk_Clear();

// Cleared.
void* Hunk_Alloc(size_t size, hunkPref_t preference);

template <typename T>
std::span<T> Hunk_Array(size_t count, hunkPref_t preference)
{
    static_assert(alignof(T) <= HUNK_ALIGNMENT && std::is_trivially_destructible_v<T>);
    const size_t size = count <= SIZE_MAX / sizeof(T) ? count * sizeof(T) : SIZE_MAX;
    return {static_cast<T*>(Hunk_Alloc(size, preference)), count};
}

// Not cleared; free in the reverse order. Before the hunk exists the blocks come from the zone.
void* Hunk_AllocateTempMemory(size_t size);
void Hunk_FreeTempMemory(void* body);
void Hunk_ResetTemp();

struct hunkTempDeleter_t {
    void operator()(void* body) const { Hunk_FreeTempMemory(body); }
};

// Owns a temporary block. Freeing the last outstanding whole-file read resets the temporary end, so a block that was
// taken while a file was loaded must not be used after that file is freed.
template <typename T>
using hunkTemp_t = std::unique_ptr<T[], hunkTempDeleter_t>;

template <typename T>
hunkTemp_t<T> Hunk_TempArray(size_t count)
{
    static_assert(alignof(T) <= HUNK_TEMP_ALIGNMENT && std::is_trivially_destructible_v<T>);
    const size_t size = count <= SIZE_MAX / sizeof(T) ? count * sizeof(T) : SIZE_MAX;
    return hunkTemp_t<T>(static_cast<T*>(Hunk_AllocateTempMemory(size)));
}

void Hunk_SaveMark();
void Hunk_RewindToMark();
bool Hunk_HasMark();
int Hunk_FreeSpace();
