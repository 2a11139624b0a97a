// The items that lie about on the current map: where bots can reach each, and which entity stands for it just now.
#pragma once

#include "botlib/ai/config_files.h"
#include "botlib/ai/goal_info.h"

constexpr int LIFL_NOTFREE = 0x1;
constexpr int LIFL_NOTTEAM = 0x2;
constexpr int LIFL_NOTSINGLE = 0x4;
constexpr int LIFL_NOTBOT = 0x8;
constexpr int LIFL_ROAM = 0x10; // a mere place to go to, which never has an entity

struct bot_levelitem_t {
    int number; // the map's items count from 1; a dropped one is that count plus its entity
    int itemInfo;
    int flags;
    float roamWeight;
    vec3f_t origin;
    int goalArea; // 0 when bots cannot reach it
    vec3f_t goalOrigin;
    int entity;
    float expireTime; // 0 for the map's own

    bool isDropped() const { return expireTime != 0; }
};

// Reads the game type and the item file; false when that fails.
bool BotLoadItemConfig();
void BotFreeLevelItems(); // the configuration too

// Null when none is loaded; there are then no level items either.
const bot_itemconfig_t* BotItemConfig();

// From the map's entity text, with the locations and camp spots.
void BotSetupLevelItems();

// From the game's entities: items are matched with theirs and follow them, and dropped ones come and go.
void BotRefreshEntityItems();

// Gives the item the last resting entity of its model that lies near it.
void BotLinkItemEntity(bot_levelitem_t& item);

// The newest first. Valid until the next setup or refresh.
std::span<const bot_levelitem_t> BotLevelItems();
const bot_levelitem_t* BotLevelItemOfNumber(int number);
const iteminfo_t& BotItemInfoOf(const bot_levelitem_t& item);

// Whether it is there for bots in this type of game.
bool BotItemIsOffered(const bot_levelitem_t& item);

// All but the goal's item info.
void BotAimAtItem(const bot_levelitem_t& item, bot_goalinfo_t& goal);

// The next offered item of that name after the one with the number, or from the start for a negative one. Returns its
// number, or -1.
int BotLevelItemGoalByName(int afterNumber, std::string_view name, bot_goalinfo_t& goal);

// Empty for a number that names no item; untouched without a configuration.
void BotGoalNameOf(int number, std::span<char> buffer);
