/*
 * Hands out memory from both ends of one block: one end takes permanent data, the other a stack of
 * temporary blocks, and the two can swap roles. Each end keeps its levels in the order mark,
 * permanent, temp, and the free space is what lies between the two temp levels. Live temporary
 * blocks lie on the temporary end only, which lets permanent data grow without a gap. Until
 * Hunk_Startup has run, temporary requests go to the zone and permanent ones are a fatal error.
 */
#include "core/hunk.h"

#include "core/arena.h"
#include "core/common.h"
#include "core/error.h"
#include "core/host.h"
#include "core/print.h"
#include "core/zone.h"

#include <cstring>

// Marks a live header. Freeing replaces it with the value below, so a second free of an untouched
// header fails the check.
constexpr uint32_t HUNK_TEMP_MAGIC = 0x89537892;
constexpr uint32_t HUNK_FREED_MAGIC = 0x89537893;
constexpr int MIN_HUNK_MEGS = 56;
constexpr int MIN_DEDICATED_HUNK_MEGS = 1;

namespace {

// Levels in bytes, measured from one end.
struct hunkUsed_t {
    int mark;
    int permanent;
    int temp; // permanent and live temporary bytes
    // The highest temp level that temporary blocks have reached since the last Hunk_Clear; freeing
    // does not lower it.
    int tempHighwater;

    // Negative once permanent data has grown past the highwater: 100 touched and 300 permanent
    // give -200.
    int touchedButUnused() const { return tempHighwater - permanent; }
};

// The alignment pads the header to 16 bytes, so the body right after it is aligned as well.
struct alignas(HUNK_TEMP_ALIGNMENT) tempHeader_t {
    uint32_t magic;
    int32_t size; // with this header
};

} // namespace

static struct {
    void* allocation;
    std::byte* start;
    int size;
    hunkUsed_t low, high;
    hunkUsed_t* permanentEnd;
    hunkUsed_t* temporaryEnd;
} hunk;

// Of the block that lies between two levels of an end.
static std::byte* addressOf(const hunkUsed_t& end, int lowerLevel, int upperLevel)
{
    // In a hunk of 1000 bytes, the block between levels 100 and 160 starts at 100 on the low end
    // and at 840 on the high end.
    return hunk.start + (&end == &hunk.low ? lowerLevel : hunk.size - upperLevel);
}

static void lowerTo(hunkUsed_t& end, int level)
{
    if (level < end.temp)
        Com_Poison(addressOf(end, level, end.temp), static_cast<size_t>(end.temp - level));
    end.temp = level;
}

// Does not look for room; callers compare the size with Hunk_FreeSpace first.
static std::byte* raiseBy(hunkUsed_t& end, int size)
{
    end.temp += size;
    return addressOf(end, end.temp - size, end.temp);
}

static void printEnd(const char* name, const hunkUsed_t& end)
{
    Com_Print("%8i %s mark\n%8i %s permanent\n", end.mark, name, end.permanent, name);
    if (end.temp != end.permanent)
        Com_Print("%8i %s temp\n", end.temp, name);
    Com_Print("%8i %s tempHighwater\n\n", end.tempHighwater, name);
}

static void Com_MeminfoCommand()
{
    Z_PrintBlocks(Cmd_ArgCount() > 1);
    Com_Print("%8i bytes total hunk\n%8i bytes total zone\n\n", hunk.size, Z_MainSize());
    printEnd("low", hunk.low);
    printEnd("high", hunk.high);
    Com_Print("%8i total hunk in use\n", hunk.low.permanent + hunk.high.permanent);
    Com_Print("%8i unused highwater\n\n",
              std::max(hunk.low.touchedButUnused(), 0) + std::max(hunk.high.touchedButUnused(), 0));
    Z_PrintUsage();
}

static int chosenMegabytes()
{
    const int chosen = Cvar_Get("com_hunkMegs", "64", CVF_LATCHED | CVF_SAVE)->integer;
    const bool dedicated = Cvar_IsOn(com_dedicated);
    const int least = dedicated ? MIN_DEDICATED_HUNK_MEGS : MIN_HUNK_MEGS;
    if (chosen >= least)
        return chosen;
    Com_Print(dedicated ? "Minimum com_hunkMegs for a dedicated server is %i, allocating %i megs.\n"
                        : "Minimum com_hunkMegs is %i, allocating %i megs.\n",
              least, least);
    return least;
}

void Hunk_Startup()
{
    // Hunk_FreeTempMemory goes by hunk.start alone, so a zone block still held from before this
    // point would later be taken for a hunk block.
    if (FS_OutstandingReads() != 0)
        Com_RaiseError(ERRLVL_FATAL, "Hunk initialization failed. File system load stack not zero");

    const int megabytes = chosenMegabytes();
    hunk.start = Com_ObtainArena(megabytes, HUNK_ALIGNMENT, hunk.allocation);
    if (!hunk.start)
        Com_RaiseError(ERRLVL_FATAL, "Hunk data failed to allocate %i megs", megabytes);
    hunk.size = megabytes * static_cast<int>(MEGABYTE);

    // Also sets the two end pointers, which are null until now.
    Hunk_Clear();
    Cmd_AddCommand("meminfo", Com_MeminfoCommand);
}

