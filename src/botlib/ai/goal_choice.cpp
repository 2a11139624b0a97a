// Choosing an item to go for, and telling when it is reached or gone.
#include "botlib/ai/goals.h"

#include "botlib/aas/area_properties.h"
#include "botlib/aas/entities.h"
#include "botlib/aas/map.h"
#include "botlib/aas/routes.h"
#include "botlib/aas/sampling.h"
#include "botlib/ai/goal_state.h"
#include "botlib/ai/ground_area.h"
#include "botlib/variables.h"

constexpr float SECONDS_PER_TRAVEL_UNIT = 0.01f;
// An item 500 units away takes 5 seconds to reach, and passes with up to 4.5 seconds left to avoid
// it.
constexpr float AVOID_SECONDS_PER_TRAVEL_UNIT = 0.009f; // an item is worth going for when it is back a little early
constexpr float DROPPED_AVOID_SECONDS = 10;
constexpr float UNSEEN_SECONDS = 0.5f;

namespace {

// The arguments of one search, shared by both kinds of pick. A null longTermGoal turns off the
// test for detours.
struct itemSearch_t {
    vec3f_t origin;
    botInventory_t inventory;
    int travelFlags;
    float maxTime;
    const bot_goalinfo_t* longTermGoal;

    int timeFrom(int area, const vec3f_t& point, int goalArea) const
    {
        return AAS_GoalAreaTravelTime(area, &point, goalArea, travelFlags);
    }
};

} // namespace

// 0 for an item that is of no use or is not there.
static float worthOf(const bot_levelitem_t& item, const botWeights_t& weights, botInventory_t inventory)
{
    const int index = weights.indexOf(item.itemInfo);
    const bool isRoamSpot = item.flags & LIFL_ROAM;
    // A roam spot needs no entity, but any other item does. The index must be checked before it is
    // used to evaluate a weight.
    if (!BotItemIsOffered(item) || !item.goalArea || !(item.entity || isRoamSpot) || index == NO_WEIGHT)
        return 0;
    float worth = Weight_EvalRandom(inventory, *weights.set, index);
    if (item.isDropped())
        worth += BotVar_Value("droppedweight");
    return isRoamSpot ? worth * item.roamWeight : worth;
}

static const bot_levelitem_t* findBestItem(const bot_goalstatus_t& state, const itemSearch_t& search)
{
    const int area = state.lastGoodArea;
    const bot_goalinfo_t* onward = search.longTermGoal;
    const int directTime = onward ? search.timeFrom(area, search.origin, onward->areanum) : 0;

    const bot_levelitem_t* best = nullptr;
    float bestScore = 0;
    for (const bot_levelitem_t& item : BotLevelItems()) {
        const float worth = worthOf(item, state.itemWeights, search.inventory);
        // Routing is not asked about a worthless item. Its time of 0 fails the next test, as does
        // an item without a route.
        const auto time = static_cast<float>(worth > 0 ? search.timeFrom(area, search.origin, item.goalArea) : 0);
        if (!(time > 0 && time < search.maxTime))
            continue;

        // The dearer tests are only made of an item that would win.
        const float score = worth / (time * SECONDS_PER_TRAVEL_UNIT);
        // On equal scores the earlier item stays. Worth 100 at 500 units scores 20, and loses to
        // worth 60 at 200 units, which scores 30.
        if (score <= bestScore || BotAvoidSecondsLeft(state, item.number) > time * AVOID_SECONDS_PER_TRAVEL_UNIT)
            continue;
        if (onward && !item.isDropped() &&
            search.timeFrom(item.goalArea, item.goalOrigin, onward->areanum) > directTime)
            continue;
        // The score to beat rises only after the last test, so an item that is avoided or out of
        // the way cannot shut out a weaker one.
        best = &item;
        bestScore = score;
    }
    return best;
}

static bool pickItem(int handle, const itemSearch_t& search)
{
    bot_goalstatus_t* state = BotGoalStatusOf(handle);
    if (!state || !state->itemWeights.set)
        return false;
    // A bot in mid-air or in an area without links keeps its previous area, and routes are
    // measured from there. Until a first one is found, nothing is picked.
    if (const int area = BotGroundAreaOfPoint(search.origin, state->client); area && AAS_AreaReachability(area))
        state->lastGoodArea = area;
    const bot_levelitem_t* item = state->lastGoodArea ? findBestItem(*state, search) : nullptr;
    if (!item)
        return false;

    bot_goalinfo_t goal = {.iteminfo = item->itemInfo};
    BotAimAtItem(*item, goal);
    if (item->flags & LIFL_ROAM)
        goal.flags |= GOALFL_ROAM;
    // The push comes first, so that an item refused by a full stack is not avoided and can still
    // be picked later.
    if (!BotPushGoal(*state, goal))
        return false;
    // This keeps the next search off the same item, unless it is far away: the 10 seconds of a
    // dropped item no longer count beyond about 1111 travel units.
    BotAvoidGoalAdd(*state, item->number, item->isDropped() ? DROPPED_AVOID_SECONDS : BotRespawnAvoidSeconds(*item));
    return true;
}

bool BotPickLongTermItemGoal(int handle, const vec3f_t& origin, botInventory_t inventory, int travelFlags)
{
    return pickItem(handle, {origin, inventory, travelFlags, INFINITY, nullptr});
}

bool BotPickNearbyItemGoal(int handle, const vec3f_t& origin, botInventory_t inventory, int travelFlags,
                           const bot_goalinfo_t* longTermGoal, float maxTime)
{
    return pickItem(handle, {origin, inventory, travelFlags, maxTime, longTermGoal});
}

bool BotGoalTouched(const vec3f_t& origin, const bot_goalinfo_t& goal)
{
    const bounds_t player = AAS_PresenceTypeBoundingBox(PRES_NORMAL);
    // The goal's box is widened by the player's box into the set of origins that touch it, which
    // leaves only a point to test.
    return Bounds_Overlap(Bounds_OriginsOverlapping({goal.origin + goal.mins, goal.origin + goal.maxs}, player),
                          {origin, origin});
}

bool BotGoalSeenButHidden(int viewer, const vec3f_t& eye, const vec3f_t*, const bot_goalinfo_t& goal)
{
    if (!(goal.flags & GOALFL_ITEM) || goal.entitynum <= 0)
        return false;
    // The box need not be centred on the origin: with heights from -15 to 25, the point looked at
    // is 5 above it.
    const vec3f_t middle = goal.origin + (goal.mins + goal.maxs) * 0.5f;
    return AAS_BspTrace(eye, {}, middle, viewer, CONTENTS_SOLID).fraction >= 1 &&
           AAS_EntityInfo(goal.entitynum).stamptime < AAS_FrameTime() - UNSEEN_SECONDS;
}
