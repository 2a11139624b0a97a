// What the library keeps of one bot's goals.
#pragma once

#include "botlib/ai/level_items.h"
#include "botlib/ai/weights.h"

#include <array>

struct avoidedGoal_t {
    int number;
    float until;
};

struct bot_goalstatus_t {
    static constexpr char KIND[] = "goal state";

    botWeights_t itemWeights;
    int client;
    int lastGoodArea; // the last with links that the bot was in

    std::array<bot_goalinfo_t, 7> goalStack;
    size_t goalCount;

    std::array<avoidedGoal_t, 256> avoidGoals;
};

// Null, with a message, for a bad handle.
bot_goalstatus_t* BotGoalStatusOf(int handle);

// False, with a message, when the stack is full.
bool BotPushGoal(bot_goalstatus_t& state, const bot_goalinfo_t& goal);

// When as many are avoided as can be, a new one is not.
void BotAvoidGoalAdd(bot_goalstatus_t& state, int number, float seconds);
float BotAvoidSecondsLeft(const bot_goalstatus_t& state, int number);

// How long it is not worth coming back for.
float BotRespawnAvoidSeconds(const bot_levelitem_t& item);
