// Routes through worlds small enough to work out by hand.
#include "botlib/aas/midrange_goals.h"
#include "tests/botlib/route_fixture.h"

using testing::HasSubstr;
using Routes = routeFixture_t;

TEST_F(Routes, AddUpLinksAreasAndPortals)
{
    // Crossing the portal takes 36 * 0.33 = 11 one way, 30 * 0.33 = 9 the other and 4 * 0.33 = 1 to turn back.
    worldLumps_t world = corridorWorld();
    // Arrivals from area 1 are at x = 105 and departures back to it at 101. With these changes the
    // portal is left for area 3 at 141, 36 further on, and entered from there at 131, 30 from the
    // way back.
    world.reach[3].start.x = 141;
    world.reach[4].end.x = 131;
    loadWorld(world);
    EXPECT_EQ(timeOf(1, 2), 1 + 1);
    EXPECT_EQ(timeOf(2, 3), 1 + 301);
    EXPECT_EQ(timeOf(1, 3), (1 + 1) + 11 + (1 + 1 + 301));
    // The way back crosses the portal in 9, but is charged 11 like the way out: a portal counts
    // with its longest crossing, whichever way it is passed.
    EXPECT_EQ(timeOf(3, 1), (1 + 1) + 11 + (1 + 1 + 1));

    const vec3f_t inFirst = {9, 50, 0}, inLast = {240, 50, 0};
    // From x = 9 to the link at 99 is 90 units, and 90 * 0.33 = 29.7 is cut to 29. Without an
    // origin, as above, this part of the way is left out.
    EXPECT_EQ(bots.aas.AAS_GoalAreaTravelTime(1, &inFirst, 2, TRAVFL_DEFAULT), 2 + 29);
    EXPECT_EQ(bots.aas.AAS_GoalAreaTravelTime(3, &inLast, 1, TRAVFL_DEFAULT), 16 + 128); // crouched, 99 * 1.3
    // In liquid a unit takes 1, so the same 90 units now take 90. Even no distance takes 1, since
    // 0 would mean no route, and a huge one is held at the maximum.
    aasworld.areaProps[1].areaFlags |= AFL_LIQUID;
    EXPECT_EQ(AAS_InAreaTravelTime(1, inFirst, {99, 50, 0}), 90);
    EXPECT_EQ(AAS_InAreaTravelTime(1, inFirst, inFirst), 1);
    EXPECT_EQ(AAS_InAreaTravelTime(1, inFirst, {1e30f, 0, 0}), MAX_TRAVEL_TIME);
}

TEST_F(Routes, StartAndEndAnywhere)
{
    loadWorld(threeClusterWorld());
    // A link takes 10 here, and portals add a little: the six links from 1 to 7 make 60, and the
    // time is 63. The highest area is 9, which makes 10 the first number out of range.
    const struct {
        const char* what;
        int area, goal, time, next;
    } cases[] = {
        {"inside a cluster", 1, 2, 10, 2},
        {"through two portals", 1, 7, 63, 2},
        {"from a portal, onward", 3, 7, 42, 4},
        {"from a portal, backward", 6, 1, 52, 5},
        {"between portals", 3, 6, 31, 4},
        {"to a portal, from beyond its back", 7, 3, 42, 6},
        {"to a goal without a way out", 7, 8, 0, 0},
        {"to a goal in no cluster", 1, 9, 0, 0},
        {"from an area in no cluster", 9, 1, 0, 0},
        {"to itself, even out of range", 99, 99, 1, 0},
        {"out of range", 1, 10, 0, 0},
    };
    for (const auto& [what, area, goal, travelTime, next] : cases) {
        EXPECT_EQ(timeOf(area, goal), travelTime) << what;
        EXPECT_EQ(nextArea(area, goal), next) << what;
    }
    // Without bot_developer the numbers out of range above are refused in silence.
    EXPECT_EQ(botHost.prints, "");
    // The caches for this query were filled by the table above, and a query that finds its caches
    // must not allocate.
    EXPECT_EQ(allocationsBy([] { timeOf(1, 7); }), 0);

    // The same kind of mistake is reported once the variable is set.
    bots.BotLibSetVariable("bot_developer", "1");
    startLibrary();
    reload("graph");
    EXPECT_EQ(timeOf(0, 10) + timeOf(1, 10) + AAS_EnableRoutingArea(-1, 0), 0);
    EXPECT_EQ(botHost.prints, "Error: AAS_AreaTravelTimeToGoalArea: areanum 0 out of range\n"
                              "Error: AAS_AreaTravelTimeToGoalArea: goalareanum 10 out of range\n"
                              "Error: AAS_EnableRoutingArea: areanum -1 out of range\n");
}

