// The game's weapons, and each bot's choice among them by its fuzzy weights. A bad handle is reported and does nothing.
#pragma once

#include "botlib/ai/inventory.h"
#include "botlib/ai/weapon_info.h"
#include "botlib/botlib.h"

botError_t BotWeaponModuleSetup();
void BotWeaponModuleShutdown();

int BotNewWeaponState();
void BotDeleteWeaponState(int handle);
void BotWeaponStateReset(int handle); // there is nothing to reset
botError_t BotWeaponWeightsLoad(int handle, const char* fileName);

// Of equals the lowest number; 0 when none weighs anything.
int BotPickFightWeapon(int handle, botInventory_t inventory);

// Refuses weapon 0.
void BotWeaponInfoOf(int handle, int weapon, weaponinfo_t* info);
