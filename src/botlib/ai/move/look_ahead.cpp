// Walks ahead along the route that the move step would take, without moving the bot.
#include "botlib/aas/map.h"
#include "botlib/aas/routes.h"
#include "botlib/ai/move/link_choice.h"
#include "botlib/ai/move/probes.h"
#include "botlib/ai/movement.h"

#include <utility>

// The choice of links can lead in a circle, which an endless look-ahead would never leave.
constexpr int MAX_VIEW_LINKS = 4096;
constexpr int MAX_VISIBLE_SPOT_LINKS = 20;

namespace {
// The target is the caller's own vector, rewritten with each stretch, so it can have changed even
// when BotRouteViewTarget returns false.
struct viewWalk_t {
    float lookAhead;
    float walked;
    vec3f_t& target;
};
} // namespace

// True when the look-ahead ends on this stretch.
static bool BotExtendViewTarget(viewWalk_t& walk, const vec3f_t& start, const vec3f_t& end)
{
    const auto [direction, length] = BotHeading(end - start);
    // With a look-ahead of 100 and 70 walked, a stretch of 50 ends the view 30 units along it,
    // while one of 20 puts the target at its end and leaves 10 to go.
    const bool endsHere = !(walk.walked + length < walk.lookAhead);
    walk.target = endsHere ? start + direction * (walk.lookAhead - walk.walked) : end;
    walk.walked += length;
    return endsHere;
}

// True when the view ends on the link or on the way to it.
static bool walkLink(viewWalk_t& walk, const vec3f_t& from, const aas_reachlink_t& link)
{
    if (BotExtendViewTarget(walk, from, link.start))
        return true;
    switch (link.type()) {
    // The target stays at the start of the link, where the call above has put it.
    case TT_TELEPORT:
    case TT_ROCKETJUMP:
    case TT_BFGJUMP: return true;
    case TT_JUMPPAD:
    case TT_ELEVATOR:
    case TT_FUNCBOB: return false; // being carried costs no distance
    default: return BotExtendViewTarget(walk, link.start, link.end);
    }
}

// The area just left becomes prevArea, which keeps the next choice from turning straight back
// while the goal area is unchanged.
static void crossLink(linkQuery_t& query, const aas_reachlink_t& link)
{
    query.prevArea = std::exchange(query.area, link.areaNum);
    query.origin = link.end;
}

bool BotRouteViewTarget(int handle, const bot_goalinfo_t* goal, int travelFlags, float lookAhead, vec3f_t* target)
{
    const bot_movestatus_t* bot = BotMoveStatusOf(handle);
    if (!bot || !goal || !target || !(lookAhead > 0))
        return false;

    // Copied before the walk writes to the target, which could be the goal's own origin.
    const vec3f_t goalOrigin = goal->origin;
    viewWalk_t walk = {lookAhead, 0, *target};
    // The area is that of the last step, so crossing the first link makes it the one not to go
    // back to. No avoid spots are passed on.
    linkQuery_t query = {.origin = bot->origin,
                         .area = bot->prevArea,
                         .goalArea = goal->areanum,
                         .prevGoalArea = bot->prevGoalArea,
                         .routeFlags = travelFlags,
                         .linkFlags = travelFlags,
                         .avoided = bot->avoided};
    for (int number = bot->curReach, count = 0; number != 0 && count < MAX_VIEW_LINKS; count++) {
        const aas_reachlink_t link = AAS_CopyReachabilityLink(number);
        if (walkLink(walk, query.origin, link))
            return true;
        if (link.areaNum == query.goalArea) {
            // The result does not matter: the target is either cut off at the look-ahead or is the
            // goal itself.
            BotExtendViewTarget(walk, link.end, goalOrigin);
            return true;
        }
        crossLink(query, link);
        // Without a link this is 0, which ends the loop and makes the look-ahead fail.
        number = BotChooseReachToGoal(query).link;
    }
    return false;
}

static bool BotGoalVisibleFrom(const bot_goalinfo_t& goal, const vec3f_t& point)
{
    return AAS_BspTrace(goal.origin, {}, point, goal.entitynum, AAS_MASK_PLAYER_SOLID).fraction >= 1;
}

bool BotForecastVisibleSpot(const vec3f_t& origin, int area, const bot_goalinfo_t* goal, int travelFlags,
                            vec3f_t* target)
{
    if (!goal || !target || goal->areanum == 0 || goal->areanum == area)
        return false;

    // With the two goal areas equal, even the first choice refuses a link that ends in the area it
    // starts from.
    linkQuery_t query = {.origin = origin,
                         .area = area,
                         .goalArea = goal->areanum,
                         .prevArea = area,
                         .prevGoalArea = goal->areanum,
                         .routeFlags = travelFlags,
                         .linkFlags = travelFlags};
    for (int count = 0; count < MAX_VISIBLE_SPOT_LINKS; count++) {
        const int number = BotChooseReachToGoal(query).link;
        if (number == 0)
            return false;
        const aas_reachlink_t link = AAS_CopyReachabilityLink(number);
        const bool seesFromStart = BotGoalVisibleFrom(*goal, link.start);
        // The start wins when both ends see the goal. The end of a link into the goal area is
        // taken without a trace of its own.
        if (seesFromStart || link.areaNum == query.goalArea || BotGoalVisibleFrom(*goal, link.end)) {
            *target = seesFromStart ? link.start : link.end;
            return true;
        }
        crossLink(query, link);
    }
    return false;
}