TEST_F(Routes, UseOnlyWhatTheFlagsAllow)
{
    // From 1 to 4 the short way is through 2, the long way through 3.
    const struct {
        // Each case makes the way through area 2 depend on a single flag. Where contents are
        // mixed, water goes before slime and slime before lava, so water with slime needs the flag
        // for water alone. The team bit on a jump asks for no flag of its own, and a type that
        // isn't known needs TRAVFL_INVALID.
        int type, contents, areaFlags;
        int needed;
    } cases[] = {
        {TT_JUMP | TT_NOTTEAM1, 0, 0, TRAVFL_JUMP},
        {TT_FUNCBOB, 0, 0, TRAVFL_FUNCBOB},
        {32, 0, 0, TRAVFL_INVALID},
        {TT_WALK, ACONT_WATER | ACONT_SLIME, 0, TRAVFL_WATER},
        {TT_WALK, ACONT_SLIME | ACONT_LAVA, 0, TRAVFL_SLIME},
        {TT_WALK, ACONT_LAVA, 0, TRAVFL_LAVA},
        {TT_WALK, ACONT_NOTTEAM2, 0, TRAVFL_NOTTEAM2},
        {TT_WALK, 0, AFL_BRIDGE, TRAVFL_BRIDGE},
        {TT_WALK, ACONT_DONOTENTER, 0, TRAVFL_DONOTENTER},
    };
    // TRAVFL_AIR is needed as well as walking, because an area without any liquid counts as air.
    constexpr int ON_FOOT = TRAVFL_WALK | TRAVFL_AIR;
    for (const auto& [type, contents, areaFlags, needed] : cases) {
        worldLumps_t world = graphWorld(4, bothWays({{1, 2, 9, type}, {2, 4}, {1, 3, 99}, {3, 4}}));
        world.areaProps[2].contents = contents;
        world.areaProps[2].areaFlags = areaFlags;
        loadWorld(world);
        // With everything allowed but the one flag, the route must go the long way; with little
        // more than that flag, it must take the short one.
        EXPECT_EQ(nextArea(1, 4, ~needed), 3) << needed;
        EXPECT_EQ(nextArea(1, 4, ON_FOOT | needed), 2) << needed;
    }
    EXPECT_EQ(timeOf(1, 2, ON_FOOT), 10); // a forbidden area may be the goal
}

TEST_F(Routes, KeepTheFirstOfEqualsAndSaturate)
{
    loadWorld(graphWorld(4, bothWays({{1, 2}, {1, 3}, {2, 4}, {3, 4}})));
    // The ways through 2 and 3 take equally long. This pins down which one is chosen, so a change
    // in the order of the search shows up here.
    EXPECT_EQ(nextArea(1, 4), 3);

    // Two links make 80000, more than the 16 bits of a stored time can hold. Wrapped round, that
    // would be 14464 and look like a good route. The queries cover a way within a cluster, one
    // through the portal and one that starts at it.
    loadWorld(graphWorld(5, bothWays({{1, 2, 40000}, {2, 3, 40000}, {3, 4, 40000}, {4, 5, 40000}}), {4}));
    EXPECT_EQ(timeOf(1, 3), MAX_TRAVEL_TIME);
    EXPECT_EQ(timeOf(3, 5), MAX_TRAVEL_TIME);
    EXPECT_EQ(timeOf(4, 1), MAX_TRAVEL_TIME);
    // A time at the maximum still counts as a route and has a first link.
    EXPECT_EQ(nextArea(2, 5), 3);
}

