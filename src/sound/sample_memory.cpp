/*
 * Hands out equal chunks from one zeroed block that is allocated once and kept. Released chunks
 * form a list, linked by index through the chunks themselves, and are used again before untouched
 * ones. S_InitSampleMemory has to run before the first S_TakeChunk.
 */
#include "sound/sample_memory.h"

#include "core/cvar.h"
#include "core/error.h"
#include "core/numeric.h"
#include "core/print.h"
#include "sound/sfx.h"

#include <algorithm>
#include <cstdlib>

// A chunk is 2060 bytes, so a unit is about 3 MB, and the default of 8 units gives 12288 chunks,
// about 25 MB.
constexpr int CHUNKS_PER_UNIT = 1536;
constexpr int MAX_UNITS = 128; // about 400 MB

static struct {
    sampleChunk_t* block;
    int totalChunks;
    int untouchedChunks; // the block's first ones, whose pages cost nothing until they are used
    int firstReleased = -1;
    int freeChunks;
    // A running total that releases do not lower, so it may wrap.
    int32_t bytesHandedOut;
} memory;

void S_InitSampleMemory()
{
    if (memory.block)
        return;
    const int units = std::clamp(Cvar_Get("com_soundMegs", "8", CVF_SAVE | CVF_LATCHED)->integer, 1, MAX_UNITS);
    const int chunks = units * CHUNKS_PER_UNIT;
    memory.block = static_cast<sampleChunk_t*>(std::calloc(static_cast<size_t>(chunks), sizeof(sampleChunk_t)));
    if (!memory.block)
        Com_RaiseError(ERRLVL_FATAL, "Sound data failed to allocate for com_soundMegs %i", units);
    memory.totalChunks = memory.untouchedChunks = memory.freeChunks = chunks;
    Com_Print("Sound memory manager started\n");
}

int S_TotalChunks()
{
    return memory.totalChunks;
}

sampleChunk_t* S_TakeChunk()
{
    while (memory.freeChunks == 0)
        S_FreeOldestSound();
    memory.freeChunks--;
    memory.bytesHandedOut = Math_WrapAdd(memory.bytesHandedOut, sizeof(sampleChunk_t));

    // freeChunks counts released and untouched chunks together, so when none is released there is
    // still an untouched one here.
    if (memory.firstReleased < 0)
        return &memory.block[--memory.untouchedChunks];
    sampleChunk_t* chunk = &memory.block[memory.firstReleased];
    memory.firstReleased = chunk->nextChunk;
    return chunk;
}

void S_ReleaseChunk(sampleChunk_t* chunk)
{
    chunk->nextChunk = memory.firstReleased;
    memory.firstReleased = static_cast<int>(chunk - memory.block);
    memory.freeChunks++;
}

void S_PrintSampleMemory()
{
    Com_Print("%d bytes free sound buffer memory, %d total used\n",
              memory.freeChunks * static_cast<int>(sizeof(sampleChunk_t)), memory.bytesHandedOut);
}
