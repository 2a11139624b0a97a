// The travel handlers: how a bot follows each type of link for one frame. A BotGo handler runs while the bot stands,
// swims or climbs, a BotAfter handler while it is in the air. Each presses the controls and returns a fresh outcome.
#pragma once

#include "botlib/ai/actions.h"
#include "botlib/ai/move/probes.h"

using travelHandler_t = bot_moveoutcome_t(bot_movestatus_t& bot, const aas_reachlink_t& link);

// foot_travel.cpp
travelHandler_t BotGoWalk, BotGoCrouch, BotGoLadder, BotGoTeleport;
travelHandler_t BotAfterWalkStraight; // no type of link has it at present
travelHandler_t BotGoSwim, BotGoWaterJump, BotAfterWaterJump;
bot_moveoutcome_t BotGoInsideGoalArea(const bot_movestatus_t& bot, const vec3f_t& goalOrigin);

// air_travel.cpp
travelHandler_t BotGoBarrierJump, BotAfterBarrierJump, BotGoJump, BotAfterJump, BotGoLedge, BotAfterLedge;
travelHandler_t BotGoJumpPad, BotAfterJumpPad;

// mover_travel.cpp
travelHandler_t BotGoElevator, BotAfterElevator, BotGoBobbing, BotAfterBobbing;

// weapon_travel.cpp
travelHandler_t BotGoRocketJump, BotGoBfgJump, BotAfterWeaponJump, BotGoGrapple;

// Lets go of the hook when the bot no longer follows a grapple link.
void BotReleaseGrapple(bot_movestatus_t& bot);
void BotSendGrappleCommands(int client, grappleCommands_t commands);

// What the handlers are made of.

// Slows down over the last units before a point.
inline float BotApproachSpeed(float distance, float brakingDistance, float speedPerUnit)
{
    return std::min(distance, brakingDistance) * speedPerUnit;
}

inline bot_moveoutcome_t BotTravel(const bot_movestatus_t& bot, const steering_t& move, bot_moveoutcome_t outcome = {})
{
    BotActionMove(bot.client, move.direction, move.speed);
    outcome.movedir = move.direction;
    return outcome;
}

// The same, noting what is in the way.
inline bot_moveoutcome_t BotTravelChecked(const bot_movestatus_t& bot, const steering_t& move,
                                          bot_moveoutcome_t outcome = {})
{
    BotCheckObstacle(bot, move.direction, CHECK_AHEAD_AND_BELOW, outcome);
    return BotTravel(bot, move, outcome);
}

inline steering_t BotRunToward(const bot_movestatus_t& bot, const vec3f_t& point)
{
    return {BotLevelHeading(bot, point).direction, BOT_FULL_SPEED};
}

// Aims the fall at the landing point, or just heads for the end of the link while the ground is far off.
inline steering_t BotFlyToward(const bot_movestatus_t& bot, const vec3f_t& landing, const aas_reachlink_t& link)
{
    return BotAirSteer(bot.origin, bot.velocity, landing).value_or(BotRunToward(bot, link.end));
}

inline int BotSwimViewFlag(const bot_movestatus_t& bot)
{
    return bot.has(MOVEFL_SWIMMING) ? MOVERES_SWIMVIEW : 0;
}
