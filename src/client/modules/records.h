// The records that the client copies into its two modules. They are the same in every build, and a freestanding
// module can include this header.
#pragma once

#include "client/connection_state.h"
#include "core/limits.h"
#include "network/state.h"

// The level's config strings.
struct gamestateBlock_t {
    int32_t configOffsets[MAX_CONFIGSTRINGS]; // into textData; 0 is the empty string
    char textData[MAX_GAMESTATE_CHARS];
    int32_t textUsed;

    const char* text(int index) const { return textData + configOffsets[index]; }
};
static_assert(sizeof(gamestateBlock_t) == 20100);

constexpr int MAX_SNAPSHOT_ENTITIES = 256;

struct cgSnapshot_t {
    int32_t flags; // snapshotFlag_t
    int32_t ping;
    int32_t serverTime;
    uint8_t areaBits[MAX_AREA_MASK_BYTES];
    netPlayerState_t playerState;
    int32_t entityCount;
    netEntityState_t entities[MAX_SNAPSHOT_ENTITIES];
    int32_t serverCommandCount; // the module's own
    int32_t lastServerCommand;  // to be run before this snapshot is shown
};
static_assert(sizeof(cgSnapshot_t) == 53772 && offsetof(cgSnapshot_t, playerState) == 44);
static_assert(offsetof(cgSnapshot_t, entities) == 516 && offsetof(cgSnapshot_t, lastServerCommand) == 53768);

struct uiConnInfo_t {
    clConnectionState_t state;
    int32_t requestCount;
    int32_t clientNum;
    char targetServer[MAX_STRING_CHARS];
    char motdInfo[MAX_STRING_CHARS];
    char lastPrint[MAX_STRING_CHARS];
};
static_assert(sizeof(uiConnInfo_t) == 3084);
