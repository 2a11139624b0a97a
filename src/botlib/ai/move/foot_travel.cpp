// Travel that keeps a hold on something: walking, crawling, climbing and swimming.
#include "botlib/aas/map.h"
#include "botlib/aas/sampling.h"
#include "botlib/ai/chance.h"
#include "botlib/ai/move/travel.h"

constexpr float HALF_SPEED = BOT_FULL_SPEED / 2;

bot_moveoutcome_t BotGoWalk(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    constexpr float START_REACHED = 10;
    constexpr float DUCK_DISTANCE = 20;
    constexpr float SPEED_AT_GAP = 40;

    bot_moveoutcome_t outcome{};
    heading_t way = BotLevelHeading(bot, link.start);
    // Done before the heading can switch to the link's end, so the check looks toward its start.
    BotCheckObstacle(bot, way.direction, CHECK_AHEAD_AND_BELOW, outcome);
    // Within 10 units of the start the bot turns to the link's end; otherwise it would circle
    // around the start.
    if (way.distance < START_REACHED)
        way = BotLevelHeading(bot, link.end);
    // The area ahead has no room to stand. The bot ducks only for the last 20 units, so that it
    // keeps its speed until then.
    if (!(AAS_AreaPresenceType(link.areaNum) & PRES_NORMAL) && way.distance < DUCK_DISTANCE)
        BotActionCrouch(bot.client);

    const float gap = BotGapAhead(bot.origin, way.direction, bot.entitynum);
    // The nearer the gap, the slower the bot: a gap value of 30 gives 40 + 60 = 100, and a walking
    // bot halves that to 50. Without a gap it goes at full speed.
    float speed = gap > 0 ? SPEED_AT_GAP + 2 * gap : BOT_FULL_SPEED;
    if (bot.has(MOVEFL_WALK)) {
        BotActionWalk(bot.client);
        speed /= 2;
    }
    return BotTravel(bot, {way.direction, speed}, outcome);
}

bot_moveoutcome_t BotAfterWalkStraight(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    const auto [direction, distance] = BotLevelHeading(bot, link.end);
    return BotTravel(bot, {direction, BotApproachSpeed(distance, 100, 3)});
}

bot_moveoutcome_t BotGoCrouch(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    BotActionCrouch(bot.client);
    // Heads straight for the link's end, without passing its start first.
    return BotTravelChecked(bot, BotRunToward(bot, link.end));
}

// A climber goes where it looks, so it looks steeply.
bot_moveoutcome_t BotGoLadder(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    const vec3f_t direction = Vec3_Normalized(link.end - bot.origin);
    // The sideways movement is set to nothing, so that the forward command alone carries the bot
    // where it looks.
    BotActionMove(bot.client, {}, 0);
    BotActionMoveForward(bot.client);
    // Tripling the height steepens the view but not the reported direction. For (0.6, 0, 0.8) the
    // view rises about 76 degrees instead of 53.
    return {.flags = MOVERES_VIEWSET,
            .movedir = direction,
            .ideal_viewangles = Vec3_ToAngles({direction.x, direction.y, 3 * direction.z})};
}

bot_moveoutcome_t BotGoTeleport(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    constexpr float CLOSE = 30;
    // The bot has already come through, and the link's start now lies behind it, so it must not
    // head there again.
    if (bot.has(MOVEFL_TELEPORTED))
        return {};
    const auto [direction, distance] = BotTravelHeading(bot, link.start);
    // Half speed for the last 30 units.
    return BotTravelChecked(bot, {direction, distance < CLOSE ? HALF_SPEED : BOT_FULL_SPEED},
                            {.flags = BotSwimViewFlag(bot)});
}

static bot_moveoutcome_t lookingAlong(const vec3f_t& direction, int viewFlag)
{
    return {.flags = viewFlag, .movedir = direction, .ideal_viewangles = Vec3_ToAngles(direction)};
}

bot_moveoutcome_t BotGoSwim(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    // Not levelled, so a swimmer also rises or dives toward the link's start.
    const vec3f_t direction = Vec3_Normalized(link.start - bot.origin);
    return BotTravelChecked(bot, {direction, BOT_FULL_SPEED}, lookingAlong(direction, MOVERES_SWIMVIEW));
}

// Anywhere within the amount, either way. A swimmer that fails to get out then tries a little differently.
static float wobble(float amount)
{
    return amount * BotRandomSpread();
}

bot_moveoutcome_t BotGoWaterJump(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    constexpr float AIM_ABOVE = 15, AIM_SPREAD = 40;
    constexpr float RISE_DISTANCE = 40;

    BotActionMoveForward(bot.client);
    // The bot swims forward from any distance but pushes up only within 40 units of the link's
    // end, measured on the level.
    if (AAS_LevelDistance(link.end, bot.origin) < RISE_DISTANCE)
        BotActionMoveUp(bot.client);
    // The aim is raised by between -25 and 55 units, chosen anew at each call.
    const vec3f_t aim = AAS_Raised(link.end - bot.origin, AIM_ABOVE + wobble(AIM_SPREAD));
    return lookingAlong(Vec3_Normalized(aim), MOVERES_VIEWSET);
}

// For a bot that bobs at the surface without the game having thrown it out.
bot_moveoutcome_t BotAfterWaterJump(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    constexpr float BELOW_FEET = 32;
    constexpr float AIM_ABOVE = 70, AIM_SPREAD = 10;

    // Nothing is left to do once the game is throwing the bot out, or when there is no liquid 32
    // units below its origin.
    if (bot.has(MOVEFL_WATERJUMP) || !(AAS_ContentsAtPoint(AAS_Raised(bot.origin, -BELOW_FEET)) & AAS_MASK_LIQUID))
        return {};
    // Sideways the aim strays by up to 10 units, and its height lies 60 to 80 above the link's
    // end.
    const vec3f_t offset = {wobble(AIM_SPREAD), wobble(AIM_SPREAD), AIM_ABOVE + wobble(AIM_SPREAD)};
    const vec3f_t direction = Vec3_Normalized(link.end - bot.origin + offset);
    return BotTravel(bot, {direction, BOT_FULL_SPEED}, lookingAlong(direction, MOVERES_VIEWSET));
}

bot_moveoutcome_t BotGoInsideGoalArea(const bot_movestatus_t& bot, const vec3f_t& goalOrigin)
{
    constexpr float MIN_SPEED = 10;

    const auto [direction, distance] = BotTravelHeading(bot, goalOrigin);
    const bool swims = bot.has(MOVEFL_SWIMMING);
    bot_moveoutcome_t outcome = swims ? lookingAlong(direction, MOVERES_SWIMVIEW) : bot_moveoutcome_t{};
    // There is no link here to tell the kind of travel, so it follows from whether the bot swims.
    outcome.traveltype = swims ? TT_SWIM : TT_WALK;
    const float speed = BotApproachSpeed(distance, 100, 4);
    // Speeds below 10 become 0, so the bot comes to rest at the goal instead of creeping around
    // it.
    return BotTravelChecked(bot, {direction, speed < MIN_SPEED ? 0 : speed}, outcome);
}