TEST_F(Routes, IgnoreALinkFromThePortalOfOtherClusters)
{
    // Portal 2 is number 1 in both of its clusters, as area 5 is in its own.
    loadWorld(graphWorld(5, bothWays({{1, 2}, {2, 3}, {4, 5, 99}}) + graphLinks_t{{2, 4}}, {2}));
    // The link from 5 takes 99 + 1 = 100. If the portal's link to 4 were credited to area 5, which
    // has the same number within its cluster, the time would be 10.
    EXPECT_EQ(timeOf(5, 4), 100);
    EXPECT_EQ(nextArea(5, 4), 4);
}

TEST_F(Routes, UseTheFirst128LinksOfAnArea)
{
    // These 127 links from area 1 to itself make the one to area 2 its 128th, the last that is
    // used, and the one to area 3 its 129th.
    graphLinks_t links(127, {1, 1});
    EXPECT_THAT(loadWorld(graphWorld(3, links + bothWays({{1, 2}, {1, 3}}))),
                HasSubstr("Warning: area 1 has more than 128 reachabilities\n"));
    EXPECT_EQ(nextArea(1, 2), 2);
    EXPECT_EQ(timeOf(1, 3), 0);
}

TEST_F(Routes, AreRefusedWhenTheirTablesWouldExhaustTheZone)
{
    // Each area has 128 ways in and 128 ways out, which makes 16384 ways to cross it.
    loadWorld(graphWorld(2, graphLinks_t(128, {1, 2}) + graphLinks_t(128, {2, 1})));
    // The world is loaded again but not yet run, so that the zone is already crowded when the next
    // frame sets up routing.
    bots.BotLoadMap("graph");
    const auto ballast = crowdZone(60000);
    runFrame();
    EXPECT_THAT(botHost.prints, HasSubstr("Fatal: not enough memory to route through maps/graph.aas\n"));
    EXPECT_FALSE(AAS_WorldLoaded());
}

// The tables fit, but one query from room to room would fill a lasting cache for each side of each door.
TEST_F(Routes, RefuseAWorldWhoseLastingCachesWouldFillTheZone)
{
    constexpr int AREAS = 702;
    std::vector<int> doors;
    graphLinks_t links;
    for (int door = 3; door <= AREAS; door++) {
        doors.push_back(door);
        links.push_back({1, door});
        links.push_back({2, door});
    }
    engine.putFile("maps/graph.aas", corridorFile(graphWorld(AREAS, bothWays(links), doors)));
    ASSERT_EQ(bots.BotLoadMap("graph"), BOTERR_NONE);
    // Each of the two clusters has a room and 700 doors, 701 areas. By the layout of the file, a
    // cache is 64 bytes and 3 for each area, here 2167, and 1400 of them take about 3 million
    // bytes, more than the 2 MB left free.
    const auto ballast = crowdZone(2 << 20);
    runFrame();
    EXPECT_EQ(timeOf(1, 2), 0);
    EXPECT_THAT(botHost.prints, HasSubstr("Fatal: not enough memory to route through maps/graph.aas\n"));
}

