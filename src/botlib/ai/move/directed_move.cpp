// Moving along a direction that the game module chose, as in a fight, unless that is unsafe or pointless.
#include "botlib/aas/physics.h"
#include "botlib/aas/prediction.h"
#include "botlib/ai/actions.h"
#include "botlib/ai/move/probes.h"
#include "botlib/ai/movement.h"

static aas_moverequest_t describeMove(const bot_movestatus_t& bot, const vec3f_t& command, int moveKind)
{
    constexpr int WALK_FRAMES = 2, MAX_FLIGHT_FRAMES = 30;
    const bool jumps = moveKind & MOVEKIND_JUMP;
    // A jump is commanded for one frame, as an upward part of the command, and then followed for
    // up to 30 frames until it lands. A step is followed for just 2. The presence type is left for
    // the caller to fill in.
    return {.entity = bot.entitynum,
            .origin = AAS_Raised(bot.origin, 0.5f),
            .onGround = true,
            .velocity = bot.velocity,
            .command = AAS_Raised(command, jumps ? BOT_FULL_SPEED : 0),
            .commandFrames = jumps ? 1 : WALK_FRAMES,
            .maxFrames = jumps ? MAX_FLIGHT_FRAMES : WALK_FRAMES,
            .stopEvents = MSTOP_HAZARDS | (jumps ? MSTOP_HITGROUND : 0)};
}

static bool landsBeforeAGap(const bot_movestatus_t& bot, const aas_moveforecast_t& forecast, const vec3f_t& direction)
{
    // Looks both along the way the bot will be sliding when it lands and along the way it wants to
    // go, because momentum can make the two differ.
    return (forecast.stopEvent & MSTOP_HITGROUND) &&
           (BotGapAhead(forecast.endPos, Vec3_Normalized(AAS_Level(forecast.velocity)), bot.entitynum) > 0 ||
            BotGapAhead(forecast.endPos, direction, bot.entitynum) > 0);
}

static bool isWorthMoving(const bot_movestatus_t& bot, const vec3f_t& direction, float speed, int moveKind,
                          int presenceType)
{
    aas_moverequest_t request = describeMove(bot, direction * speed, moveKind);
    request.presenceType = presenceType;
    aas_moveforecast_t forecast;
    if (!AAS_ClientMovementForecast(forecast, request))
        return false;

    // A jump that used up all its frames has found no ground to land on, so it is refused.
    const bool neverLands = (moveKind & MOVEKIND_JUMP) && forecast.frames >= request.maxFrames;
    if (neverLands || (forecast.stopEvent & MSTOP_HARM) || landsBeforeAGap(bot, forecast, direction))
        return false;
    // The forecast must cover at least half of what the speed promises for one think. At speed 400
    // and 0.1 seconds that is 20 units, so pushing against a wall is refused.
    return AAS_LevelDistance(forecast.endPos, bot.origin) >= bot.thinkSeconds * speed * 0.5f;
}

static bool stepOnGround(bot_movestatus_t& bot, const vec3f_t& direction, float speed, int moveKind)
{
    // A barrier jump goes first, and when it succeeds nothing else is commanded.
    if (BotTryBarrierJump(bot, direction, speed))
        return true;
    // Left set, the flag would make BotStepInDirection push the bot forward during some later
    // flight.
    bot.moveFlags &= ~MOVEFL_BARRIERJUMP;

    // The posture is the one asked for, even when a gap turns the step into a jump.
    const bool onlyCrouches = (moveKind & (MOVEKIND_CROUCH | MOVEKIND_JUMP)) == MOVEKIND_CROUCH;
    const vec3f_t level = Vec3_Normalized(AAS_Level(direction));
    // The jump over a gap is only a proposal; the forecast below still has to find it worthwhile.
    if (!(moveKind & MOVEKIND_JUMP) && BotGapAhead(bot.origin, level, bot.entitynum) > 0)
        moveKind |= MOVEKIND_JUMP;
    // Comes before the actions below, so a refused move sends none of them and the caller can try
    // another direction.
    if (!isWorthMoving(bot, level, speed, moveKind, onlyCrouches ? PRES_CROUCH : PRES_NORMAL))
        return false;

    if (moveKind & MOVEKIND_JUMP)
        BotActionJump(bot.client);
    if (moveKind & MOVEKIND_CROUCH)
        BotActionCrouch(bot.client);
    BotActionMove(bot.client, level, speed);
    return true;
}

static bool BotStepInDirection(bot_movestatus_t& bot, const vec3f_t& direction, float speed, int moveKind)
{
    constexpr float APEX_RISE_SPEED = 50;

    // The flag is only added here; one that was already set stays, whatever this test says.
    if (AAS_StandsOnGround(bot.origin, bot.presencetype, bot.entitynum))
        bot.moveFlags |= MOVEFL_ONGROUND;
    if (bot.has(MOVEFL_ONGROUND))
        return stepOnGround(bot, direction, speed, moveKind);
    // After a barrier jump the bot is pushed forward once its rise has slowed to less than 50. In
    // other flights no command is given.
    if (bot.has(MOVEFL_BARRIERJUMP) && bot.velocity.z < APEX_RISE_SPEED)
        BotActionMove(bot.client, direction, speed);
    // True in the air as well, since a bot in flight has not been refused its move.
    return true;
}

static bool BotSwimAlong(const bot_movestatus_t& bot, const vec3f_t& direction, float speed)
{
    // The vertical part of the direction is kept, unlike on the ground, and no forecast is made.
    BotActionMove(bot.client, Vec3_Normalized(direction), speed);
    return true;
}

bool BotMoveAlongDirection(int handle, const vec3f_t& direction, float speed, int moveKind)
{
    bot_movestatus_t* bot = BotMoveStatusOf(handle);
    if (!bot)
        return false;
    // Liquid is tested first, so a swimmer never reaches the checks for ground and gaps.
    return AAS_OriginInLiquid(bot->origin) ? BotSwimAlong(*bot, direction, speed)
                                           : BotStepInDirection(*bot, direction, speed, moveKind);
}
