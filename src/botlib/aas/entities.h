// The library's copy of the game's entities, which the game module refreshes in every frame. Each is linked into the
// areas from which a standing player could touch it.
#pragma once

#include "botlib/aas/area_links.h"
#include "botlib/botlib.h"

#include <optional>

constexpr int AAS_ENTITY_MOVER = 4; // a type

// Any other solid has no box of its own.
constexpr int AAS_SOLID_BOX = 2;
constexpr int AAS_SOLID_BRUSH = 3;

// Modules see this record.
struct aas_entitydata_t {
    int32_t valid; // updated in this frame
    int32_t type, flags;
    float stamptime;   // of the last update
    float updatedelta; // between the last two
    int32_t number;
    vec3f_t origin, angles;
    vec3f_t formerOrigin; // as the game gave it
    vec3f_t prevorigin;   // before the last update
    vec3f_t mins, maxs;   // about the origin
    int32_t groundEntity, solid;
    int32_t modelindex, modelindex2, frame, event, eventParm, powerups, weapon, legsAnim, torsoAnim;
};
static_assert(sizeof(aas_entitydata_t) == 140 && offsetof(aas_entitydata_t, groundEntity) == 96);

// What a collision test needs of an entity.
struct aas_entitycollision_t {
    vec3f_t origin, angles;
    bounds_t box; // in the world
    int solid;
    int modelNum; // the model index less one
};

void AAS_InitEntities(int maxEntities);
void AAS_FreeEntities();

// The number must be in the table. Without an update the entity is unlinked.
botError_t AAS_UpdateEntity(int entity, const bot_entityupdate_t* update);

// A frame begins with these two, in this order.
void AAS_UnlinkStaleEntities();
void AAS_MarkEntitiesStale();

// Forgets the entities' links without unlinking them, for when the link heap is about to be rebuilt.
void AAS_ClearEntityLinks();

// These report a number outside the table and answer zeros. Those marked also answer zeros until the world is ready.
aas_entitydata_t AAS_EntityInfo(int entity); // when ready; reports that too
int AAS_EntityType(int entity);              // when ready
int AAS_EntityModelNum(int entity);          // when ready
bounds_t AAS_EntitySize(int entity);         // when ready
int AAS_EntityModelindex(int entity);
vec3f_t AAS_EntityOrigin(int entity);
aas_entitycollision_t AAS_EntityCollisionData(int entity);

// The head of the entity's chain of areas; null when it has none or there is no such entity.
const aas_arealink_t* AAS_EntityAreas(int entity);

// The next one updated in this frame; 0 ends the walk.
int AAS_NextEntity(int after);

std::optional<vec3f_t> AAS_MoverOriginOfModel(int modelindex);

// Among those less than 40 units away on x and on y; 0 for none.
int AAS_NearestEntityOfModel(const vec3f_t& point, int modelindex);