TEST_F(Routes, AvoidDisabledAreas)
{
    engine.putFile("maps/graph.aas", corridorFile(threeClusterWorld()));
    bots.BotLoadMap("graph");
    // The answer is the state before the call, here enabled.
    EXPECT_TRUE(bots.aas.AAS_EnableRoutingArea(5, 0)); // before there is any cache to drop
    runUntilReady();
    // Area 5 is on the one way from 1 to 7.
    EXPECT_EQ(timeOf(1, 7), 0);
    EXPECT_EQ(timeOf(5, 7), 22); // it can be left

    // Closing a closed area, or just asking, must leave the caches and the counters as they are.
    const cacheStats_t before = cacheStats();
    EXPECT_FALSE(AAS_EnableRoutingArea(5, 0));
    EXPECT_FALSE(AAS_EnableRoutingArea(5, -1));
    EXPECT_TRUE(AAS_EnableRoutingArea(4, -1));
    EXPECT_EQ(cacheStats(), before);
    // The state before the call was disabled. Afterwards the time is back at its old value, so no
    // cache from the closed state is in use.
    EXPECT_FALSE(AAS_EnableRoutingArea(5, 1));
    EXPECT_EQ(timeOf(1, 7), 63);
}

TEST_F(Routes, WalkTheLinksOfAreasAndMovers)
{
    worldLumps_t world =
        graphWorld(3, {{1, 2, 9, TT_ELEVATOR}, {2, 1, 9, TT_ELEVATOR}, {2, 3, 9, TT_FUNCBOB | TT_NOTTEAM2}});
    // A bobbing mover is known by the low 16 bits of the face number, so link 3 with 0x10007
    // belongs to mover 7. For an elevator the whole number counts, so link 2 does not, and the
    // walk goes from link 1 straight to 3.
    world.reach[1].faceNum = 7;
    world.reach[2].faceNum = world.reach[3].faceNum = 0x10007;
    loadWorld(world);
    // Passing 0 asks for the first link of the area, and 0 comes back after the last. INT32_MAX
    // has no successor to step to and must end the walk as well.
    for (const auto& [area, link, next] : {std::array{2, 0, 2}, {2, 2, 3}, {2, 3, 0}, {2, INT32_MAX, 0}, {3, 0, 0}})
        EXPECT_EQ(AAS_NextAreaReachability(area, link), next) << area << " " << link;
    for (const auto& [link, next] : {std::pair{-5, 1}, {1, 3}, {3, 0}, {INT32_MAX, 0}})
        EXPECT_EQ(AAS_NextMoverReachability(link, 7), next) << link;
    EXPECT_EQ(AAS_CopyReachabilityLink(3).areaNum, 3);
    // A number past the last link gives an empty link, which leads to area 0.
    EXPECT_EQ(AAS_CopyReachabilityLink(4).areaNum, 0);

    // There is no area 4, and link 1 comes before the first link of area 2, which is 2.
    EXPECT_EQ(AAS_NextAreaReachability(4, 0) + AAS_NextAreaReachability(2, 1), 0);
    EXPECT_EQ(botHost.prints, "Error: AAS_NextAreaReachability: areanum 4 out of range\n"
                              "Fatal: AAS_NextAreaReachability: reachnum < settings->firstreachableara");
}

