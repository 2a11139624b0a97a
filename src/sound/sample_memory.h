// Sample memory: one block of equal chunks, taken from the least recently used sounds when it runs dry.
#pragma once

#include <cstdint>
#include <vector>

constexpr int CHUNK_SAMPLES = 1024;

struct sampleChunk_t {
    union {
        int16_t samples[CHUNK_SAMPLES];
        uint8_t codes[2 * CHUNK_SAMPLES];
    };
    int32_t nextChunk; // index in the free list, or -1
    int32_t codedBytes;
    int16_t adpcmSample; // the coder's state at the chunk's first sample
    int8_t adpcmIndex;
};
static_assert(sizeof(sampleChunk_t) == 2060, "s_list reports memory in these units");

// A sound's chunks in order: a table, so that the end of a long sound is found as quickly as its start.
using chunkList_t = std::vector<sampleChunk_t*>;

// Only the first call does anything.
void S_InitSampleMemory();
int S_TotalChunks();

// Frees sounds until there is one. So a sound gets its list only when that is complete, and no list may outgrow
// S_TotalChunks.
sampleChunk_t* S_TakeChunk();
void S_ReleaseChunk(sampleChunk_t* chunk);

void S_PrintSampleMemory();
