/*
 * Runs the zone and the hunk through long random sequences of allocations and frees, then through
 * single misuses whose messages are compared. Blocks are filled with a mark when they are
 * allocated and checked later, so a write by the allocator or a neighbour shows. The hunk test
 * also keeps its own lists of blocks and derives from them how much space must be free.
 */
#include "core/hunk.h"
#include "core/poison.h"
#include "core/zone.h"
#include "tests/support/scripted/engine.h"

#include <gmock/gmock.h>
#include <random>

using testing::HasSubstr;
using block_t = std::span<uint8_t>;

struct Memory : testing::Test, testEngine_t {
    // The hunk's 2 megabytes are the total that the tests below count down from. The zone does not
    // take the 19 asked for: its main part is 16.
    Memory() { boot("+set dedicated 1 +set com_hunkMegs 2 +set com_zoneMegs 19"); }

    // Every block is filled with a mark of its own, so one that overlaps another is found when it is checked.
    static uint8_t markOf(block_t block)
    {
        // Marks run from 1 to 251 and so differ from zeroed memory. Blocks 16 bytes apart get
        // different marks, which repeat after 251 * 16 = 4016 bytes.
        return static_cast<uint8_t>(reinterpret_cast<uintptr_t>(block.data()) / 16 % 251 + 1);
    }

    static block_t marked(void* memory, size_t size, size_t alignment)
    {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % alignment, 0u);
        const block_t block(static_cast<uint8_t*>(memory), size);
        std::memset(memory, markOf(block), size);
        return block;
    }

    static bool holdsOnly(block_t block, uint8_t byte)
    {
        // Comparing the block with itself one byte further on shows that all its bytes equal the
        // first, and a single byte compares nothing.
        return block.empty() ||
               (block[0] == byte && std::memcmp(block.data(), block.data() + 1, block.size() - 1) == 0);
    }

    static bool intact(block_t block) { return holdsOnly(block, markOf(block)); }

    std::mt19937 random{7};
};

TEST_F(Memory, ZoneBlocksNeverOverlapAndAllComeBack)
{
    EXPECT_EQ(Z_MainSize(), 16 << 20);
    const zoneUsage_t before = Z_Usage();
    std::vector<block_t> live;
    // After 20000 steps the loop goes on with frees alone until no block is left.
    for (int step = 0; step < 20000 || !live.empty(); step++) {
        if (step < 20000 && (live.empty() || random() % 100 < 52)) {
            const auto tag = static_cast<zoneTag_t>(ZTAG_GENERAL + random() % 4);
            const size_t size = random() % (tag == ZTAG_SMALL ? 100 : 5000);
            live.push_back(marked(Z_TagMalloc(size, tag), size, ZONE_ALIGNMENT));
        } else {
            // Swapping a random block to the end frees in random order and keeps the removal from
            // the vector cheap.
            std::swap(live[random() % live.size()], live.back());
            ASSERT_TRUE(intact(live.back()));
            Z_Free(live.back().data());
            live.pop_back();
        }
        if (step % 100 == 0)
            Z_CheckHeap();
    }
    EXPECT_EQ(Z_Usage().mainBytes, before.mainBytes);
    EXPECT_EQ(Z_Usage().smallBytes, before.smallBytes);
    EXPECT_TRUE(Z_HasRoom(15 << 20, ZTAG_GENERAL));
}

TEST_F(Memory, TheZoneNamesEachMisuse)
{
    // Both calls give the same pointer, and freeing it must leave the string usable for the next
    // caller.
    EXPECT_EQ(Z_StrDup("7"), Z_StrDup("7"));
    Z_Free(Z_StrDup("7"));
    EXPECT_STREQ(Z_StrDup("7"), "7");
    EXPECT_EQ(dropText([] { Z_Free(nullptr); }), "Z_Free: NULL pointer");

    auto* block = static_cast<uint8_t*>(Z_Malloc(108)); // its guard follows at once
    EXPECT_EQ(fatalText([&] { Z_Free(block + 64); }), "Z_Free: freed a pointer without ZONEID");
    // Opens the 108 bytes and the four of the guard behind them, because the next line writes at
    // offset 108. Flipping the same bit again later repairs the guard, so that the block can be
    // freed.
    Com_Unpoison(block, 112);
    block[108] ^= 1;
    EXPECT_EQ(fatalText([&] { Z_Free(block); }), "Z_Free: memory block wrote past end");
    block[108] ^= 1;
    Z_Free(block);
    EXPECT_EQ(fatalText([&] { Z_Free(block); }), "Z_Free: freed a freed pointer");

    // The first size would fill the whole zone and leave no room for a header. Adding a header to
    // the other two would overflow a size_t or an int32_t.
    for (const size_t size : {size_t{16} << 20, static_cast<size_t>(-1), size_t{INT32_MAX} - 8})
        EXPECT_THAT(fatalText([=] { Z_Malloc(size); }), HasSubstr("bytes from the main zone"));
    EXPECT_THAT(fatalText([] { Z_SmallAlloc(2 << 20); }), HasSubstr("bytes from the small zone"));
}

