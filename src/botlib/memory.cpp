/*
 * Takes blocks from the engine's zone or hunk and hides a prefix before each, whose last bytes
 * hold a mark for the arena. BotMem_Free reads that mark and steps back over the prefix to the
 * address that the engine gave.
 */
#include "botlib/memory.h"

#include "botlib/services.h"

#include <cstring>

// The mark ends a prefix that is long enough to keep the block aligned.
constexpr size_t PREFIX_SIZE = BOTMEM_ALIGNMENT;

static void* allocateMarked(void* (*allocate)(size_t), size_t size, uint32_t mark)
{
    // The clamp keeps the sum from wrapping: a size of SIZE_MAX asks for SIZE_MAX bytes, not for
    // 15.
    auto* const prefix = static_cast<std::byte*>(allocate(std::min(size, SIZE_MAX - PREFIX_SIZE) + PREFIX_SIZE));
    if (!prefix)
        return nullptr;
    std::byte* const block = prefix + PREFIX_SIZE;
    std::memcpy(block - sizeof mark, &mark, sizeof mark);
    return block;
}

void* BotMem_Alloc(size_t size)
{
    return allocateMarked(botImport.allocMemory, size, BOTMEM_ZONE_MARK);
}

void* BotMem_AllocCleared(size_t size)
{
    void* const block = BotMem_Alloc(size);
    return block ? std::memset(block, 0, size) : nullptr;
}

void* BotMem_HunkAlloc(size_t size)
{
    return allocateMarked(botImport.hunkAlloc, size, BOTMEM_HUNK_MARK);
}

void BotMem_Free(void* block)
{
    if (!block)
        return;
    auto* const bytes = static_cast<std::byte*>(block);
    uint32_t mark;
    std::memcpy(&mark, bytes - sizeof mark, sizeof mark);
    if (mark == BOTMEM_ZONE_MARK)
        botImport.freeMemory(bytes - PREFIX_SIZE);
}

int BotMem_Available()
{
    return botImport.availableMemory();
}
