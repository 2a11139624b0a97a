// An arena is a ring of blocks in address order that covers all of its memory. A block is a header, the caller's
// bytes, padding and a guard word. Free neighbours are always merged, and a search starts where the last one ended.
#include "core/zone.h"

#include "core/arena.h"
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/error.h"
#include "core/print.h"
#include "core/system.h"
#include "core/text.h"

#include <cstring>

constexpr int32_t ZONEID = 0x1D4A11;
constexpr int MAX_WASTED_BYTES = 64; // a smaller remainder stays inside the block
constexpr int FREED_BYTE = 0xAA;

// Holds two directory listings of 4095 names at once, with our aligned headers.
constexpr int SMALL_ZONE_MEGS = 1;
constexpr int LEAST_CHOSEN_ZONE_MEGS = 20;
constexpr int FALLBACK_ZONE_MEGS = 16;

namespace {

struct alignas(ZONE_ALIGNMENT) zoneBlock_t {
    int32_t size; // with header and trailer
    zoneTag_t tag;
    zoneBlock_t* next;
    zoneBlock_t* prev;
    int32_t guard;

    bool isFree() const { return tag == ZTAG_FREE; }
    std::byte* body() { return reinterpret_cast<std::byte*>(this + 1); }
    std::byte* end() { return reinterpret_cast<std::byte*>(this) + size; }
    size_t bodySize() const { return static_cast<size_t>(size) - sizeof *this; }
    int32_t& trailer() { return reinterpret_cast<int32_t*>(end())[-1]; }
};

struct zoneArena_t {
    void* allocation;
    int32_t size;
    int32_t used;
    zoneBlock_t blockList; // closes the ring; never free, so never merged
    // May rest on blockList or on a used block, which a search just steps over, but must never be
    // left on a header that was merged away.
    zoneBlock_t* rover;
};

// The text has to follow its header directly, because Z_Free steps back one header from whatever
// pointer it is given.
struct staticText_t {
    zoneBlock_t header;
    char text[2];
};

} // namespace

static struct {
    zoneArena_t main, small;
    int64_t allocations;
} zone;

// The empty text, then the digits: most cvar values.
static constexpr auto STATIC_TEXTS = [] {
    std::array<staticText_t, 11> texts{};
    // Index 0 picks the zero byte and index 8 picks '7'. The literal is in two pieces because in
    // one piece its start would be read as the octal escape \001.
    for (size_t i = 0; i < texts.size(); i++)
        texts[i] = {{sizeof(staticText_t), ZTAG_STATIC, nullptr, nullptr, ZONEID},
                    {"\0"
                     "0123456789"[i]}};
    return texts;
}();

static zoneArena_t& arenaFor(zoneTag_t tag)
{
    return tag == ZTAG_SMALL ? zone.small : zone.main;
}

// Links in a free block without merging it. Z_TagMalloc may do so because the block it cuts was
// free, and so the one after it is in use.
static zoneBlock_t* insertFreeBlock(std::byte* start, int32_t size, zoneBlock_t& after)
{
    Com_Unpoison(start, sizeof(zoneBlock_t));
    auto* block = new (start) zoneBlock_t{size, ZTAG_FREE, after.next, &after, ZONEID};
    block->next->prev = after.next = block;
    return block;
}

static bool makeArena(zoneArena_t& arena, int megabytes)
{
    std::byte* start = Com_ObtainArena(megabytes, ZONE_ALIGNMENT, arena.allocation);
    if (!start)
        return false;
    arena.size = megabytes * static_cast<int32_t>(MEGABYTE);
    arena.blockList = {0, ZTAG_GENERAL, &arena.blockList, &arena.blockList};
    arena.rover = insertFreeBlock(start, arena.size, arena.blockList);
    return true;
}

void Z_InitSmall()
{
    if (!makeArena(zone.small, SMALL_ZONE_MEGS))
        Com_RaiseError(ERRLVL_FATAL, "Small zone data failed to allocate %1.1f megs", double{SMALL_ZONE_MEGS});
}

void Z_InitMain()
{
    Com_ApplyCmdLineSet("com_zoneMegs");
    const int chosen = Cvar_Get("com_zoneMegs", "24", CVF_LATCHED)->integer;
    // A choice of 19 gives 16 megabytes, not 20; from 20 up the choice is taken as it is.
    const int megabytes = chosen >= LEAST_CHOSEN_ZONE_MEGS ? chosen : FALLBACK_ZONE_MEGS;
    if (!makeArena(zone.main, megabytes))
        Com_RaiseError(ERRLVL_FATAL, "Zone data failed to allocate %i megs", megabytes);
}

