// Travel that takes a weapon: jumping on the blast of a shot at the floor, and the grappling hook.
#include "botlib/aas/entities.h"
#include "botlib/aas/map.h"
#include "botlib/aas/routes.h"
#include "botlib/aas/sampling.h"
#include "botlib/aas/world.h"
#include "botlib/ai/move/settings.h"
#include "botlib/ai/move/travel.h"
#include "core/text.h"

constexpr float START_REACHED = 5;

// -180 to 180.
static float BotAngleDelta(float a, float b)
{
    // Gives the shorter way round: 170 against -170 differs by 340, which comes out as -20.
    return std::remainder(a - b, 360.0f);
}

static bool isAiming(const bot_movestatus_t& bot, const vec3f_t& angles, float tolerance)
{
    return std::abs(BotAngleDelta(angles[PITCH], bot.viewangles[PITCH])) < tolerance &&
           std::abs(BotAngleDelta(angles[YAW], bot.viewangles[YAW])) < tolerance;
}

static vec3f_t lookingDown(const vec3f_t& direction)
{
    return {90, Vec3_ToAngles(direction)[YAW], 0};
}

// Until the bot is within 5 units of the start and looks down along its heading, this only walks
// up to it, at speed 400 from 80 units out and 100 at 20. Then run, jump and shot are pressed in
// one frame, and jumpReach marks the jump as begun for BotAfterWeaponJump.
static bot_moveoutcome_t goWeaponJump(bot_movestatus_t& bot, const aas_reachlink_t& link, int weapon)
{
    constexpr float AIM_TOLERANCE = 5;

    const heading_t toStart = BotLevelHeading(bot, link.start);
    steering_t move = {toStart.direction, BotApproachSpeed(toStart.distance, 80, 5)};
    if (toStart.distance < START_REACHED && isAiming(bot, lookingDown(toStart.direction), AIM_TOLERANCE)) {
        move = BotRunToward(bot, link.end);
        BotActionJump(bot.client);
        BotActionAttack(bot.client);
        bot.jumpReach = bot.curReach;
    }

    // Worked out from the final direction, so in the frame of the shot the view already turns
    // toward the end of the link.
    const vec3f_t view = lookingDown(move.direction);
    BotActionView(bot.client, view);
    BotActionSelectWeapon(bot.client, weapon);
    return BotTravel(bot, move,
                     {.flags = MOVERES_VIEWDONE | MOVERES_WEAPON, .weapon = weapon, .ideal_viewangles = view});
}

bot_moveoutcome_t BotGoRocketJump(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    return goWeaponJump(bot, link, moveSettings.rocketWeapon.integer());
}

bot_moveoutcome_t BotGoBfgJump(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    return goWeaponJump(bot, link, moveSettings.bfgWeapon.integer());
}

bot_moveoutcome_t BotAfterWeaponJump(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    // Zero means that the bot left the ground without the shot; it then presses nothing.
    return bot.jumpReach != 0 ? BotTravel(bot, BotFlyToward(bot, link.end, link)) : bot_moveoutcome_t{};
}

static bool isGrappleOffhand()
{
    return moveSettings.offhandGrapple.value() != 0;
}

// Each text is copied, since the game module may set its variable while it runs the command.
void BotSendGrappleCommands(int client, grappleCommands_t commands)
{
    using command_t = fixedText_t<MAX_STRING_CHARS>;
    if (commands.release)
        BotActionCommand(client, command_t(moveSettings.grappleOff.text()).c_str());
    if (commands.fire)
        BotActionCommand(client, command_t(moveSettings.grappleOn.text()).c_str());
}

// A grapple in the hand lets go by itself, as soon as nothing presses the fire button.
static void letGo(bot_movestatus_t& bot)
{
    bot.grappleCommands.release = isGrappleOffhand();
    bot.moveFlags &= ~MOVEFL_GRAPPLEACTIVE;
}

void BotReleaseGrapple(bot_movestatus_t& bot)
{
    // The seen time counts too, because takeAim sets it before anything is fired. Zeroing it below
    // keeps the release from being repeated on every later step.
    const bool wasGrappling = bot.has(MOVEFL_GRAPPLEACTIVE) || bot.grappleSeenTime != 0;
    if (wasGrappling && AAS_CopyReachabilityLink(bot.curReach).type() != TT_GRAPPLEHOOK) {
        letGo(bot);
        bot.grappleSeenTime = 0;
    }
}

namespace {
enum hookState_t { HOOK_GONE, HOOK_FLYING, HOOK_PULLING };
}

// The library cannot tell whose hook it sees, so anyone's counts as flying.
static hookState_t BotGrappleHookState(const bot_movestatus_t& bot)
{
    if (bot.has(MOVEFL_GRAPPLEPULL))
        return HOOK_PULLING;
    for (int entity = AAS_NextEntity(0); entity; entity = AAS_NextEntity(entity)) {
        if (AAS_EntityType(entity) == moveSettings.missileType.integer() &&
            AAS_EntityInfo(entity).weapon == moveSettings.grappleWeapon.integer())
            return HOOK_FLYING;
    }
    return HOOK_GONE;
}

