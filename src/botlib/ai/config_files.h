// The two files that say which items and weapons the game has. Both are read at start-up and kept on the hunk.
//     iteminfo "ammo_shells" { name "Shells" modelindex 18 respawntime 40 mins {-15, -15, -15} maxs {15, 15, 15} }
//     projectileinfo { name "pellet" damage 10 }
//     weaponinfo { number 3 name "Shotgun" projectile "pellet" }
#pragma once

#include "botlib/ai/weapon_info.h"
#include "botlib/memory.h"
#include "core/vector.h"

#include <optional>

struct iteminfo_t {
    char classname[32]; // of its entities in a map
    char name[80], model[80];
    int32_t modelindex, type, index;
    float respawntime; // seconds
    vec3f_t mins, maxs;
    int32_t number; // its place in the file

    bounds_t box() const { return {mins, maxs}; }
};

using bot_itemconfig_t = botArray_t<iteminfo_t>;

// By weapon number; a slot that the file does not name is not valid.
using bot_weaponconfig_t = botArray_t<weaponinfo_t>;

// None after a message.
std::optional<bot_itemconfig_t> BotReadItemFile(std::string_view fileName);
std::optional<bot_weaponconfig_t> BotReadWeaponFile(std::string_view fileName);