static int32_t blockSizeFor(size_t size)
{
    return static_cast<int32_t>(Com_BlockSize(size, sizeof(zoneBlock_t) + sizeof ZONEID, ZONE_ALIGNMENT));
}

// Goes once round the ring and gives up when the next block would be the rover again.
static zoneBlock_t* firstFit(const zoneArena_t& arena, int32_t blockSize)
{
    for (zoneBlock_t* block = arena.rover; block; block = block->next != arena.rover ? block->next : nullptr) {
        if (block->isFree() && block->size >= blockSize)
            return block;
    }
    return nullptr;
}

// Looks for one block that is large enough, not at the sum of free bytes. The answer holds only
// until the arena changes.
bool Z_HasRoom(size_t size, zoneTag_t tag)
{
    return firstFit(arenaFor(tag), blockSizeFor(size)) != nullptr;
}

void* Z_TagMalloc(size_t size, zoneTag_t tag)
{
    if (tag == ZTAG_FREE)
        Com_RaiseError(ERRLVL_FATAL, "Z_TagMalloc: tried to use a 0 tag");

    zoneArena_t& arena = arenaFor(tag);
    const int32_t blockSize = blockSizeFor(size);
    zoneBlock_t* block = firstFit(arena, blockSize);
    if (!block)
        Com_RaiseError(ERRLVL_FATAL, "Z_Malloc: failed on allocation of %i bytes from the %s zone", blockSize,
                       tag == ZTAG_SMALL ? "small" : "main");

    // For a block size of 144, a free block of 208 is handed out whole, as 64 spare bytes are not
    // over the limit; one of 224 is cut and leaves a free block of 80.
    if (const int32_t spare = block->size - blockSize; spare > MAX_WASTED_BYTES) {
        // Shortened first, because end() works from size and tells where the remainder starts.
        block->size = blockSize;
        insertFreeBlock(block->end(), spare, *block);
    }
    block->tag = tag;
    // After a cut this is the remainder, so allocations in a row tend to lie side by side.
    arena.rover = block->next;
    arena.used += block->size;
    zone.allocations++;

    Com_Unpoison(block->body(), block->bodySize());
    block->trailer() = ZONEID;
    // Padding and guard word are poisoned last; Z_Free unpoisons the body before it reads the
    // guard.
    Com_Poison(block->body() + size, block->bodySize() - size);
    return block->body();
}

void* Z_Malloc(size_t size)
{
    return std::memset(Z_TagMalloc(size, ZTAG_GENERAL), 0, size);
}

void* Z_SmallAlloc(size_t size)
{
    return Z_TagMalloc(size, ZTAG_SMALL);
}

// The result may be a shared static text, so it must not be written to; Z_Free takes either kind.
// For "7" the index is 1 + 7 = 8, while "24" is copied into 3 bytes of the small arena.
const char* Z_StrDup(const char* text)
{
    if (text[0] == '\0')
        return STATIC_TEXTS[0].text;
    if (VK_isdigit(text[0]) && text[1] == '\0')
        return STATIC_TEXTS[1 + text[0] - '0'].text;
    const size_t size = std::strlen(text) + 1;
    return static_cast<char*>(std::memcpy(Z_SmallAlloc(size), text, size));
}

// Both blocks must be free already. The absorbed header keeps its guard word and free tag, so a
// second Z_Free of that block is still recognised until the memory is used again.
static void absorbNext(zoneBlock_t& block)
{
    block.size += block.next->size;
    block.next = block.next->next;
    block.next->prev = &block;
}

void Z_Free(const void* body)
{
    if (!body)
        Com_RaiseError(ERRLVL_DROP, "Z_Free: NULL pointer");
    zoneBlock_t* block = static_cast<zoneBlock_t*>(const_cast<void*>(body)) - 1;
    if (block->guard != ZONEID)
        Com_RaiseError(ERRLVL_FATAL, "Z_Free: freed a pointer without ZONEID");
    if (block->isFree())
        Com_RaiseError(ERRLVL_FATAL, "Z_Free: freed a freed pointer");
    // Left before the body is touched: static texts are constant and carry no guard word at their
    // end.
    if (block->tag == ZTAG_STATIC)
        return;
    Com_Unpoison(block->body(), block->bodySize());
    if (block->trailer() != ZONEID)
        Com_RaiseError(ERRLVL_FATAL, "Z_Free: memory block wrote past end");

    // The arena must be looked up while the tag still stands, as ZTAG_FREE would lead to the main
    // arena even for a small block.
    zoneArena_t& arena = arenaFor(block->tag);
    arena.used -= block->size;
    block->tag = ZTAG_FREE;
    std::memset(block->body(), FREED_BYTE, block->bodySize());
    Com_Poison(block->body(), block->bodySize());

    // Freeing 64 bytes between free blocks of 96 and 160 gives one of 160, then one of 320. The
    // list head is never free, so merging stops at both ends of the arena.
    if (block->prev->isFree()) {
        block = block->prev;
        absorbNext(*block);
    }
    if (block->next->isFree())
        absorbNext(*block);
    // The old rover may have been absorbed just now; the surviving block is surely in the ring.
    arena.rover = block;
}

