// The server's state, private to this folder: svs lives from the first map until shutdown, svMap for one map.
#pragma once

#include "server/client_record.h"
#include "server/server_cvars.h"

#include <algorithm>
#include <utility>

constexpr int MAX_CHALLENGES = 1024;
constexpr int MAX_ENTITY_CLUSTERS = 16;
constexpr int NO_AREA = -1;
constexpr int32_t SNAPSHOT_INDEX_LIMIT = 0x7FFFFFFE; // for the running index into the snapshot entity ring

// Proves that whoever connects can receive at the address that it sends from.
struct challengeSlot_t {
    netAddress_t address;
    int32_t challenge;
    int32_t time;     // when the slot was filled
    int32_t pingTime; // when the challenge last went out
    bool connected;
};

struct serverStatic_t {
    bool initialized;
    int32_t time;           // moved only by game frames; runs on across maps
    int32_t spawnToggleBit; // tells the clients that the world was rebuilt

    // In the zone. A module can change sv_maxclients under it, so this size is the one that counts.
    std::span<serverClient_t> clients;

    // The entities of every client's recent snapshots, at running indexes taken modulo the size. On the hunk.
    netEntityState_t* snapshotEntityRing;
    int32_t numSnapshotEntities;
    int32_t nextSnapshotEntities;

    int32_t nextHeartbeatTime;
    challengeSlot_t challenges[MAX_CHALLENGES];
};

enum serverRunState_t { SVST_IDLE, SVST_LOADING, SVST_RUNNING };

struct worldSectorNode_t;

// The server's own half of an entity.
struct serverEntity_t {
    worldSectorNode_t* sector; // null unless linked
    int area, area2;
    int clusterCount;
    int lastCluster; // when it touches more clusters than are recorded, or else 0
    int clusters[MAX_ENTITY_CLUSTERS];
    netEntityState_t baseline; // what it is coded against for a client that has not seen it
};

struct serverMap_t {
    serverRunState_t state;
    bool restartInProgress;
    int32_t serverId;           // new at each spawn and each restart; clients echo it in every message
    int32_t preRestartServerId; // that of the spawn
    int32_t checksumFeed;
    int32_t feedServerId;
    int32_t frameResidual; // milliseconds that no game frame has used yet
    int32_t restartAt;     // of a delayed map_restart, or 0

    char* configStrings[MAX_CONFIGSTRINGS]; // in the zone; null for an empty one
    serverEntity_t entities[MAX_ENTITIES];
    const char* entityTextCursor;

    // The module's two arrays, in its memory; empty until it declares them. Each has a record for every client slot,
    // so the entities may be more than gameEntityCount.
    uint8_t* gameEntities;
    int32_t gameEntitySize, gameEntityCount, addressableEntities;
    uint8_t* gameClients;
    int32_t gameClientSize;
};

inline serverStatic_t svs;
inline serverMap_t svMap;

inline int SV_SlotCount()
{
    return static_cast<int>(svs.clients.size());
}

inline int SV_SlotOf(const serverClient_t& client)
{
    return static_cast<int>(&client - svs.clients.data());
}

// Null for a number that names no slot.
inline serverClient_t* SV_ClientForNum(int slot)
{
    return static_cast<size_t>(slot) < svs.clients.size() ? &svs.clients[static_cast<size_t>(slot)] : nullptr;
}

inline netEntityState_t& SV_SnapshotEntity(int32_t runningIndex)
{
    return svs.snapshotEntityRing[runningIndex % svs.numSnapshotEntities];
}
