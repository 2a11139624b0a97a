// The move step: finds out where the bot is, keeps or replaces the link that it follows, and hands that to its handler.
#include "botlib/aas/area_properties.h"
#include "botlib/aas/entities.h"
#include "botlib/aas/physics.h"
#include "botlib/aas/routes.h"
#include "botlib/ai/ground_area.h"
#include "botlib/ai/move/link_choice.h"
#include "botlib/ai/move/movers.h"
#include "botlib/ai/move/travel.h"
#include "botlib/ai/movement.h"
#include "botlib/services.h"

namespace {
struct travelKind_t {
    int type;
    travelHandler_t* supported;
    travelHandler_t* airborne; // none when there is nothing to do
    float timeLimit;           // seconds
};

// Passed by reference through the helpers of one step. Writes to the bot outlast the step; the
// goal is a copy, and the outcome starts zeroed and is returned at the end.
struct moveStep_t {
    bot_movestatus_t& bot;
    bot_goalinfo_t goal;
    int travelFlags;
    bot_moveoutcome_t outcome;
};
} // namespace

// Rows are found by type, so their order is free. Each needs a supported handler, which
// followRoute calls unchecked, while fly tests the airborne one. The limit covers the whole link:
// a walk link chosen at 100 seconds is no longer kept after 105.
constexpr travelKind_t TRAVEL_KINDS[] = {
    {TT_WALK, BotGoWalk, BotGoWalk, 5},
    {TT_CROUCH, BotGoCrouch, nullptr, 5},
    {TT_BARRIERJUMP, BotGoBarrierJump, BotAfterBarrierJump, 5},
    {TT_JUMP, BotGoJump, BotAfterJump, 5},
    {TT_LADDER, BotGoLadder, BotGoLadder, 6},
    {TT_WALKOFFLEDGE, BotGoLedge, BotAfterLedge, 5},
    {TT_SWIM, BotGoSwim, BotGoSwim, 5},
    {TT_WATERJUMP, BotGoWaterJump, BotAfterWaterJump, 5},
    {TT_TELEPORT, BotGoTeleport, nullptr, 5},
    {TT_ELEVATOR, BotGoElevator, BotAfterElevator, 10},
    {TT_ROCKETJUMP, BotGoRocketJump, BotAfterWeaponJump, 6},
    {TT_BFGJUMP, BotGoBfgJump, BotAfterWeaponJump, 6},
    {TT_GRAPPLEHOOK, BotGoGrapple, BotGoGrapple, 8},
    {TT_JUMPPAD, BotGoJumpPad, BotAfterJumpPad, 10},
    {TT_FUNCBOB, BotGoBobbing, BotAfterBobbing, 10},
};

// Every travel type that a link can be made of has its row above. A navigation file from elsewhere may still hold
// another number: such a link is given no handler and reported, and the bot passes it over.
static const travelKind_t* travelKindOf(const aas_reachlink_t& link, botPrintLevel_t level, const char* prefix = "")
{
    const travelKind_t* kind = std::ranges::find(TRAVEL_KINDS, link.type(), &travelKind_t::type);
    if (kind != std::end(TRAVEL_KINDS))
        return kind;
    BotLibPrint(level, "%stravel type %d is unknown\n", prefix, link.type());
    return nullptr;
}

static float BotReachTimeLimit(const aas_reachlink_t& link)
{
    const travelKind_t* kind = travelKindOf(link, BOTPRINT_ERROR);
    return kind ? kind->timeLimit : 8;
}

static void beginLink(bot_movestatus_t& bot, int link)
{
    bot.curReach = link;
    if (link != 0)
        bot.reachDeadline = AAS_FrameTime() + BotReachTimeLimit(AAS_CopyReachabilityLink(link));
}

static linkQuery_t queryFrom(const moveStep_t& step, const vec3f_t& origin, int area)
{
    const bot_movestatus_t& bot = step.bot;
    return {.origin = origin,
            .area = area,
            .goalArea = step.goal.areanum,
            .prevArea = bot.prevArea,
            .prevGoalArea = bot.prevGoalArea,
            .routeFlags = step.travelFlags,
            .linkFlags = step.travelFlags,
            .avoided = bot.avoided,
            .avoidSpots = {bot.avoidSpots, bot.avoidSpotCount}};
}

// A bot that finds itself on a mover rides it, wherever it meant to go.
static bool takeRide(moveStep_t& step, int model, int travelType, int outcomeFlag, const char* className)
{
    const aas_reachlink_t current = AAS_CopyReachabilityLink(step.bot.curReach);
    // A link that already belongs to this mover is left alone. Beginning it anew each step would
    // also renew its deadline, and a stuck ride could not time out.
    if (current.type() != travelType || BotMoverModel(current) != model) {
        const int ride = AAS_NextMoverReachability(0, model);
        if (ride == 0) {
            if (botlibGlobals.botDeveloper)
                BotLibPrint(BOTPRINT_MESSAGE, "client %d: on %s without reachability\n", step.bot.client, className);
            return false;
        }
        beginLink(step.bot, ride);
    }
    step.outcome.flags |= outcomeFlag;
    return true;
}

