/*
 * Checks how sort keys are packed and split, and that sorting entries by key keeps equal keys in
 * their order.
 */
#include "renderer/frontend/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

TEST(DrawSurfaceSort, KeysPackTheirParts)
{
    // The parts are shifted by 17, 7, 2 and 0 bits: 0x60000 + 0x1FF00 + 8 + 1 = 0x7FF09.
    EXPECT_EQ(R_MakeSortKey({3, 1022, 2, true}), 0x7FF09u);
    EXPECT_EQ(R_SplitSortKey(0x7FFFFF7C), (sortKeyParts_t{16383, 1022, 31, false}));
}

TEST(DrawSurfaceSort, AgreesWithAStableSort)
{
    std::mt19937 random;
    const std::vector<surface_t> surfaces(65536);

    // The masks leave none to four bytes to sort on, and many equal keys.
    for (const size_t count : {0, 1, 47, 48, 1000, 65536}) {
        for (const uint32_t mask : {0x0u, 0x30000u, 0x7E0001u, 0x3FFFFu, 0xFFFFFFFFu}) {
            std::vector<drawSurfEntry_t> entries;
            // Each entry points to a surface of its own, so swapping two equal keys shows up in
            // the comparison.
            for (size_t i = 0; i < count; i++)
                entries.push_back({static_cast<uint32_t>(random() & mask) | 0x100, &surfaces[i]});
            std::vector<drawSurfEntry_t> expected = entries;
            std::stable_sort(expected.data(), expected.data() + count, [](auto& a, auto& b) { return a.key < b.key; });

            R_SortDrawSurfaces(entries);
            EXPECT_TRUE(std::ranges::equal(entries, expected, {}, &drawSurfEntry_t::surface, &drawSurfEntry_t::surface))
                << count << " keys of " << std::hex << mask;
        }
    }
}
