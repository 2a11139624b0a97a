// The world as the game sees it: the map and the entities linked into it, with the questions that take in both.
#pragma once

#include "collision/collision.h"
#include "server/game_entity.h"

// The first builds an empty sector tree for the loaded map; the second leaves none.
void SV_ResetWorldSectors();
void SV_ClearWorldSectors();
void SV_PrintSectorCounts();

// Linking works out the entity's absolute bounds, packed solid, areas and clusters. One that touches no leaf of the
// map stays unlinked.
void SV_LinkEntityIntoWorld(sharedGameEntity_t& entity);
void SV_UnlinkEntity(sharedGameEntity_t& entity);

// The bounds as they are for no angles, or else the cube that holds them however they are turned.
bounds_t SV_TurnedBounds(const bounds_t& bounds, const vec3f_t& angles);

// Gives the entity the inline model "*number" and links it.
void SV_SetBrushModel(sharedGameEntity_t& entity, const char* name);

// Opens or closes the portal between the two areas that the entity touches.
void SV_SetEntityPortalState(const sharedGameEntity_t& entity, bool open);

// Lists the linked entities whose absolute bounds touch the box, and returns how many.
int SV_AreaEntities(const bounds_t& box, std::span<int32_t> list);

// A box, or the capsule inside it, on its way from start to end.
struct sweep_t {
    vec3f_t start, end;
    bounds_t box;
    int32_t contentMask;
    bool capsule;
};

// Through the map and every entity but the skipped one, those that it owns and those that share its owner.
// ENTITYNUM_NONE skips nothing.
traceResult_t SV_TraceWorld(const sweep_t& sweep, int skipNumber);
traceResult_t SV_ClipToEntity(const sweep_t& sweep, int number);
bool SV_EntityTouchesBox(const bounds_t& box, const sharedGameEntity_t& entity, bool capsule);
int32_t SV_ContentsAtPoint(const vec3f_t& point, int skipNumber);

// Whether b may be seen from a. The second form also looks through closed portals.
bool SV_PointInPVS(const vec3f_t& a, const vec3f_t& b);
bool SV_PointInPVSAnyArea(const vec3f_t& a, const vec3f_t& b);