TEST_F(Routes, AreForecastUpToAnEvent)
{
    // A walk, a grapple over the lava of area 3 and a walk into water. From the origin to the first link takes 6.
    worldLumps_t world = graphWorld(6, {{1, 2}, {2, 4, 19, TT_GRAPPLEHOOK}, {4, 5}, {5, 4}});
    world.areaProps[3].contents = ACONT_LAVA;
    world.areaProps[5].contents = ACONT_WATER;
    loadWorld(world);
    // The first link ends at 6 + 9 = 15. Each later one adds 1 for crossing the area, so the
    // grapple ends at 15 + 1 + 19 = 35 and the last walk at 35 + 1 + 9 = 45.
    const vec3f_t origin = {30, 0, 0};
    const auto at = graphCenter;
    // Stop values without their event are ignored: the first case passes area 2 although it is the
    // stopArea. A time limit of 15 is not exceeded at 15, so the forecast goes on to 35. Lava
    // passed on the way is reported as area 3, but with the position and time of the link's end.
    const struct {
        const char* what;
        aas_routerequest_t request;
        bool result;
        aas_routeforecast_t expected;
    } cases[] = {
        {"the goal",
         {.goalArea = 5, .stopContents = ~0, .stopTravelFlags = ~0, .stopArea = 2},
         true,
         {at(5), 5, 0, ACONT_WATER, TRAVFL_WALK, 0, 45}},
        {"already there", {.goalArea = 1}, true, {origin, 1}},
        {"no route", {.goalArea = 6}, false, {origin, 6, RSTOP_NOROUTE}},
        {"steps", {.goalArea = 5, .maxSteps = 1}, false, {at(2), 2, 0, 0, TRAVFL_WALK, 0, 15}},
        {"time", {.goalArea = 5, .maxTime = 15}, false, {at(4), 4, 0, 0, TRAVFL_GRAPPLEHOOK, 0, 35}},
        {"a travel type",
         {.goalArea = 5, .stopEvents = RSTOP_TRAVELFLAG, .stopTravelFlags = TRAVFL_GRAPPLEHOOK},
         true,
         {at(2), 2, RSTOP_TRAVELFLAG, 0, TRAVFL_GRAPPLEHOOK, 0, 15}},
        {"a medium",
         {.goalArea = 5, .stopEvents = RSTOP_TRAVELFLAG, .stopTravelFlags = TRAVFL_WATER},
         true,
         {at(5), 5, RSTOP_TRAVELFLAG, ACONT_WATER, TRAVFL_WATER, 0, 45}},
        {"contents passed",
         {.goalArea = 5, .stopEvents = RSTOP_CONTENTS, .stopContents = ACONT_LAVA},
         true,
         {at(4), 3, RSTOP_CONTENTS, ACONT_LAVA, TRAVFL_WALK, 0, 35}},
        {"an area entered",
         {.goalArea = 5, .stopEvents = RSTOP_AREA, .stopArea = 5},
         true,
         {at(4), 5, RSTOP_AREA, ACONT_WATER, TRAVFL_GRAPPLEHOOK, 0, 35}},
    };
    const auto fields = [](const aas_routeforecast_t& f) {
        return std::tuple(f.endPos, f.endArea, f.stopEvent, f.endContents, f.endTravelFlags, f.time);
    };
    for (const auto& [what, r, result, expected] : cases) {
        // Filled with other values first, so that a field the call fails to set shows up in the
        // comparison.
        aas_routeforecast_t forecast = {{1, 1, 1}, 1, 1, 1, 1, 77, 1};
        EXPECT_EQ(bots.aas.AAS_RouteForecast(&forecast, 1, origin, r.goalArea, ~0, r.maxSteps, r.maxTime, r.stopEvents,
                                             r.stopContents, r.stopTravelFlags, r.stopArea),
                  result)
            << what;
        EXPECT_EQ(fields(forecast), fields(expected)) << what;
        EXPECT_EQ(forecast.unused, 77);
    }
}

