// The entity record that the game module owns and the server reads and writes in place.
// A freestanding module can include this header.
#pragma once

#include "network/state.h"
#include "server/game_calls.h"

// The packed solid of an inline model; that of a box holds its size.
constexpr int32_t SOLID_INLINE_MODEL = 0xFFFFFF;

struct entityLink_t {
    int32_t linked;
    int32_t linkCount;
    int32_t serverFlags;  // serverFlag_t
    int32_t singleClient; // a client number, or the mask of SVF_CLIENTMASK
    int32_t isBrushModel;
    vec3f_t mins, maxs; // from the origin
    int32_t contents;
    vec3f_t absMin, absMax; // worked out by linking
    vec3f_t currentOrigin, currentAngles;
    int32_t ownerNum; // ENTITYNUM_NONE for none
};

// The module's record begins with this.
struct sharedGameEntity_t {
    netEntityState_t state;
    uint8_t moduleBytes[208]; // never touched by the server
    entityLink_t link;
};
static_assert(sizeof(sharedGameEntity_t) == 516 && offsetof(sharedGameEntity_t, link) == 416 &&
              offsetof(sharedGameEntity_t, link.contents) == 460);
