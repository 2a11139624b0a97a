// Which boxes touch which areas. One link stands for one box in one area and sits in two chains: the entities of that
// area and the areas of that box. Links come from a fixed heap; when it is empty, a box gets only some of its areas.
#pragma once

#include "core/vector.h"

#include <memory>
#include <span>

// The entity number of a box that is linked only to learn its areas. Only one such box can be linked at a time.
constexpr int AAS_TEMPORARY_BOX = -1;

struct aas_arealink_t {
    int entNum, areaNum;
    aas_arealink_t *nextEnt, *prevEnt;
    aas_arealink_t* nextArea; // this chain is only ever taken apart whole, so it needs no way back
};

void AAS_UnlinkFromAreas(aas_arealink_t* chain);

struct aas_unlinker_t {
    void operator()(aas_arealink_t* chain) const { AAS_UnlinkFromAreas(chain); }
};

// Owns the areas of one box, the one found last first, and unlinks them when it goes. Not to be kept over a map load.
using aas_areachain_t = std::unique_ptr<aas_arealink_t, aas_unlinker_t>;

// For a loaded world. Every link is free afterwards and every area empty.
void AAS_InitLinkHeap();
void AAS_InitAreaEntityLists();

void AAS_FreeLinkHeap();
void AAS_FreeAreaEntityLists();

// The head of the area's chain, which runs through nextEnt.
const aas_arealink_t* AAS_AreaEntities(int area);

aas_areachain_t AAS_LinkEntity(const bounds_t& box, int entity);

// Into every area from which a player of that posture could touch the box.
aas_areachain_t AAS_LinkPresenceBox(const bounds_t& box, int entity, int presenceType);

// As many as fit, in the order of a chain. Returns the count.
int AAS_AreasInBox(const vec3f_t& mins, const vec3f_t& maxs, std::span<int32_t> areas);
