/*
 * Follows a route link by link until it reaches the goal, meets a requested stop event or runs out
 * of steps or time. Each round asks for the first link from the present end point, lets the stop
 * checks look at that step before it is taken, and then moves the end to the far side of the link.
 * The forecast itself holds the running state, so a check that stops the walk also settles the
 * final position, area and time.
 */
#include "botlib/aas/routes.h"
#include "botlib/aas/routing/tables.h"

namespace {

// One link of the route, and the time from the present point to its end.
struct step_t {
    int fromArea;
    int linkNum;
    const aas_reachlink_t& link;
    int time;
};

} // namespace

static void moveEnd(aas_routeforecast_t& forecast, int area, const vec3f_t& point)
{
    forecast.endArea = area;
    forecast.endContents = aasworld.areaProps[area].contents;
    forecast.endPos = point;
}

static void takeStep(aas_routeforecast_t& forecast, const step_t& step, int area)
{
    moveEnd(forecast, area, step.link.end);
    // Stays at INT32_MAX instead of overflowing, which relies on step.time not being negative.
    forecast.time = std::min(forecast.time, INT32_MAX - step.time) + step.time;
}

// Each of these ends the forecast and gives the event when the step meets one, and 0 otherwise.

static int stopAtTravelFlags(aas_routeforecast_t& forecast, const step_t& step, int stopFlags)
{
    const int typeFlag = AAS_TravelTypeFlag(step.link.travelType);
    const int contentsFlags = AAS_AreaContentsFlags(step.link.areaNum);
    if (typeFlag & stopFlags) {
        // The end is in front of the link, and the time leaves out even the walk up to it.
        moveEnd(forecast, step.fromArea, step.link.start);
        forecast.endTravelFlags = typeFlag;
    } else if (contentsFlags & stopFlags) {
        takeStep(forecast, step, step.link.areaNum);
        forecast.endTravelFlags = contentsFlags;
    } else {
        return 0;
    }
    return RSTOP_TRAVELFLAG;
}

static int stopAtArea(aas_routeforecast_t& forecast, const step_t& step, const aas_routerequest_t& request, int area)
{
    if ((request.stopEvents & RSTOP_CONTENTS) && (aasworld.areaProps[area].contents & request.stopContents)) {
        // Counts the whole step, so the end position is the link's end even when the area is only
        // passed on the way.
        takeStep(forecast, step, area);
        return RSTOP_CONTENTS;
    }
    if ((request.stopEvents & RSTOP_AREA) && area == request.stopArea) {
        // Here the time is not advanced, and the position is the link's start although endArea is
        // already the stop area.
        moveEnd(forecast, area, step.link.start);
        return RSTOP_AREA;
    }
    return 0;
}

static int stopAtStep(aas_routeforecast_t& forecast, const step_t& step, const aas_routerequest_t& request)
{
    if (request.stopEvents & RSTOP_TRAVELFLAG) {
        if (const int event = stopAtTravelFlags(forecast, step, request.stopTravelFlags))
            return event;
    }
    for (const int area : AAS_AreasPassedBy(step.linkNum)) {
        if (const int event = stopAtArea(forecast, step, request, area))
            return event;
    }
    return stopAtArea(forecast, step, request, step.link.areaNum);
}

bool AAS_RouteForecast(aas_routeforecast_t& forecast, const aas_routerequest_t& request)
{
    forecast = {.endPos = request.origin, .endArea = request.goalArea, .unused = forecast.unused};
    if (!aasworld.ready) {
        forecast.stopEvent = RSTOP_NOROUTE;
        return false;
    }

    // With 0 the number of areas is the limit, and a larger request is cut to it.
    const int maxSteps = request.maxSteps ? std::min(request.maxSteps, aasworld.numAreas()) : aasworld.numAreas();
    int area = request.area;
    for (int steps = 0; area != request.goalArea && steps < maxSteps; steps++) {
        const int linkNum = AAS_FirstLinkToGoalArea(area, &forecast.endPos, request.goalArea, request.travelFlags);
        if (linkNum == 0) {
            forecast.stopEvent = RSTOP_NOROUTE;
            return false;
        }
        const aas_reachlink_t& link = aasworld.reach[linkNum];
        const step_t step = {area, linkNum, link,
                             AAS_InAreaTravelTime(area, forecast.endPos, link.start) + link.travelTime};
        forecast.stopEvent = stopAtStep(forecast, step, request);
        if (forecast.stopEvent)
            return true;

        area = link.areaNum;
        takeStep(forecast, step, area);
        forecast.endTravelFlags = AAS_TravelTypeFlag(link.travelType);
        // Tested after the step, so the time can pass the limit: with maxTime 500, a step of 60
        // from 480 ends at 540. The result is then false unless that step reached the goal.
        if (request.maxTime && forecast.time > request.maxTime)
            break;
    }
    return area == request.goalArea;
}