// Walks the main arena only. The next link is read after the visit, so a visit must not allocate
// or free there.
template <typename Visit>
static void forEachMainBlock(Visit visit)
{
    for (zoneBlock_t* block = zone.main.blockList.next; block != &zone.main.blockList; block = block->next)
        visit(*block);
}

namespace {

// What a broken link is called by the check that stops the program and by the listing that only reports it.
struct linkFault_t {
    const char* fatal;
    const char* listed;
};

} // namespace

constexpr linkFault_t GAP_OR_OVERLAP = {"Z_CheckHeap: block size does not touch the next block\n",
                                        "ERROR: block size does not touch the next block\n"};
constexpr linkFault_t BROKEN_BACK_LINK = {"Z_CheckHeap: next block doesn't have proper back link\n",
                                          "ERROR: next block doesn't have proper back link\n"};
constexpr linkFault_t UNMERGED_FREE_BLOCKS = {"Z_CheckHeap: two consecutive free blocks\n",
                                              "ERROR: two consecutive free blocks\n"};

// The last block is let off, since the list head after it lies elsewhere in memory. When report
// returns, one block can show several faults.
template <typename Report>
static void checkLink(zoneBlock_t& block, Report report)
{
    if (block.next == &zone.main.blockList)
        return;
    if (block.end() != reinterpret_cast<std::byte*>(block.next))
        report(GAP_OR_OVERLAP);
    if (block.next->prev != &block)
        report(BROKEN_BACK_LINK);
    if (block.isFree() && block.next->isFree())
        report(UNMERGED_FREE_BLOCKS);
}

void Z_CheckHeap()
{
    forEachMainBlock([](zoneBlock_t& block) {
        checkLink(block, [](const linkFault_t& fault) { Com_RaiseError(ERRLVL_FATAL, "%s", fault.fatal); });
    });
}

void Com_TouchMemory()
{
    const int32_t start = Sys_ClockMsec();
    Z_CheckHeap();
    Com_Print("Com_TouchMemory: %i msec\n", Math_WrapSub(Sys_ClockMsec(), start));
}

// May be spread over many blocks, so a request of this size can still fail; Z_HasRoom tells.
int Z_FreeSpace()
{
    return zone.main.size - zone.main.used;
}

int Z_MainSize()
{
    return zone.main.size;
}

zoneUsage_t Z_Usage()
{
    return {zone.main.used, zone.small.used, zone.allocations};
}

void Z_PrintBlocks(bool listEach)
{
    forEachMainBlock([listEach](zoneBlock_t& block) {
        if (listEach)
            Com_Print("block:%p    size:%7i    tag:%3i\n", static_cast<void*>(&block), block.size, block.tag);
        checkLink(block, [](const linkFault_t& fault) { Com_Print("%s", fault.listed); });
    });
}

void Z_PrintUsage()
{
    int blocks = 0;
    int botlibBytes = 0;
    int rendererBytes = 0;
    forEachMainBlock([&](const zoneBlock_t& block) {
        blocks += !block.isFree();
        botlibBytes += block.tag == ZTAG_BOTLIB ? block.size : 0;
        rendererBytes += block.tag == ZTAG_RENDERER ? block.size : 0;
    });
    Com_Print("%8i bytes in %i zone blocks\n", zone.main.used, blocks);
    Com_Print("        %8i bytes in dynamic botlib\n", botlibBytes);
    Com_Print("        %8i bytes in dynamic renderer\n", rendererBytes);
    // The used total and the two sums all count whole blocks in use, headers included, so the rest
    // belongs to the other tags.
    Com_Print("        %8i bytes in dynamic other\n", zone.main.used - botlibBytes - rendererBytes);
    Com_Print("        %8i bytes in small Zone memory\n", zone.small.used);
}
