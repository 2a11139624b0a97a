/*
 * Sorts draw surfaces by key with one of two stable methods, chosen by their number. Short lists
 * are sorted in place by insertion, longer ones by counting passes that go back and forth between
 * the list and a static scratch array. Either way the result ends up in the caller's span.
 */
#include "renderer/frontend/sort.h"

#include "renderer/commands.h"

#include <numeric>

// Below this, counting digits costs more than it saves.
static constexpr size_t RADIX_SORT_MINIMUM = 48;

static void insertionSort(std::span<drawSurfEntry_t> entries)
{
    for (size_t i = 1; i < entries.size(); i++) {
        const drawSurfEntry_t moving = entries[i];
        size_t at = i;
        // Stopping at an equal key is what keeps equal entries in their order.
        for (; at > 0 && entries[at - 1].key > moving.key; at--)
            entries[at] = entries[at - 1];
        entries[at] = moving;
    }
}

// One pass for each byte of the key, lowest first, leaving out the bytes in which all keys agree.
static void radixSort(std::span<drawSurfEntry_t> entries)
{
    static std::array<drawSurfEntry_t, MAX_DRAW_SURFACES> scratch;

    uint32_t differingBits = 0;
    for (const drawSurfEntry_t& entry : entries)
        differingBits |= entry.key ^ entries.front().key;

    std::span<drawSurfEntry_t> from = entries;
    std::span<drawSurfEntry_t> to = std::span(scratch).first(entries.size());
    for (int shift = 0; shift < 32; shift += 8) {
        const auto digit = [shift](uint32_t key) { return key >> shift & 0xFF; };
        if (digit(differingBits) == 0)
            continue;

        std::array<uint32_t, 256> places{};
        for (const drawSurfEntry_t& entry : from)
            places[digit(entry.key)]++;
        // Turns the counts into the first place of each digit: counts of 2, 0, 3 become 0, 2, 2.
        std::exclusive_scan(places.begin(), places.end(), places.begin(), 0u);
        for (const drawSurfEntry_t& entry : from)
            to[places[digit(entry.key)]++] = entry;
        std::swap(from, to);
    }
    // After an odd number of passes the sorted entries are in scratch.
    if (from.data() != entries.data())
        std::ranges::copy(from, entries.begin());
}

void R_SortDrawSurfaces(std::span<drawSurfEntry_t> entries)
{
    if (entries.size() < RADIX_SORT_MINIMUM)
        insertionSort(entries);
    else
        radixSort(entries);
}
