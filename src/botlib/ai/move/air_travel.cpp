// Travel through the air, with no weapon's help: onto barriers, over gaps, off ledges and from jump pads.
#include "botlib/aas/physics.h"
#include "botlib/ai/move/travel.h"

bot_moveoutcome_t BotGoBarrierJump(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    constexpr float JUMP_DISTANCE = 9;

    const auto [direction, distance] = BotLevelHeading(bot, link.start);
    bot_moveoutcome_t outcome = {.movedir = direction};
    BotCheckObstacle(bot, direction, CHECK_AHEAD_AND_BELOW, outcome);
    // Within 9 units of the start only the jump is given, with no movement; BotAfterBarrierJump
    // supplies the push forward.
    if (distance < JUMP_DISTANCE)
        BotActionJump(bot.client);
    else
        BotActionMove(bot.client, direction, BotApproachSpeed(distance, 60, 6));
    return outcome;
}

bot_moveoutcome_t BotAfterBarrierJump(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    constexpr float TAKE_OFF_SPEED = 250;
    // Nothing is done while the bot still rises fast: at 270 the outcome is empty, at 240 the bot
    // starts to run toward the link's end.
    return bot.velocity.z < TAKE_OFF_SPEED ? BotTravelChecked(bot, BotRunToward(bot, link.end)) : bot_moveoutcome_t{};
}

// As far back from the edge as the area allows.
static vec3f_t runUpPoint(const bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    constexpr float STRIDE = 10, FULL_RUN_UP = 80;

    const vec3f_t back = AAS_LevelDirection(link.start, AAS_JumpRunUpStart(link));
    float length = 0;
    // Each pass tests the point one stride further back and accepts it only if it lies in the
    // bot's own area. With 35 units of area behind the edge the length stops at 30; if even the
    // first 10 fail, the run-up starts at the edge itself.
    while (length < FULL_RUN_UP &&
           AAS_PointAreaNum(AAS_Raised(link.start, 2) + back * (length + STRIDE)) == bot.reachArea)
        length += STRIDE;
    return link.start + back * length;
}

bot_moveoutcome_t BotGoJump(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    constexpr float RUN_UP_REACHED = 5;
    constexpr float OPPOSITE = -0.8f;
    constexpr float JUMP_DISTANCE = 24, DELAYED_JUMP_DISTANCE = 32;

    const heading_t toEdge = BotLevelHeading(bot, link.start);
    const heading_t toRunUp = BotLevelHeading(bot, runUpPoint(bot, link));
    // Edge and run-up point lie on nearly opposite sides, more than about 143 degrees apart, so
    // the bot is between them and already running. Without this test it would turn back as soon as
    // it was 5 units from the run-up point.
    const bool isOnRunway = Vec3_Dot(toEdge.direction, toRunUp.direction) < OPPOSITE;
    if (!isOnRunway && toRunUp.distance >= RUN_UP_REACHED)
        return BotTravel(bot, {toRunUp.direction, BotApproachSpeed(toRunUp.distance, 80, 5)});

    // Under 24 units the bot jumps, from 24 up to 32 it gives the delayed jump, and further away
    // it just runs.
    if (toEdge.distance < JUMP_DISTANCE)
        BotActionJump(bot.client);
    else if (toEdge.distance < DELAYED_JUMP_DISTANCE)
        BotActionDelayedJump(bot.client);
    // BotAfterJump steers only when this is set. It is set on the whole runway, not just at the
    // jump.
    bot.jumpReach = bot.curReach;
    // Aims past the edge at the landing, so that the run and the jump share one line.
    return BotTravel(bot, BotRunToward(bot, link.end));
}

bot_moveoutcome_t BotAfterJump(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    constexpr float BEHIND = -0.5f, CLOSE = 24;

    const auto [direction, distance] = BotLevelHeading(bot, link.end);
    // The landing lies more than 120 degrees off the link's direction and within 24 units.
    // Steering then stops, so that the bot does not turn round over its landing; from further off
    // it still steers back.
    const bool hasJustPassed =
        Vec3_Dot(AAS_LevelDirection(link.start, link.end), direction) < BEHIND && distance < CLOSE;
    if (bot.jumpReach == 0 || hasJustPassed)
        return {};
    return BotTravel(bot, {direction, BOT_FULL_SPEED});
}

static steering_t approachLedge(const bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    constexpr float EDGE_REACHED = 48;
    constexpr float SHEER_DROP = 20; // from the edge to the landing, on the level
    constexpr float SHEER_DROP_SPEED = 100, MIN_APPROACH_SPEED = 144;

    const bool isSheer = AAS_LevelDistance(link.start, link.end) < SHEER_DROP;
    const auto [direction, distance] = BotLevelHeading(bot, link.start);
    // Until the bot is within 48 units it heads for the edge, and after that for the landing. A
    // sheer drop is approached with a speed that depends on the distance, but not below the
    // minimum added here.
    if (distance >= EDGE_REACHED)
        return {direction, isSheer ? BotApproachSpeed(distance, 64, 4) + MIN_APPROACH_SPEED : BOT_FULL_SPEED};

    float speed = SHEER_DROP_SPEED;
    // Asks for the level speed that carries a fall, with no upward jump, from the edge to the
    // landing. When there is no such speed the bot runs at full speed; a sheer drop skips the
    // question and keeps 100.
    if (!isSheer && !AAS_JumpHorizontalSpeed(0, link.start, link.end, speed))
        speed = BOT_FULL_SPEED;
    return {BotLevelHeading(bot, link.end).direction, speed};
}

bot_moveoutcome_t BotGoLedge(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    bot_moveoutcome_t outcome{};
    BotCheckObstacle(bot, Vec3_Normalized(link.start - bot.origin), CHECK_AHEAD_AND_BELOW, outcome);
    return BotTravelChecked(bot, approachLedge(bot, link), outcome);
}

bot_moveoutcome_t BotAfterLedge(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    constexpr float OVERSHOOT = 16;

    // The whole offset, so that anything on the way down counts as an obstacle.
    bot_moveoutcome_t outcome{};
    BotCheckObstacle(bot, link.end - bot.origin, CHECK_AHEAD_AND_BELOW, outcome);
    const auto [direction, distance] = BotLevelHeading(bot, link.end);
    // Aims 16 units beyond the landing, so a landing 100 units ahead is flown to as if it were 116
    // away. Within 16 units the landing itself is the aim.
    const vec3f_t landing = distance > OVERSHOOT ? link.end + direction * OVERSHOOT : link.end;
    return BotTravel(bot, BotFlyToward(bot, landing, link), outcome);
}

bot_moveoutcome_t BotGoJumpPad(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    // Reaching the start is enough, since the pad does the throwing.
    return BotTravelChecked(bot, BotRunToward(bot, link.start));
}

bot_moveoutcome_t BotAfterJumpPad(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    return BotTravelChecked(bot, BotFlyToward(bot, link.end, link));
}