TEST_F(Memory, TheChecksFindABrokenChain)
{
    // Only the large free block at the end can hold these, so each follows the one before.
    constexpr size_t SIZE = 1 << 20;
    auto* first = static_cast<uint8_t*>(Z_Malloc(SIZE));
    void* second = Z_Malloc(SIZE);
    void* third = Z_Malloc(SIZE);
    auto& secondSize = *reinterpret_cast<int32_t*>(first + SIZE + 16); // the next header, which begins with its size
    // The second block now seems to end 16 bytes into the third. meminfo reports that and returns,
    // while Z_CheckHeap is fatal, and the size must be right again before the blocks are freed.
    secondSize += 16;
    EXPECT_THAT(run("meminfo"), HasSubstr("ERROR: block size does not touch the next block\n"));
    EXPECT_EQ(fatalText(Z_CheckHeap), "Z_CheckHeap: block size does not touch the next block\n");
    secondSize -= 16;
    EXPECT_THAT(run("meminfo"), testing::Not(HasSubstr("ERROR")));
    for (void* block : {static_cast<void*>(first), second, third})
        Z_Free(block);
}

TEST_F(Memory, TheHunkKeepsItsAccountsAgainstAModel)
{
    const auto roundUp = [](size_t size, size_t unit) { return static_cast<int>((size + unit - 1) / unit * unit); };
    std::vector<block_t> permanent, temporary;
    size_t blocksAtMark = 0;
    for (int step = 0; step < 3000; step++) {
        const size_t size = random() % 4000;
        const unsigned choice = random() % 100;
        // Of 100 choices, 30 allocate permanent and 25 temporary blocks, and 39 free the last
        // temporary one if there is any. Reset, mark, rewind and clear take one each, and the rest
        // do nothing.
        if (choice < 30) {
            void* memory = Hunk_Alloc(size, static_cast<hunkPref_t>(random() % 3));
            // Permanent memory must come zeroed even where earlier blocks have left their marks.
            ASSERT_TRUE(holdsOnly({static_cast<uint8_t*>(memory), size}, 0));
            permanent.push_back(marked(memory, size, HUNK_ALIGNMENT));
        } else if (choice < 55) {
            temporary.push_back(marked(Hunk_AllocateTempMemory(size), size, HUNK_TEMP_ALIGNMENT));
        } else if (choice < 94 && !temporary.empty()) {
            Hunk_FreeTempMemory(temporary.back().data());
            temporary.pop_back();
        } else if (choice == 94) {
            Hunk_ResetTemp();
            temporary.clear();
        } else if (choice == 95) {
            Hunk_SaveMark();
            blocksAtMark = permanent.size();
        } else if (choice == 96) {
            Hunk_RewindToMark();
            permanent.resize(blocksAtMark);
            temporary.clear();
        } else if (choice == 97) {
            Hunk_Clear();
            // A clear also forgets the mark, so a later rewind goes back to an empty hunk.
            permanent.resize(blocksAtMark = 0);
            temporary.clear();
        }

        // A permanent block takes its size rounded up to 32, and a temporary one its size rounded
        // up to 16 plus a header of 16: 33 bytes cost 64, and 20 bytes cost 48. A damaged block
        // counts -1, so the total falls short and the assertion fails.
        int used = 0;
        for (const block_t block : permanent)
            used += intact(block) ? roundUp(block.size(), 32) : -1;
        for (const block_t block : temporary)
            used += intact(block) ? roundUp(block.size(), 16) + 16 : -1;
        ASSERT_EQ(Hunk_FreeSpace(), (2 << 20) - used) << "at step " << step;
    }
}

TEST_F(Memory, AFullHunkOnlyDropsTheGame)
{
    // With headers the blocks take 1048592 and 32 bytes, 1048624 together, which leaves 1048528:
    // too little for another megabyte of either kind.
    void* first = Hunk_AllocateTempMemory(1 << 20);
    void* second = Hunk_AllocateTempMemory(16);
    EXPECT_EQ(dropText([] { Hunk_Alloc((1 << 20) - 1, HUNK_LOW); }), "Hunk_Alloc failed on 1048576");
    // The byte count would overflow a size_t, and the message gives the largest int32_t in its
    // place.
    EXPECT_EQ(dropText([] { Hunk_Array<double>(SIZE_MAX / 4, HUNK_LOW); }), "Hunk_Alloc failed on 2147483647");
    EXPECT_EQ(dropText([] { Hunk_AllocateTempMemory(1 << 20); }), "Hunk_AllocateTempMemory: failed on 1048592");

    // Temporary blocks come back last first. Freed out of order, the first one still counts in the
    // 1048592 bytes that meminfo prints.
    EXPECT_EQ(printedBy([&] { Hunk_FreeTempMemory(first); }), "Hunk_FreeTempMemory: not the final block\n");
    Hunk_FreeTempMemory(second);
    EXPECT_THAT(run("meminfo"), HasSubstr(" 1048592 high temp\n 1048624 high tempHighwater\n"));
    EXPECT_EQ(fatalText([&] { Hunk_FreeTempMemory(second); }), "Hunk_FreeTempMemory: bad magic");

    // Permanent data now moves to the end that the temporary blocks have touched.
    Hunk_ResetTemp();
    Hunk_Alloc(1, HUNK_ANY);
    EXPECT_THAT(run("meminfo"), HasSubstr("      32 high permanent\n"));
}
