// Routes through seeded worlds, against a plain search of the same graphs.
#include "botlib/aas/sampling.h"
#include "tests/botlib/maze.h"
#include "tests/botlib/route_fixture.h"

// A link's cost can be added to this without overflowing an int, and the sum is never below it, so
// an area without a way can't lower the cost of another.
constexpr int NO_WAY = 1 << 30;

static bool isPortal(int area)
{
    // A portal has its index in the portal table, negated, in place of a cluster.
    return aasworld.areaProps[area].cluster < 0;
}

// The least cost from each area to the goal, where a link costs its time plus one, and entering a portal that much
// more.
static std::vector<int> searchCosts(int goal, int portalCost)
{
    std::vector<int> costs(aasworld.numAreas(), NO_WAY);
    // A goal that has no links out counts as unreachable, even from its neighbours, because the
    // library answers 0 for it too. All costs then stay at NO_WAY.
    costs[goal] = AAS_AreaLinks(goal).empty() ? NO_WAY : 0;
    // The flag is cleared as each pass begins, so the search ends after a pass that lowered no
    // cost.
    for (bool changed = true; std::exchange(changed, false);) {
        for (int area = 1; area < aasworld.numAreas(); area++) {
            for (const aas_reachlink_t& link : AAS_AreaLinks(area)) {
                const int cost = costs[link.areaNum] + link.travelTime + 1 + (isPortal(link.areaNum) ? portalCost : 0);
                // The check is on the area being entered, so a disabled area can still be left.
                // Passing -1 asks for the state without changing it.
                if (cost < costs[area] && AAS_EnableRoutingArea(link.areaNum, -1) &&
                    (AAS_TravelTypeFlag(link.travelType) & TRAVFL_DEFAULT)) {
                    costs[area] = cost;
                    changed = true;
                }
            }
        }
    }
    return costs;
}

class RouteSearch : public routeFixture_t {
protected:
    // These add up over all the worlds of a test, for expectVariety to judge at the end.
    int routes = 0, deadEnds = 0, fromPortals = 0, toPortals = 0;

    // Takes first links as a bot would, asking again from where each one ends.
    static testing::AssertionResult leadsToGoal(int area, int goal)
    {
        std::vector<bool> visited(aasworld.numAreas());
        for (vec3f_t origin = aasworld.areas[area].center; area != goal;) {
            const int link = AAS_FirstLinkToGoalArea(area, &origin, goal, TRAVFL_DEFAULT);
            // The link must be one of the area's own. With a first link of 5 and a count of 2,
            // just 5 and 6 pass; 0, which means no link, gives a negative place.
            const int place = link - aasworld.areaProps[area].firstReach;
            if (visited[area] || place < 0 || place >= aasworld.areaProps[area].reachCount)
                return testing::AssertionFailure() << "lost in area " << area;
            visited[area] = true;
            origin = aasworld.reach[link].end;
            area = aasworld.reach[link].areaNum;
            // The start is not checked, as a route may begin in a disabled area.
            if (!AAS_EnableRoutingArea(area, -1))
                return testing::AssertionFailure() << "entered the disabled area " << area;
        }
        return testing::AssertionSuccess();
    }

    void checkAllRoutes()
    {
        for (int goal = 1; goal < aasworld.numAreas(); goal++) {
            const std::vector<int> least = searchCosts(goal, 0);
            for (int area = 1; area < aasworld.numAreas(); area++) {
                if (area == goal)
                    continue;
                const int travelTime = timeOf(area, goal);
                // A time of 0 means no route, so the library and the search must agree on which
                // goals can be reached at all.
                ASSERT_EQ(travelTime != 0, least[area] != NO_WAY) << area << " to " << goal;
                (travelTime ? routes : deadEnds)++;
                if (travelTime) {
                    // The search charges nothing extra for portals and so gives a lower bound. The
                    // library's time may be above it, since each portal crossed adds something.
                    ASSERT_GE(travelTime, least[area]) << area << " to " << goal;
                    ASSERT_TRUE(leadsToGoal(area, goal)) << area << " to " << goal;
                    fromPortals += isPortal(area);
                    toPortals += isPortal(goal);
                }
            }
        }
    }

    // With warm caches, some areas are closed and then opened again.
    void checkWithDisabledAreas(std::mt19937& random)
    {
        // Fills the caches while everything is open, so that closing an area has stale routes to
        // get rid of.
        ASSERT_NO_FATAL_FAILURE(checkAllRoutes());
        const auto answers = allAnswers();
        // The last portal is always among the closed areas. The random ones may repeat it or each
        // other, which does no harm.
        std::vector<int> closed = {aasworld.portals[aasworld.numPortals() - 1].areaNum};
        for (int i = 0; i < 4; i++)
            closed.push_back(1 + static_cast<int>(random() % (aasworld.numAreas() - 1)));
        for (const int area : closed) {
            AAS_EnableRoutingArea(area, 0);
            // Areas stay closed as the loop goes on, so the check at the last one runs with the
            // whole list closed.
            if (area == closed.front() || area == closed.back()) {
                ASSERT_NO_FATAL_FAILURE(checkAllRoutes());
            }
        }
        for (const int area : closed)
            AAS_EnableRoutingArea(area, 1);
        // A cache left over from the time when areas were closed would show as a different answer
        // here.
        ASSERT_EQ(allAnswers(), answers);
    }

