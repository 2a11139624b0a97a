// The map's entities: spawn points, gems, the mirror, and a beacon that circles and hums.
#include "sample/vlgame/game.h"

// Builds the level from the map's entity text in startLevel and animates it in runLevel. Numbers
// below MAX_CLIENTS belong to the player slots, so the map's own entities are added after them.
// collectGems takes a gem by unlinking it, and runLevel links it again at its home once returnTime
// has come. startLevel must run first, since it gives the server the arrays that later calls refer
// to.
constexpr int MAX_SPAWN_POINTS = 16;
constexpr int GEM_MODEL = 1, GEM_RETURN_MSEC = 10000; // botfiles/items.c says the same
constexpr vec3f_t GEM_MAXS = {15, 15, 15};
constexpr float BEACON_ORBIT = 96;
constexpr int BEACON_PERIOD_MSEC = 8000;

static spawnPoint_t spawnPoints[MAX_SPAWN_POINTS];
static int spawnPointCount;

void placeEntity(entity_t& entity, const vec3f_t& origin)
{
    // Sets the origin in the entity's state and the one used for linking together, so that what is
    // shown and what is touched agree.
    entity.state.pos.trBase = entity.link.currentOrigin = origin;
    sysCall(GTRAP_ENTITY_LINK, &entity);
}

static void addEntity(entityKind_t kind, const vec3f_t& origin)
{
    // The error call must not return, or the next line would index past the array.
    if (level.entityCount == MAX_LEVEL_ENTITIES)
        sysCall(GTRAP_FATAL_ERROR, "The map has too many entities");
    entity_t& entity = level.entities[level.entityCount++];
    entity.state.eType = kind;
    entity.home = origin;
    // The box has to be set before placeEntity, because linking derives the absolute bounds from
    // it.
    if (kind == KIND_GEM) {
        entity.state.modelindex = GEM_MODEL;
        entity.link.mins = -GEM_MAXS;
        entity.link.maxs = GEM_MAXS;
    }
    placeEntity(entity, origin);
}

// Reads the keys that follow an opening brace.
static void readEntity()
{
    text_t className;
    spawnPoint_t place = {};
    for (text_t key; key = askText(GTRAP_ENTITY_TOKEN_NEXT), *key && !equal(key, "}");) {
        const text_t value = askText(GTRAP_ENTITY_TOKEN_NEXT);
        const auto number = [cursor = value.chars]() mutable { return static_cast<float>(readNumber(cursor)); };
        // next is a copy of the reader with its own cursor. The braces guarantee evaluation from
        // left to right, so "8 16 24" gives x 8, y 16 and z 24.
        if (auto next = number; equal(key, "origin"))
            place.origin = {next(), next(), next()};
        else if (equal(key, "angle"))
            place.yaw = next();
        else if (equal(key, "classname"))
            className = value;
    }

    // Spawn points beyond the limit match no later branch and are ignored, like unknown class
    // names.
    if (equal(className, "spawn_point") && spawnPointCount < MAX_SPAWN_POINTS)
        spawnPoints[spawnPointCount++] = place;
    else if (equal(className, "gem"))
        addEntity(KIND_GEM, place.origin);
    else if (equal(className, "beacon"))
        addEntity(KIND_BEACON, place.origin);
    else if (equal(className, "mirror"))
        addEntity(KIND_MIRROR, place.origin);
}

void startLevel(int time, bool isRestart)
{
    level.time = time;
    level.isRestart = isRestart;
    level.entityCount = MAX_CLIENTS;
    for (int number = 0; number < MAX_LEVEL_ENTITIES; number++) {
        level.entities[number].state.entityNumber = number;
        // Zero would name the player in slot 0 as the owner.
        level.entities[number].link.ownerNum = ENTITYNUM_NONE;
    }
    sysCall(GTRAP_SET_ENTITY_ARRAYS, level.entities, MAX_LEVEL_ENTITIES, sizeof(entity_t), level.players,
            sizeof(player_t));
    while (equal(askText(GTRAP_ENTITY_TOKEN_NEXT), "{"))
        readEntity();
}

void runLevel(int time)
{
    level.time = time;
    for (entity_t& entity : level.entities) {
        // The place is computed from the time and the home, not from the last position, so errors
        // do not add up over the turns.
        if (entity.state.eType == KIND_BEACON)
            placeEntity(entity, entity.home + axesOf(0, turnAt(time, BEACON_PERIOD_MSEC)).forward * BEACON_ORBIT);
        else if (entity.state.eType == KIND_GEM && !entity.link.linked && time >= entity.returnTime)
            placeEntity(entity, entity.home);
    }
}

spawnPoint_t spawnPointFor(int slot)
{
    // Slots share the points in turn: with 3 points, slot 7 gets point 1. A map without any gives
    // the zeroed first entry, which also avoids dividing by zero.
    return spawnPoints[spawnPointCount ? slot % spawnPointCount : 0];
}

void collectGems(int slot)
{
    // These bounds are as fresh as the last link, so the player must be placed before this is
    // called.
    const entityLink_t& body = level.entities[slot].link;
    int32_t touched[MAX_LEVEL_ENTITIES];
    const int count = sysCall(GTRAP_ENTITIES_IN_BOX, &body.absMin, &body.absMax, touched, MAX_LEVEL_ENTITIES);
    for (int i = 0; i < count; i++) {
        // The box also finds players and other entities. A taken gem is unlinked and no longer
        // found, so it counts once.
        if (entity_t& entity = level.entities[touched[i]]; entity.state.eType == KIND_GEM) {
            sysCall(GTRAP_ENTITY_UNLINK, &entity);
            entity.returnTime = level.time + GEM_RETURN_MSEC;
            level.players[slot].state.PS_STATS[STAT_ITEMS]++;
        }
    }
}
