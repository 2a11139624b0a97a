// Where each bot wants to go: a small stack of goals, the goals that it avoids for a while, and the choice of an item
// by its weight and its travel time. A bad handle is reported and does nothing.
#pragma once

#include "botlib/ai/goal_info.h"
#include "botlib/ai/inventory.h"
#include "botlib/botlib.h"

botError_t BotGoalModuleSetup();
void BotGoalModuleShutdown();

int BotNewGoalState(int client);
void BotDeleteGoalState(int handle);
void BotGoalStateReset(int handle); // the stack and the avoided goals

// It holds seven.
void BotGoalStackPush(int handle, const bot_goalinfo_t& goal);
void BotGoalStackPop(int handle);
void BotGoalStackClear(int handle);
bool BotGoalStackTop(int handle, bot_goalinfo_t& goal);
bool BotGoalStackSecond(int handle, bot_goalinfo_t& goal);
void BotLogGoalStack(int handle);

// By goal number, in seconds. A negative time stands for the item's own, which follows from its respawn time.
void BotAvoidGoalFor(int handle, int number, float seconds);
float BotAvoidGoalRemaining(int handle, int number);
void BotUnavoidGoal(int handle, int number);
void BotClearAvoidGoals(int handle);
void BotLogAvoidGoals(int handle);

// Breeding does nothing unless every state has weights.
botError_t BotGoalWeightsLoad(int handle, const char* fileName);
void BotGoalWeightsFree(int handle);
void BotGoalLogicInterbreed(int parent1, int parent2, int child);
void BotGoalLogicMutate(int handle);
void BotGoalLogicSave(int handle); // only checks the handle

// Both push the item with the most weight for its travel time, and avoid it from then on. A nearby item is less than
// maxTime hundredths of a second away and, unless it was dropped, no further from the long-term goal than the bot is.
bool BotPickLongTermItemGoal(int handle, const vec3f_t& origin, botInventory_t inventory, int travelFlags);
bool BotPickNearbyItemGoal(int handle, const vec3f_t& origin, botInventory_t inventory, int travelFlags,
                           const bot_goalinfo_t* longTermGoal, float maxTime);

// Whether a standing player there touches the goal's box.
bool BotGoalTouched(const vec3f_t& origin, const bot_goalinfo_t& goal);

// Whether the place of an item is in sight, while the item is not there.
bool BotGoalSeenButHidden(int viewer, const vec3f_t& eye, const vec3f_t* unusedAngles, const bot_goalinfo_t& goal);
