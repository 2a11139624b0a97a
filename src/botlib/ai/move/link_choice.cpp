/*
 * Makes one pass over the links out of an area and keeps the one with the smallest sum of its own
 * travel time and the route's time from its far end. The cheap tests come before the route is
 * asked for.
 */
#include "botlib/ai/move/link_choice.h"

#include "botlib/aas/area_properties.h"
#include "botlib/aas/routes.h"

static bool BotTravelAllowed(const aas_reachlink_t& link, int travelFlags)
{
    return ((AAS_TravelTypeFlag(link.travelType) | AAS_AreaContentsFlags(link.areaNum)) & ~travelFlags) == 0;
}

static bool isOffLimits(int area)
{
    return AAS_IsArea(area) && AAS_AreaIsDoNotEnter(area);
}

linkChoice_t BotChooseReachToGoal(const linkQuery_t& query)
{
    if (query.area == 0)
        return {};
    // A bot already inside such an area, or sent into one, could otherwise find no way out or in.
    const int permit = isOffLimits(query.area) || isOffLimits(query.goalArea) ? TRAVFL_DONOTENTER : 0;

    linkChoice_t choice{};
    int bestTime = 0;
    for (int number = 0; (number = AAS_NextAreaReachability(query.area, number)) != 0;) {
        const aas_reachlink_t link = AAS_CopyReachabilityLink(number);
        const bool leadsBack = query.goalArea == query.prevGoalArea && link.areaNum == query.prevArea;
        if (leadsBack || BotReachIsAvoided(query.avoided, number) || !BotTravelAllowed(link, query.linkFlags | permit))
            continue;

        const int timeBeyond =
            AAS_GoalAreaTravelTime(link.areaNum, &link.end, query.goalArea, query.routeFlags | permit);
        if (timeBeyond == 0)
            continue;
        if (BotReachHitsAvoidSpot(query.origin, link, query.avoidSpots)) {
            // Noted even when another link wins, but not for a link without a route to the goal.
            choice.metAvoidSpot = true;
        } else if (const int time = link.travelTime + timeBeyond; choice.link == 0 || time < bestTime) {
            choice.link = number;
            bestTime = time;
        }
    }
    return choice;
}
