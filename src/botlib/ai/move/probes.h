// What a moving bot finds out about its surroundings: where things lie, what is in its way, and where it will land.
#pragma once

#include "botlib/aas/directions.h"
#include "botlib/ai/move/state.h"

#include <optional>

struct heading_t {
    vec3f_t direction; // of length 1, or zero
    float distance;
};

inline heading_t BotHeading(vec3f_t offset)
{
    const float distance = Vec3_Normalize(offset);
    return {offset, distance};
}

inline heading_t BotLevelHeading(const bot_movestatus_t& bot, const vec3f_t& point)
{
    return BotHeading(AAS_Level(point - bot.origin));
}

// Level, unless the bot swims.
inline heading_t BotTravelHeading(const bot_movestatus_t& bot, const vec3f_t& point)
{
    return bot.has(MOVEFL_SWIMMING) ? BotHeading(point - bot.origin) : BotLevelHeading(bot, point);
}

// Where the line through a and b meets that through c and d, seen from above, in whole units. None for parallel lines.
std::optional<vec3f_t> LineIntersect2D(const vec3f_t& a, const vec3f_t& b, const vec3f_t& c, const vec3f_t& d);

// The entity that a player stands on; the world is none.
std::optional<int> BotEntityBelow(const vec3f_t& origin, int presenceType, int passEntity);

enum obstacleCheck_t { CHECK_AHEAD, CHECK_AHEAD_AND_BELOW };

// Notes in the outcome an entity within three times the direction, or one that holds the bot above the area's floor.
void BotCheckObstacle(const bot_movestatus_t& bot, const vec3f_t& direction, obstacleCheck_t check,
                      bot_moveoutcome_t& outcome);

// How far away the floor ends, up to 96 units; 0 when it does not, or ends in water. 1 when there is none to begin
// with.
float BotGapAhead(const vec3f_t& origin, const vec3f_t& levelDirection, int passEntity);

// Jumps onto a barrier that lies in the direction, if it is too high to step on and low enough to jump on.
bool BotTryBarrierJump(bot_movestatus_t& bot, const vec3f_t& direction, float speed);

struct steering_t {
    vec3f_t direction;
    float speed;
};

// How to push in the air so as to come down on the point. None when the flight lasts more than five seconds.
std::optional<steering_t> BotAirSteer(const vec3f_t& origin, const vec3f_t& velocity, const vec3f_t& landing);