void Hunk_Clear()
{
    CL_StopCGame();
    CL_StopUI();
    SV_FreeGameModule();
    CIN_CloseAll();
    VM_FreeAll();

    for (hunkUsed_t* end : {&hunk.low, &hunk.high}) {
        // Needs the old temp level to know what to poison, so it comes before the levels are
        // zeroed.
        lowerTo(*end, 0);
        *end = {};
    }
    hunk.permanentEnd = &hunk.low;
    hunk.temporaryEnd = &hunk.high;
    Com_Print("Hunk_Clear: reset the hunk ok\n");
}

// Sends permanent data to the end where temporary blocks have already touched more pages.
static void Hunk_SwapBanks()
{
    const hunkUsed_t& temporary = *hunk.temporaryEnd;
    // Swapping is possible only without live temporary blocks, or permanent data would land on top
    // of them. With 5 MB touched but unused on the temporary end and 2 MB on the other, the roles
    // change.
    if (temporary.temp == temporary.permanent && temporary.touchedButUnused() > hunk.permanentEnd->touchedButUnused())
        std::swap(hunk.permanentEnd, hunk.temporaryEnd);
}

void* Hunk_Alloc(size_t size, hunkPref_t preference)
{
    if (!hunk.start)
        Com_RaiseError(ERRLVL_FATAL, "Hunk_Alloc: Hunk memory system not initialized");
    if (preference == HUNK_ANY || hunk.permanentEnd != (preference == HUNK_LOW ? &hunk.low : &hunk.high))
        Hunk_SwapBanks();

    const auto blockSize = static_cast<int>(Com_BlockSize(size, 0, HUNK_ALIGNMENT));
    if (blockSize > Hunk_FreeSpace())
        Com_RaiseError(ERRLVL_DROP, "Hunk_Alloc failed on %i", blockSize);

    std::byte* block = raiseBy(*hunk.permanentEnd, blockSize);
    // This end has no live temporary blocks, so both levels were equal before and are equal again.
    hunk.permanentEnd->permanent = hunk.permanentEnd->temp;
    Com_Unpoison(block, size);
    return std::memset(block, 0, size);
}

void* Hunk_AllocateTempMemory(size_t size)
{
    if (!hunk.start)
        return Z_Malloc(size);
    Hunk_SwapBanks();

    const auto blockSize = static_cast<int>(Com_BlockSize(size, sizeof(tempHeader_t), HUNK_TEMP_ALIGNMENT));
    if (blockSize > Hunk_FreeSpace())
        Com_RaiseError(ERRLVL_DROP, "Hunk_AllocateTempMemory: failed on %i", blockSize);

    hunkUsed_t& end = *hunk.temporaryEnd;
    std::byte* block = raiseBy(end, blockSize);
    end.tempHighwater = std::max(end.tempHighwater, end.temp);
    Com_Unpoison(block, sizeof(tempHeader_t) + size);
    // The stored size includes the header and the rounding, which lets the free find the level
    // below the block.
    return new (block) tempHeader_t{HUNK_TEMP_MAGIC, blockSize} + 1;
}

void Hunk_FreeTempMemory(void* body)
{
    if (!hunk.start) {
        Z_Free(body);
        return;
    }
    tempHeader_t* header = static_cast<tempHeader_t*>(body) - 1;
    Com_Unpoison(header, sizeof *header); // a reset may have come first
    if (header->magic != HUNK_TEMP_MAGIC)
        Com_RaiseError(ERRLVL_FATAL, "Hunk_FreeTempMemory: bad magic");
    header->magic = HUNK_FREED_MAGIC;

    hunkUsed_t& end = *hunk.temporaryEnd;
    const int levelBelow = end.temp - header->size;
    // Only the topmost block can be given back. With blocks of 64 and then 32 bytes above no
    // permanent data, freeing the second lowers 96 to 64. Freeing the first one first computes
    // level 32, whose address does not match, so its bytes stay taken until a reset, rewind or
    // clear.
    if (levelBelow >= end.permanent && reinterpret_cast<std::byte*>(header) == addressOf(end, levelBelow, end.temp))
        lowerTo(end, levelBelow);
    else
        Com_Print("Hunk_FreeTempMemory: not the final block\n");
}

void Hunk_ResetTemp()
{
    if (hunk.start)
        lowerTo(*hunk.temporaryEnd, hunk.temporaryEnd->permanent);
}

void Hunk_SaveMark()
{
    for (hunkUsed_t* end : {&hunk.low, &hunk.high})
        end->mark = end->permanent;
}

void Hunk_RewindToMark()
{
    for (hunkUsed_t* end : {&hunk.low, &hunk.high}) {
        // Drops live temporary blocks too. The highwater and the roles of the ends stay as they
        // are.
        lowerTo(*end, end->mark);
        end->permanent = end->mark;
    }
}

bool Hunk_HasMark()
{
    // A mark saved while nothing permanent was allocated is zero on both ends and counts as none.
    return hunk.low.mark != 0 || hunk.high.mark != 0;
}

int Hunk_FreeSpace()
{
    return hunk.size - hunk.low.temp - hunk.high.temp;
}
