// What the finders of teleporters, pads and movers read from the map's entity text.
#pragma once

#include "botlib/aas/map_entities.h"

#include <vector>

// In the order of the text.
std::vector<int> AAS_EntitiesOfClass(std::span<const std::string_view> classNames);
std::vector<int> AAS_EntitiesOfClass(std::string_view className);

// The first with this "targetname", and of this class when one is given; 0 for none.
int AAS_EntityNamed(std::string_view name, std::optional<std::string_view> className = std::nullopt);

// Zero when it has none.
vec3f_t AAS_MapEntityOrigin(int entity);

// The fallback stands in for 0 as well.
float AAS_MapEntityNumber(int entity, std::string_view key, float fallback);

// The 7 of "*7"; 0, the world, when there is no such number.
int AAS_MapEntityModel(int entity);

// The same for a mover, which must have a model of its own: 0 comes with a report.
int AAS_MoverModel(int entity, const char* className);

// TT_NOTTEAM1, TT_NOTTEAM2 or 0.
int AAS_EntityTeamTravelBits(int entity);

// Those from which a crouched player could touch it.
std::vector<int> AAS_AreasAtTrigger(const bounds_t& trigger);
