// The server's module: players walk about a map and collect gems.
#pragma once

#include "sample/common/rules.h"
#include "sample/common/text.h"
#include "server/game_entity.h"

// The first entities are the players', one for each slot.
constexpr int MAX_LEVEL_ENTITIES = MAX_CLIENTS + 64;
constexpr int EVERYONE = -1;

struct entity_t : sharedGameEntity_t {
    vec3f_t home;   // where the map put it
    int returnTime; // of a gem that was taken
};

struct player_t {
    netPlayerState_t state; // the server reads this
    bool isConnected, isBot;
    bool isBack; // from before the map restarted in place, so not announced again
    text_t name;
};

struct level_t {
    int time;
    bool isRestart; // the map restarted in place, and everyone enters again in one frame
    entity_t entities[MAX_LEVEL_ENTITIES];
    int entityCount;
    player_t players[MAX_CLIENTS];
};

extern level_t level;

struct spawnPoint_t {
    vec3f_t origin;
    float yaw;
};

// level.cpp
void startLevel(int time, bool isRestart);
void runLevel(int time);
spawnPoint_t spawnPointFor(int slot);
void placeEntity(entity_t& entity, const vec3f_t& origin);
void collectGems(int slot);

// players.cpp
void connectPlayer(int slot, bool isFirstTime, bool isBot);
void readPlayerName(int slot);
void spawnPlayer(int slot);
void disconnectPlayer(int slot);
void runPlayerInput(int slot);
void runPlayerCommand(int slot);
void printPositions();

// bots.cpp. The bot library keeps its map over a restart.
void startBots(bool isRestart);
void stopBots(bool isRestart);
void addBot(const char* name);
void attachBot(int slot);
void detachBot(int slot);
void runBots(int time);