// False when the bot cannot find its way from the top of this entity.
static bool standOn(moveStep_t& step, int entity)
{
    const int model = AAS_EntityModelindex(entity);
    if (model >= MAX_MOVER_MODELS)
        return true;
    switch (BotMoverType(model)) {
    case MOVERTYPE_PLAT: return takeRide(step, model, TT_ELEVATOR, MOVERES_ONPLAT, "func_plat");
    case MOVERTYPE_BOBBING: return takeRide(step, model, TT_FUNCBOB, MOVERES_ONBOBBING, "func_bobbing");
    case MOVERTYPE_DOOR:
    case MOVERTYPE_STATIC:
        step.bot.area = BotNearbyReachArea(step.bot.origin);
        return AAS_AreaReachability(step.bot.area) != 0;
    default: return false;
    }
}

// False, with the outcome filled, when the bot stands on an obstacle.
static bool findFooting(moveStep_t& step)
{
    bot_movestatus_t& bot = step.bot;
    // Only these two flags are worked out afresh. The ground flag belongs to the module, so the
    // check below may add it, but its failure does not take it away.
    bot.moveFlags &= ~(MOVEFL_SWIMMING | MOVEFL_AGAINSTLADDER);
    if (AAS_StandsOnGround(bot.origin, bot.presencetype, bot.entitynum))
        bot.moveFlags |= MOVEFL_ONGROUND;

    if (bot.has(MOVEFL_ONGROUND)) {
        const std::optional<int> entity = BotEntityBelow(bot.origin, bot.presencetype, bot.entitynum);
        // A mover without a link ends here as well. The assignment replaces the whole outcome, and
        // takeStep returns before any handler runs.
        if (entity && !standOn(step, *entity)) {
            step.outcome = {.blocked = true, .blockentity = *entity, .flags = MOVERES_ONOBSTACLE};
            return false;
        }
    }

    if (AAS_OriginInLiquid(bot.origin))
        bot.moveFlags |= MOVEFL_SWIMMING;
    if (AAS_TouchingLadder(bot.origin))
        bot.moveFlags |= MOVEFL_AGAINSTLADDER;
    return true;
}

// The hook and the rides carry a bot through other areas, and cannot be left halfway for a new goal.
static bool keepsLink(moveStep_t& step)
{
    constexpr float BOBBING_GRACE = 5; // seconds

    bot_movestatus_t& bot = step.bot;
    const aas_reachlink_t link = AAS_CopyReachabilityLink(bot.curReach);
    if (bot.curReach == 0 || !(AAS_TravelTypeFlag(link.travelType) & step.travelFlags))
        return false;

    const bool isRide = link.type() == TT_ELEVATOR || link.type() == TT_FUNCBOB;
    // On a bobbing mover the deadline moves along with the clock, so it cannot pass while the bot
    // rides.
    if (isRide && (step.outcome.flags & MOVERES_ONBOBBING))
        bot.reachDeadline = AAS_FrameTime() + BOBBING_GRACE;
    if (AAS_FrameTime() > bot.reachDeadline)
        return false;
    // A ride ends on arrival in the area that the link leads to; a new goal or other areas on the
    // way do not end it.
    if (isRide)
        return bot.area != link.areaNum;
    if (link.type() == TT_GRAPPLEHOOK)
        return !bot.has(MOVEFL_GRAPPLERESET);
    // Other links hold only while both the goal's area and the bot's are those of the last step:
    // entering the next area is what brings on the next choice.
    return step.goal.areanum == bot.prevGoalArea && bot.area == bot.prevArea;
}

static linkChoice_t chooseLink(moveStep_t& step)
{
    constexpr float AVOID_SECONDS = 6;

    bot_movestatus_t& bot = step.bot;
    const linkChoice_t choice = BotChooseReachToGoal(queryFrom(step, bot.origin, bot.area));
    // These resets belong to the new link. Clearing the grapple reset lets BotGoGrapple aim again,
    // takeAim compares reachArea to notice that the bot has strayed, and jumpReach stays 0 until a
    // jump has really begun.
    bot.moveFlags &= ~MOVEFL_GRAPPLERESET;
    bot.reachArea = bot.area;
    bot.jumpReach = 0;
    beginLink(bot, choice.link);
    // Added after the choice, so it does not count against the link just taken, only against later
    // choices in the next 6 seconds.
    if (choice.link != 0)
        BotAvoidReachAdd(bot.avoided, choice.link, AVOID_SECONDS);
    return choice;
}

// A handler's outcome replaces all that the step has noted so far.
static void followRoute(moveStep_t& step)
{
    bot_movestatus_t& bot = step.bot;
    // A kept link skips the choice, by the short circuit. The previous areas are updated only
    // afterwards, because keepsLink and the query read their old values.
    const bool metAvoidSpot = !keepsLink(step) && chooseLink(step).metAvoidSpot;
    bot.prevGoalArea = step.goal.areanum;
    bot.prevArea = bot.area;

    if (bot.curReach != 0) {
        const aas_reachlink_t link = AAS_CopyReachabilityLink(bot.curReach);
        if (const travelKind_t* kind = travelKindOf(link, BOTPRINT_FATAL))
            step.outcome = kind->supported(bot, link);
        // Written after the handler, whose fresh outcome would otherwise wipe it out.
        step.outcome.traveltype = link.type();
    } else {
        step.outcome.failure = true;
    }
    if (metAvoidSpot)
        step.outcome.flags |= MOVERES_AVOIDSPOT;
}