TEST_F(Routes, OfferMidrangeGoals)
{
    // The direct time from 1 to 2 is 10. The others lie at (11, 8), (12, 8), (11, 9) and (2, 8) from start and goal.
    worldLumps_t world = graphWorld(
        6,
        {{1, 2, 8}, {2, 2}, {1, 3, 9}, {3, 2, 7}, {1, 4, 10}, {4, 2, 7}, {1, 5, 9}, {5, 2, 8}, {1, 6, 0}, {6, 2, 7}});
    loadWorld(world);
    aasworld.areaProps[6].contents = ACONT_VIEWPORTAL;
    using found_t = std::vector<std::array<int, 4>>;
    // The output starts with room for the given number of goals and is cut to the count returned.
    // The mark of 77 must survive in each goal that was filled in.
    const auto find = [&](size_t room, int kinds, int goal = 2) {
        std::vector<aas_midrangegoal_t> goals(room, {.unused = 77});
        goals.resize(bots.aas.AAS_MidrangeGoalAreas(graphCenter(1), 1, nullptr, goal, TRAVFL_DEFAULT, goals, kinds));
        found_t found;
        for (const aas_midrangegoal_t& each : goals) {
            EXPECT_EQ(each.origin, aasworld.areas[each.areaNum].center);
            EXPECT_EQ(each.unused, 77);
            found.push_back({each.areaNum, each.startTime, each.goalTime, each.extraTime});
        }
        return found;
    };
    // The extra time is start plus goal less the direct time, for area 3 11 + 8 - 10 = 9. Area 4
    // is dropped for its 12 from the start and area 5 for its 9 to the goal, while 11 and 8 still
    // pass.
    EXPECT_EQ(find(8, MIDGOAL_ALL), (found_t{{2, 10, 1, 1}, {3, 11, 8, 9}, {6, 2, 8, 0}}));
    // When there is room for one goal, the first one found is kept.
    EXPECT_EQ(find(1, MIDGOAL_ALL), (found_t{{2, 10, 1, 1}}));
    EXPECT_EQ(find(8, MIDGOAL_VIEWPORTALS), (found_t{{6, 2, 8, 0}}));
    EXPECT_EQ(find(8, MIDGOAL_CLUSTERPORTALS), found_t{});
    EXPECT_EQ(find(0, MIDGOAL_ALL), found_t{});
    EXPECT_EQ(find(8, MIDGOAL_ALL, 99), found_t{});

    // Faces join 2 to 6 and to 3, which lies nearest to the middle of the three.
    world.faces = {{}, {.frontArea = 2, .backArea = 6}, {.frontArea = 3, .backArea = 2}};
    // A negative entry means that the area is at the back of the face: area 2 is in front of face
    // 1 and behind face 2.
    world.faceList = {1, -2};
    world.areas[2].faceCount = 2;
    loadWorld(world);
    // Areas that touch are offered as one goal, so 3 now stands for 2 and 6 as well.
    EXPECT_EQ(find(8, MIDGOAL_ALL), (found_t{{3, 11, 8, 9}}));
}

TEST_F(Routes, SlotsAnswerNothingWithoutAWorldOrAnOutput)
{
    const botAasTable& aas = bots.aas;
    aas_routeforecast_t forecast = {};
    std::array<aas_midrangegoal_t, 1> goals;
    // No world is loaded yet, so even a route from an area to itself gets no answer.
    EXPECT_FALSE(aas.AAS_RouteForecast(&forecast, 1, {}, 1, ~0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(aas.AAS_GoalAreaTravelTime(1, nullptr, 1, ~0), 0);
    EXPECT_EQ(aas.AAS_MidrangeGoalAreas({}, 1, nullptr, 2, ~0, goals, MIDGOAL_ALL), 0);
    EXPECT_FALSE(aas.AAS_EnableRoutingArea(1, 0));

    botHost.entityText = "{ \"speed\" \"2.5\" }";
    loadWorld(threeClusterWorld());
    // From here there is a world, but outputs are missing. The calls must bear that, and still
    // fill in an output that was given, as with maxs below.
    aas.AAS_EntityInfo(0, nullptr);
    EXPECT_FALSE(aas.AAS_RouteForecast(nullptr, 1, {}, 1, ~0, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(aas.AAS_ClientMovementForecast(nullptr, 0, {}, PRES_NORMAL, true, {}, {}, 0, 0, 0, 0, 0, false));
    vec3f_t maxs;
    aas.AAS_PresenceTypeBoundingBox(PRES_CROUCH, nullptr, &maxs);
    EXPECT_EQ(maxs, (vec3f_t{15, 15, 8}));

    float value = 9;
    // The result tells whether the key is there, even when there is nowhere to put the value.
    EXPECT_TRUE(aas.AAS_BspEntityInt(1, "speed", nullptr));
    EXPECT_TRUE(aas.AAS_BspEntityFloat(1, "speed", &value));
    EXPECT_EQ(value, 2.5f);
    EXPECT_FALSE(aas.AAS_BspEntityFloat(1, "wait", &value));
    // A missing key sets the value to 0, and doesn't leave the 2.5 from before.
    EXPECT_EQ(value, 0);
}
