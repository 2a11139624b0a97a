// Riding lifts and bobbing platforms: wait for it, board it, keep to its middle, and step off at the other end.
#include "botlib/ai/move/movers.h"
#include "botlib/ai/move/settings.h"
#include "botlib/ai/move/travel.h"

constexpr float END_REACHED = 64;
constexpr float MIN_SPEED = 5;
constexpr float HOP_SPEED = 50;       // onto a barrier beside the mover
constexpr float DOCKED_DISTANCE = 16; // of a bobbing mover from an end of its swing

static float carefulSpeed(float distance)
{
    return BotApproachSpeed(distance, 60, 6);
}

// Within the tolerance the bot gets no move at all, and the outcome stays empty.
static bot_moveoutcome_t keepToMiddle(const bot_movestatus_t& bot, const heading_t& toMiddle, float tolerance)
{
    if (toMiddle.distance > tolerance)
        return BotTravel(bot, {toMiddle.direction, BotApproachSpeed(toMiddle.distance, 100, 4)});
    return {};
}

static bot_moveoutcome_t ride(bot_movestatus_t& bot, const aas_reachlink_t& link, bool hasArrived)
{
    constexpr float MIDDLE_TOLERANCE = 10;
    constexpr float HOP_OFF_SPEED = 100;

    if (!hasArrived)
        return keepToMiddle(bot, BotLevelHeading(bot, BotMoverFloorCenter(link)), MIDDLE_TOLERANCE);
    const steering_t off = BotRunToward(bot, link.end);
    // A barrier jump gives its own move command, so the ordinary travel is left out after it.
    if (BotTryBarrierJump(bot, off.direction, HOP_OFF_SPEED))
        return {.movedir = off.direction};
    return BotTravel(bot, off);
}

static bool isNearEnd(const bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    // Height counts too: a bot right below the end of a lift that rises 200 units is not near it.
    return Vec3_Distance(link.end, bot.origin) < END_REACHED;
}

// The ride is over, so the next step chooses a new link.
static bot_moveoutcome_t walkAway(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    const vec3f_t offset = link.end - bot.origin;
    const float speed = carefulSpeed(Vec3_Length(offset));
    const bool hops = !bot.has(MOVEFL_SWIMMING) && BotTryBarrierJump(bot, offset, HOP_SPEED);
    if (!hops && speed > MIN_SPEED)
        BotActionMove(bot.client, offset, speed);
    bot.reachDeadline = 0;
    return {.flags = BotSwimViewFlag(bot), .movedir = offset};
}

// A swimmer only learns the direction.
static bot_moveoutcome_t approach(bot_movestatus_t& bot, const heading_t& way, bool isThere)
{
    bot_moveoutcome_t outcome = {.flags = BotSwimViewFlag(bot), .movedir = way.direction};
    BotCheckObstacle(bot, way.direction, CHECK_AHEAD, outcome);
    // The jump is tried before isThere is looked at, so a bot that has arrived still hops onto a
    // barrier in its way but does not walk.
    if (!bot.has(MOVEFL_SWIMMING) && !BotTryBarrierJump(bot, way.direction, HOP_SPEED) && !isThere)
        BotActionMove(bot.client, way.direction, carefulSpeed(way.distance));
    return outcome;
}

// By way of the start of the link, unless the bot is already there or past it.
static bot_moveoutcome_t board(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    constexpr float START_REACHED = 20;

    const heading_t toStart = BotTravelHeading(bot, link.start);
    const heading_t toMiddle = BotTravelHeading(bot, BotMoverFloorCenter(link));
    // The last test finds a bot between the two: with the start 30 units behind it and the middle
    // 50 ahead, the directions oppose each other, and going to the start would mean turning back.
    const bool goesStraight = toStart.distance < START_REACHED || toMiddle.distance < toStart.distance ||
                              Vec3_Dot(toStart.direction, toMiddle.direction) < 0;
    return approach(bot, goesStraight ? toMiddle : toStart, false);
}

static bot_moveoutcome_t waitAtStart(bot_movestatus_t& bot, const aas_reachlink_t& link, int outcomeType)
{
    const heading_t toStart = BotTravelHeading(bot, link.start);
    // The bot counts as there once its approach speed has dropped to MIN_SPEED, so that it stands
    // still while it waits.
    bot_moveoutcome_t outcome = approach(bot, toStart, carefulSpeed(toStart.distance) <= MIN_SPEED);
    outcome.flags |= MOVERES_WAITING;
    outcome.type = outcomeType;
    return outcome;
}

bot_moveoutcome_t BotGoElevator(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    // Standing on the lift has to be tested before nearness to the end, or a bot could walk off
    // within 64 units of the top while still riding. It steps off at less than a barrier's height
    // from the end: with 32, at 31.9 but not at 32.
    if (BotStandsOnMover(bot.origin, bot.entitynum, link))
        return ride(bot, link, std::trunc(std::abs(link.end.z - bot.origin.z)) < moveSettings.maxBarrier.value());
    if (isNearEnd(bot, link))
        return walkAway(bot, link);
    return BotMoverIsDown(link) ? board(bot, link) : waitAtStart(bot, link, MRTYPE_LIFTWAIT);
}

// Makes for whichever end of the ride is nearer in height.
bot_moveoutcome_t BotAfterElevator(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    constexpr float SPEED = 300;

    const vec3f_t toBottom = BotMoverFloorCenter(link) - bot.origin;
    const vec3f_t toTop = link.end - bot.origin;
    // A bot 40 units above the bottom and 100 below the top makes for the bottom. The top wins a
    // tie.
    BotActionMove(bot.client, Vec3_Normalized(std::abs(toTop.z) > std::abs(toBottom.z) ? toBottom : toTop), SPEED);
    return {};
}

bot_moveoutcome_t BotGoBobbing(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    constexpr float STEP_OFF_DISTANCE = 24;

    const auto [start, end, center] = BotFuncBobStartEnd(link);
    // The bot starts to leave within 24 units of the end of the swing, which is wider than the 16
    // from its start within which boarding counts the mover as docked.
    if (BotStandsOnMover(bot.origin, bot.entitynum, link))
        return ride(bot, link, Vec3_Distance(center, end) < STEP_OFF_DISTANCE);
    if (isNearEnd(bot, link))
        return walkAway(bot, link);
    return Vec3_Distance(center, start) <= DOCKED_DISTANCE ? board(bot, link) : waitAtStart(bot, link, MRTYPE_BOBWAIT);
}

bot_moveoutcome_t BotAfterBobbing(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    constexpr float MIDDLE_TOLERANCE = 5;

    const bobbingRide_t mover = BotFuncBobStartEnd(link);
    // Without an entity both points are zero, so the mover passes for docked and the bot heads for
    // the end of the link.
    if (Vec3_Distance(mover.center, mover.end) >= DOCKED_DISTANCE)
        return keepToMiddle(bot, BotTravelHeading(bot, BotMoverFloorCenter(link)), MIDDLE_TOLERANCE);

    const auto [direction, distance] = BotTravelHeading(bot, link.end);
    if (const float speed = carefulSpeed(distance); speed > MIN_SPEED)
        BotActionMove(bot.client, direction, speed);
    return {.flags = BotSwimViewFlag(bot), .movedir = direction};
}