static int jumpPadLinkOf(const moveStep_t& step, const vec3f_t& origin, int area)
{
    linkQuery_t query = queryFrom(step, origin, area);
    // The route may still use all the bot's travel types, but the link itself must be a jump pad.
    // If none suits the goal, the area's first pad link is taken, and 0 means there is none.
    query.linkFlags = TRAVFL_JUMPPAD;
    if (const int chosen = BotChooseReachToGoal(query).link)
        return chosen;

    int link = AAS_NextAreaReachability(area, 0);
    while (link != 0 && AAS_CopyReachabilityLink(link).type() != TT_JUMPPAD)
        link = AAS_NextAreaReachability(area, link);
    return link;
}

// A pad throws a bot between two steps, so the bot only notices by looking back along its flight.
static void noticeJumpPad(moveStep_t& step)
{
    bot_movestatus_t& bot = step.bot;
    // Two think intervals back: at 0.1 seconds and 800 units a second upward, that is 160 units
    // below the bot.
    const vec3f_t behind = bot.origin - bot.velocity * (2 * bot.thinkSeconds);
    int32_t areas[16];
    bool sawPad = false;
    for (int i = AAS_TraceAreas(bot.origin, behind, areas) - 1; i >= 0; i--) {
        if (!AAS_AreaHasJumpPad(areas[i]))
            continue;
        sawPad = true;
        if (const int link = jumpPadLinkOf(step, behind, areas[i])) {
            bot.curReach = link;
            // With prevArea set to the pad's area, a landing anywhere else makes keepsLink refuse
            // the link, and a new one is chosen.
            bot.prevArea = areas[i];
            return;
        }
    }
    if (sawPad && bot.curReach == 0 && botlibGlobals.botDeveloper)
        BotLibPrint(BOTPRINT_MESSAGE, "client %d didn't find jumppad reachability\n", bot.client);
}

static void fly(moveStep_t& step)
{
    noticeJumpPad(step);
    if (step.bot.curReach == 0)
        return;
    const aas_reachlink_t link = AAS_CopyReachabilityLink(step.bot.curReach);
    step.outcome.traveltype = link.type();
    if (const travelKind_t* kind = travelKindOf(link, BOTPRINT_FATAL, "(last) "); kind && kind->airborne)
        step.outcome = kind->airborne(step.bot, link);
}

static void finishInGoalArea(moveStep_t& step)
{
    bot_movestatus_t& bot = step.bot;
    step.outcome = BotGoInsideGoalArea(bot, step.goal.origin);
    // With no link left, the next step outside the goal area must choose anew. The previous origin
    // is stored here too, because takeStep returns before its own update.
    bot.curReach = 0;
    bot.prevArea = 0;
    bot.prevGoalArea = step.goal.areanum;
    bot.prevOrigin = bot.origin;
}

static bot_moveoutcome_t takeStep(moveStep_t step)
{
    constexpr float BLOCKED_HASTE = 10; // how much faster a blocked bot's time for its link runs out

    bot_movestatus_t& bot = step.bot;
    if (!findFooting(step))
        return step.outcome;

    if (bot.has(MOVEFL_ONGROUND | MOVEFL_SWIMMING | MOVEFL_AGAINSTLADDER)) {
        bot.area = BotNearbyReachArea(bot.origin);
        if (bot.area == 0)
            return {.failure = true, .type = MRTYPE_NOAREA, .blocked = true, .flags = step.outcome.flags};
        if (bot.area == step.goal.areanum) {
            finishInGoalArea(step);
            return step.outcome;
        }
        followRoute(step);
    } else {
        fly(step);
    }

    // At 0.1 seconds a step, a blocked step costs 1 second besides the 0.1 that passes, so a limit
    // of 5 seconds is used up after 5 blocked steps.
    if (step.outcome.blocked)
        bot.reachDeadline -= BLOCKED_HASTE * bot.thinkSeconds;
    bot.prevOrigin = bot.origin;
    return step.outcome;
}

void BotMoveTowardGoal(bot_moveoutcome_t* outcome, int handle, const bot_goalinfo_t* goal, int travelFlags)
{
    bot_moveoutcome_t result{};
    bot_movestatus_t* bot = BotMoveStatusOf(handle);
    if (bot) {
        // Judged by the link of the last step, before this one may replace it, and done even when
        // there is no goal.
        BotReleaseGrapple(*bot);
        result = goal ? takeStep({*bot, *goal, travelFlags}) : bot_moveoutcome_t{.failure = true};
    }
    if (outcome)
        *outcome = result;
    // The outcome is stored and the pending commands are cleared before they go out, so nothing of
    // this step is left to do when the module runs them.
    if (bot)
        BotSendGrappleCommands(bot->client, std::exchange(bot->grappleCommands, {}));
}
