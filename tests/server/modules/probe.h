// The memory of the probe game module. A test in the same process reads and writes it in place.
#pragma once

#include "core/limits.h"
#include "server/game_entity.h"

struct probeClient_t {
    netPlayerState_t player;
    int32_t moveCount;
    uint32_t moveDigest;
    int32_t commandCount;
};

constexpr int PROBE_CALL_WORDS = 16;

struct probeMemory_t {
    sharedGameEntity_t entities[MAX_ENTITIES]; // first, so that the server's pointer to them leads to the rest
    probeClient_t clients[MAX_CLIENTS];

    int32_t tracedEntries; // a bit for each entry call that is printed; from the cvar probe_trace
    int32_t showsFrames;   // from the cvar probe_shown

    // The console command "probe_call" makes this system call. The marked words are offsets into this record.
    int32_t callWords[PROBE_CALL_WORDS];
    int32_t pointerWords;
    int32_t callResult;
    alignas(4) uint8_t scratch[32768];
};

constexpr int PROBE_FIRST_FILLER_STRING = 100;
constexpr int PROBE_LONG_STRING = PROBE_FIRST_FILLER_STRING - 1;
constexpr vec3f_t PROBE_SPAWN_POINT = {-500, 0, 32};

constexpr uint32_t probeDigest(uint32_t digest, const inputCmd_t& move)
{
    const int32_t parts[] = {move.cmdTime, move.angleShorts[1], move.buttonBits, move.moveForward};
    for (const int32_t part : parts)
        digest = digest * 31 + static_cast<uint32_t>(part);
    return digest;
}

// Of what a player is shown, byte for byte: an entity as it stands, and a player state without the words that are never
// sent.
inline uint32_t probeDigest(uint32_t digest, const void* record, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(record);
    for (size_t index = 0; index < size; index++)
        digest = digest * 31 + bytes[index];
    return digest;
}

inline uint32_t probeDigest(uint32_t digest, const netEntityState_t& entity)
{
    return probeDigest(digest, &entity, sizeof entity);
}

inline uint32_t probeDigest(uint32_t digest, netPlayerState_t player)
{
    player.ping = player.unsentWord = 0;
    for (int32_t& word : player.unsentWords)
        word = 0;
    return probeDigest(digest, &player, sizeof player);
}