    // Guards against worlds so poor that the checks above would pass without having compared much.
    void expectVariety() const { EXPECT_GT(std::min({routes, deadEnds, fromPortals, toPortals}), 1000); }
};

// Rooms of a few areas with one-way links among them, and doors between the rooms of which some are one-way too.
static worldLumps_t randomGraph(std::mt19937& random)
{
    constexpr int ROOMS = 8, ROOM_SIZE = 5, DOORS = 12, ROOM_AREAS = ROOMS * ROOM_SIZE;
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    graphLinks_t links;
    // A braced list is evaluated from left to right, so the time is drawn before the type and a
    // seed gives the same links each time.
    const auto addLink = [&](int from, int to) {
        links.push_back({from, to, static_cast<uint16_t>(below(300)), below(20) ? TT_WALK : TT_ROCKETJUMP});
    };
    // About one area in twelve gets no links. The others get two within their room, perhaps to
    // themselves: area 7, counted from 0, is in the room that starts at 7 / 5 * 5 = 5, so its
    // links lead to areas 6 to 10.
    for (int area = 0; area < ROOM_AREAS; area++) {
        for (int count = below(12) ? 2 : 0; count > 0; count--)
            addLink(1 + area, 1 + area / ROOM_SIZE * ROOM_SIZE + below(ROOM_SIZE));
    }
    std::vector<int> doors;
    for (int door = ROOM_AREAS + 1; door <= ROOM_AREAS + DOORS; door++) {
        doors.push_back(door);
        // Both sides are picked from all the rooms, so a door may join a room to itself. The links
        // in and out are drawn separately, which is what makes some doors one-way.
        for (int side = 0; side < 2; side++) {
            const int area = 1 + below(ROOM_AREAS);
            if (below(12))
                addLink(area, door);
            if (below(6))
                addLink(door, area);
        }
    }
    return graphWorld(ROOM_AREAS + DOORS, links, doors);
}

static bool shareCluster(int a, int b)
{
    const auto borders = [](int area, int cluster) {
        const int own = aasworld.areaProps[area].cluster;
        return own >= 0
                   ? own == cluster
                   : aasworld.portals[-own].frontCluster == cluster || aasworld.portals[-own].backCluster == cluster;
    };
    // Asked both ways round, because a portal borders two clusters while a plain area has one. Two
    // portals give false, as the negative number of one is no cluster of the other.
    return borders(a, aasworld.areaProps[b].cluster) || borders(b, aasworld.areaProps[a].cluster);
}

TEST_F(RouteSearch, AgreesOnRandomGraphs)
{
    for (uint32_t seed = 1; seed <= 20; seed++) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        loadWorld(randomGraph(random));
        ASSERT_NO_FATAL_FAILURE(checkWithDisabledAreas(random));

        // From cluster to cluster the time is the least, but for what each portal adds.
        for (int goal = 1; goal < aasworld.numAreas(); goal++) {
            // Charging 1 for each portal entered turns the search into an upper bound.
            const std::vector<int> most = searchCosts(goal, 1);
            for (int area = 1; area < aasworld.numAreas(); area++) {
                if (!shareCluster(area, goal)) {
                    ASSERT_LE(timeOf(area, goal), most[area] + 1) << area << " to " << goal;
                }
            }
        }
    }
    expectVariety();
}

TEST_F(RouteSearch, AgreesInMazesWithDrops)
{
    constexpr int ROOMS_ALONG = 3, ROOMS = ROOMS_ALONG * ROOMS_ALONG;
    for (uint32_t seed = 1; seed <= 3; seed++) {
        SCOPED_TRACE(seed);
        const maze_t maze({seed, ROOMS_ALONG});
        ASSERT_EQ(loadBareMap("maze", maze.map, maze.options), BOTERR_NONE);
        runUntilReady();
        std::mt19937 random(seed);
        // This opens the closed areas again, so the comparison with the plan below sees the whole
        // maze.
        ASSERT_NO_FATAL_FAILURE(checkWithDisabledAreas(random));

        // The plan of the maze, which knows nothing of links, must give the same answers between rooms.
        for (int start = 0; start < ROOMS; start++) {
            std::array<bool, ROOMS> reached = {};
            reached[start] = true;
            // A way between two of the nine rooms needs at most eight passages, and each round
            // follows at least one more, so nine rounds are enough.
            for (int round = 0; round < ROOMS; round++) {
                for (const auto& [from, to] : maze.passages)
                    reached[to] = reached[to] || reached[from];
            }
            for (int goal = 0; goal < ROOMS; goal++) {
                EXPECT_EQ(timeOf(AAS_PointAreaNum(maze.middle(start)), AAS_PointAreaNum(maze.middle(goal))) != 0,
                          reached[goal])
                    << "room " << start << " to " << goal;
            }
        }
    }
    expectVariety();
}
