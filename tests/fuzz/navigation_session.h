// What the two navigation targets share: one life of the bot library over maps/f.aas.
#pragma once

#include "botlib/aas/midrange_goals.h"
#include "botlib/aas/routes.h"
#include "botlib/aas/world.h"
#include "tests/botlib/host.h"

#include <functional>

// The world gets some frames to finish. The zone must come back, even when it is dropped half finished.
inline void runNavigationSession(const std::function<void(const botExportTable&)>& use, bool optimize = false)
{
    constexpr int MAX_FRAMES = 8;
    const int zoneBytes = Z_Usage().mainBytes;
    const botExportTable& bots = connectBotLibrary();
    bots.BotLibSetVariable("aasoptimize", optimize ? "1" : "0");
    if (bots.BotLibStartup() != BOTERR_NONE)
        std::abort();
    bots.BotLoadMap("f");
    for (int frame = 1; frame <= MAX_FRAMES; frame++)
        bots.BotStartFrame(static_cast<float>(frame));
    use(bots);
    bots.BotLibShutdown();

    Hunk_Clear();
    botHost = {};
    if (Z_Usage().mainBytes != zoneBytes)
        std::abort();
}

// Between the first few areas. A first link must be one that leaves its area.
inline void askForRoutes()
{
    const int areas = std::min(aasworld.numAreas(), 12);
    for (int area = 1; area < areas; area++) {
        const vec3f_t origin = aasworld.areas[area].center;
        for (int goal = 1; goal < areas; goal++) {
            const auto route = AAS_AreaTravelTimeToGoalArea(area, &origin, goal, TRAVFL_DEFAULT);
            if (route && area != goal) {
                const int place = route->link - aasworld.areaProps[area].firstReach;
                if (route->time < 1 || place < 0 || place >= aasworld.areaProps[area].reachCount)
                    std::abort();
            }
            aas_routeforecast_t forecast = {};
            AAS_RouteForecast(forecast, {area, origin, goal, TRAVFL_DEFAULT, 0, 0, ~0, ACONT_LAVA, TRAVFL_SWIM, 2});
        }
        std::array<aas_midrangegoal_t, 2> goals = {};
        AAS_MidrangeGoalAreas(origin, area, areas - 1, ~0, goals, MIDGOAL_ALL);
    }
}
