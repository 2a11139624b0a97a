// The places that a map's author marked for bots: named locations, and spots to camp at. Both lists run from the
// last in the map to the first.
#pragma once

#include "botlib/ai/goal_info.h"

#include <string_view>

void BotCollectInfoSpots();
void BotDropInfoSpots();

// Both leave the goal's number, flags and item info alone. The first returns the next number, or 0 past the end.
int BotCampSpotGoalByNumber(int number, bot_goalinfo_t& goal);
bool BotMapLocationGoalByName(std::string_view name, bot_goalinfo_t& goal);
