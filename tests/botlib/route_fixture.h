// A started library, and ways to give it a world and to ask for its routes.
#pragma once

#include "botlib/aas/routes.h"
#include "botlib/aas/world.h"
#include "tests/botlib/fixture.h"
#include "tests/botlib/graph_world.h"

class routeFixture_t : public botFixture_t {
protected:
    void SetUp() override { startLibrary(); }

    // As maps/graph.aas. Returns what the library printed until it was ready.
    std::string loadWorld(const worldLumps_t& world)
    {
        engine.putFile("maps/graph.aas", corridorFile(world));
        return reload("graph");
    }

    std::string reload(const char* mapName)
    {
        botHost.takePrints();
        EXPECT_EQ(bots.BotLoadMap(mapName), BOTERR_NONE) << botHost.prints;
        runUntilReady();
        return botHost.takePrints();
    }

    static int timeOf(int area, int goal, int flags = TRAVFL_DEFAULT)
    {
        return AAS_GoalAreaTravelTime(area, nullptr, goal, flags);
    }

    // Where the first link leads; 0 without one.
    static int nextArea(int area, int goal, int flags = TRAVFL_DEFAULT)
    {
        return aasworld.reach[AAS_FirstLinkToGoalArea(area, nullptr, goal, flags)].areaNum;
    }

    // The time and the first link from every area's centre to every other area.
    static std::vector<std::pair<int, int>> allAnswers()
    {
        std::vector<std::pair<int, int>> answers;
        for (int goal = 1; goal < aasworld.numAreas(); goal++) {
            for (int area = 1; area < aasworld.numAreas(); area++) {
                const auto route =
                    AAS_AreaTravelTimeToGoalArea(area, &aasworld.areas[area].center, goal, TRAVFL_DEFAULT);
                answers.emplace_back(route ? route->time : 0, route ? route->link : 0);
            }
        }
        return answers;
    }

    // Blocks that leave this much of the zone free, or a few bytes less.
    static std::vector<zonePtr_t<char[]>> crowdZone(int freeBytes)
    {
        std::vector<zonePtr_t<char[]>> ballast;
        while (Z_FreeSpace() > freeBytes)
            ballast.push_back(Z_NewArray<char>(std::min(1 + (Z_FreeSpace() - freeBytes) / 2, 16384)));
        return ballast;
    }

    struct cacheStats_t {
        int areaFills, portalFills, bytes;
        bool operator==(const cacheStats_t&) const = default;
    };

    static cacheStats_t cacheStats()
    {
        botHost.takePrints();
        AAS_PrintRouteStats();
        cacheStats_t stats = {};
        EXPECT_EQ(std::sscanf(botHost.takePrints().c_str(),
                              "%d area cache updates\n%d portal cache updates\n%d bytes routing cache\n",
                              &stats.areaFills, &stats.portalFills, &stats.bytes),
                  3);
        return stats;
    }
};
