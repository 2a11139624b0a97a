// The map's entity text as keys and values. Its entities are numbered from 1 in the order of the text; these numbers
// have nothing to do with those of the game's entities.
#pragma once

#include "core/vector.h"

#include <optional>
#include <span>
#include <string_view>

// A text with a fault is reported and gives no entities at all.
void AAS_LoadBspData();
void AAS_ReleaseBspData();

// Start from 0; 0 ends the walk.
int AAS_BspEntityAfter(int entity);

// Reports a number that names no entity, as do all look-ups below.
bool AAS_BspEntityInRange(int entity);

// Keys are compared exactly, and of two equal ones the later counts. The text is terminated and lives until the next
// map load.
std::optional<std::string_view> AAS_BspEntityText(int entity, std::string_view key);

// Copies what fits; the buffer is left empty when the key is missing.
bool AAS_BspEntityValue(int entity, std::string_view key, std::span<char> buffer);

// None when the key is missing; a number that the value lacks is 0.
std::optional<vec3f_t> AAS_BspEntityVector(int entity, std::string_view key);
std::optional<float> AAS_BspEntityFloat(int entity, std::string_view key);
std::optional<int32_t> AAS_BspEntityInt(int entity, std::string_view key);