// Close to the end the bot lets go as soon as it stops; further off it is patient for a moment.
static bool isWorthHolding(bot_movestatus_t& bot, float distance)
{
    constexpr float END_REACHED = 48;
    constexpr float MIN_FINAL_PROGRESS = 1, MIN_PROGRESS = 2;
    constexpr float PATIENCE = 0.4f; // seconds

    const hookState_t hook = BotGrappleHookState(bot);
    // Near the end a hook is held only while the bot gains at least 1 unit a step: from 42 to 40
    // holds, from 40.5 to 40 does not, and no patience applies.
    if (hook != HOOK_GONE && distance < END_REACHED)
        return bot.grapplePrevDist - distance >= MIN_FINAL_PROGRESS;
    // A flying hook refreshes the time, a pulling one only if it brought the bot 2 units closer
    // since the last step. Without either, the hook is dropped once more than 0.4 seconds have
    // passed.
    if (hook == HOOK_FLYING || (hook == HOOK_PULLING && distance <= bot.grapplePrevDist - MIN_PROGRESS))
        bot.grappleSeenTime = AAS_FrameTime();
    return bot.grappleSeenTime >= AAS_FrameTime() - PATIENCE;
}

static void holdOn(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    const float distance = AAS_LevelDistance(link.end, bot.origin);
    if (!isWorthHolding(bot, distance)) {
        letGo(bot);
        // Either of these makes keepsLink refuse the link in the next supported step, and
        // chooseLink then clears the flag. Until then the flag has BotGoGrapple do no more than
        // let go.
        bot.moveFlags |= MOVEFL_GRAPPLERESET;
        bot.reachDeadline = 0;
        return;
    }
    if (!isGrappleOffhand())
        BotActionAttack(bot.client);
    bot.grapplePrevDist = distance;
}

static bool hookWouldHit(const bot_movestatus_t& bot, const vec3f_t& eye, const vec3f_t& target)
{
    // A trace that stops up to 16 units away from the target still counts as a hit.
    constexpr float MAX_MISS = 16;
    return Vec3_Distance(AAS_BspTrace(eye, {}, target, bot.entitynum, CONTENTS_SOLID).endPoint, target) <= MAX_MISS;
}

static void fireHook(bot_movestatus_t& bot)
{
    if (isGrappleOffhand())
        bot.grappleCommands.fire = true;
    else
        BotActionAttack(bot.client);
    bot.moveFlags |= MOVEFL_GRAPPLEACTIVE;
    // A distance this large makes the first check in holdOn count as progress.
    bot.grapplePrevDist = 999999;
}

static bot_moveoutcome_t takeAim(bot_movestatus_t& bot, const aas_reachlink_t& link, bot_moveoutcome_t outcome)
{
    constexpr float AIM_TOLERANCE = 2;
    constexpr float BRAKING_DISTANCE = 70;

    const vec3f_t eye = bot.origin + bot.viewoffset;
    // Set on every aiming step, so the patience in isWorthHolding runs from the moment of the
    // shot.
    bot.grappleSeenTime = AAS_FrameTime();
    outcome.ideal_viewangles = Vec3_ToAngles(link.end - eye);
    outcome.flags |= MOVERES_VIEWSET;

    const auto [direction, distance] = BotTravelHeading(bot, link.start);
    // Moves up while the bot is too far from the start or off target; within 70 units the speed is
    // four times the distance, so 35 units give 140. Once in place it fires only if the hook would
    // reach the end, and otherwise reports failure.
    if (distance >= START_REACHED || !isAiming(bot, outcome.ideal_viewangles, AIM_TOLERANCE)) {
        outcome =
            BotTravelChecked(bot, {direction, distance < BRAKING_DISTANCE ? 4 * distance : BOT_FULL_SPEED}, outcome);
    } else if (hookWouldHit(bot, eye, link.end)) {
        fireHook(bot);
    } else {
        outcome.failure = true;
        return outcome;
    }

    // A bot that has strayed from the area where the link was chosen loses its time for it, so the
    // next supported step picks again. Area 0 tells nothing and is ignored.
    if (const int area = AAS_PointAreaNum(bot.origin); area != 0 && area != bot.reachArea)
        bot.reachDeadline = 0;
    return outcome;
}

bot_moveoutcome_t BotGoGrapple(bot_movestatus_t& bot, const aas_reachlink_t& link)
{
    if (bot.has(MOVEFL_GRAPPLERESET)) {
        letGo(bot);
        return {};
    }

    bot_moveoutcome_t outcome{};
    if (!isGrappleOffhand())
        outcome = {.flags = MOVERES_WEAPON, .weapon = moveSettings.grappleWeapon.integer()};
    if (!bot.has(MOVEFL_GRAPPLEACTIVE))
        return takeAim(bot, link, outcome);
    holdOn(bot, link);
    return outcome;
}
