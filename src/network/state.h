// The records of game state that the modules, the server and the client share and that delta coding carries.
// Modules see them byte for byte. network/delta_tables.h says how many bits of each field reach the peer.
// A freestanding module can include this header.
#pragma once

#include "core/vec3.h"

#include <stddef.h>
#include <stdint.h>

// What a player did in one client frame.
struct inputCmd_t {
    int32_t cmdTime;        // server time in milliseconds
    int32_t angleShorts[3]; // in 1/65536 turns
    int32_t buttonBits;
    uint8_t weaponNum;
    int8_t moveForward, moveRight, moveUp;

    bool operator==(const inputCmd_t&) const = default;
};
static_assert(sizeof(inputCmd_t) == 24 && offsetof(inputCmd_t, weaponNum) == 20);

struct netTrajectory_t {
    int32_t trType, trTime, trDuration;
    vec3f_t trBase, trDelta;
};

struct netEntityState_t {
    int32_t entityNumber; // ENTITYNUM_NONE marks a removed entity
    int32_t eType, eFlags;
    netTrajectory_t pos, apos;
    int32_t time, time2;
    vec3f_t origin, origin2;
    vec3f_t angles, angles2;
    int32_t otherEntityNum, otherEntityNum2, groundEntityNum;
    int32_t constantLight, loopSound;
    int32_t modelindex, modelindex2;
    int32_t clientNum, frame, solid;
    int32_t event, eventParm;
    int32_t powerups, weapon;
    int32_t legsAnim, torsoAnim;
    int32_t generic1;
};
static_assert(sizeof(netEntityState_t) == 208);
static_assert(offsetof(netEntityState_t, origin) == 92 && offsetof(netEntityState_t, solid) == 176);

constexpr int PLAYER_ARRAY_SIZE = 16;

struct netPlayerState_t {
    int32_t commandTime;
    int32_t pm_type, bobCycle, pm_flags, pm_time;
    vec3f_t origin, velocity;
    int32_t weaponTime, gravity, speed;
    int32_t delta_angles[3];
    int32_t groundEntityNum;
    int32_t legsTimer, legsAnim, torsoTimer, torsoAnim;
    int32_t movementDir;
    vec3f_t grapplePoint;
    int32_t eFlags;
    int32_t eventSequence, events[2], eventParms[2];
    int32_t externalEvent, externalEventParm;
    int32_t unsentWord;
    int32_t clientNum, weapon, weaponstate;
    vec3f_t viewangles;
    int32_t viewheight;
    int32_t damageEvent, damageYaw, damagePitch, damageCount;
    int32_t PS_STATS[PLAYER_ARRAY_SIZE];
    int32_t PS_PERSISTANT[PLAYER_ARRAY_SIZE];
    int32_t PS_POWERUPS[PLAYER_ARRAY_SIZE];
    int32_t PS_AMMO[PLAYER_ARRAY_SIZE];
    int32_t generic1, loopSound, jumppad_ent;
    int32_t ping; // the server writes it for the game module; never sent
    int32_t unsentWords[3];
};
static_assert(sizeof(netPlayerState_t) == 468);
static_assert(offsetof(netPlayerState_t, clientNum) == 140 && offsetof(netPlayerState_t, PS_STATS) == 184 &&
              offsetof(netPlayerState_t, ping) == 452);
