// Which link a bot takes, how long it keeps to it, and what it sees ahead. The worlds are bare graphs along x.
#include "botlib/ai/move/link_choice.h"
#include "tests/botlib/bay.h"
#include "tests/botlib/move_fixture.h"
#include "tests/botlib/route_fixture.h"

// Lets a bot step through a graph world. Area n has its centre at x = 100 n - 50, so neighbours
// meet at whole hundreds. stepFrom puts the bot on a centre and takes one step, leaving the result
// in outcome and the chosen link in the bot's state, where later steps find it.
class LinkChoice : public routeFixture_t {
protected:
    // The map is one long room round the graph.
    void SetUp() override
    {
        startLibrary();
        loadRoom({});
    }

    void loadRoom(const std::vector<mapBrush_t>& walls)
    {
        mapDescription_t map = {.world = {.brushes = roomBrushes({{-100, -100, -100}, {3000, 100, 100}})},
                                .lighting = {.gridSize = std::nullopt}};
        map.world.brushes.insert(map.world.brushes.end(), walls.begin(), walls.end());
        loadCollisionMap("room", writeMap(map));
        bots.BotLibSetVariable("sv_mapChecksum", "0");
    }

    static bot_goalinfo_t goalIn(int area) { return {graphCenter(area), area}; }

    // Where the link leads that a step from the area follows; 0 for none.
    int stepFrom(int area, int goal, int travelFlags = ~0)
    {
        bot.standAt(graphCenter(area));
        outcome = bot.stepToward(goalIn(goal), travelFlags);
        return AAS_CopyReachabilityLink(bot.state.curReach).areaNum;
    }

    static worldLumps_t chain(int areas, int thirdLinkType = TT_WALK)
    {
        graphLinks_t links;
        for (int area = 1; area < areas; area++)
            links.push_back({area, area + 1, 9, area == 3 ? thirdLinkType : TT_WALK});
        return graphWorld(areas, bothWays(links));
    }

    // From 1 to 4 by way of 2, or more slowly by way of 3.
    static worldLumps_t diamond(int quickType = TT_WALK)
    {
        // The slow link stands first in the list, so taking area 2 shows that time decided and not
        // order.
        return graphWorld(4, bothWays({{1, 3, 20}, {1, 2, 9, quickType}, {2, 4}, {3, 4}}));
    }

    movingBot_t bot;
    bot_moveoutcome_t outcome{};
};

TEST_F(LinkChoice, TakesTheQuickestThatIsAllowed)
{
    worldLumps_t world = graphWorld(6, bothWays({{1, 2, 30}, {1, 3, 30}, {1, 4, 20}, {1, 5, 10, TT_JUMP}}) +
                                           bothWays({{2, 6}, {3, 6}, {4, 6}, {5, 6}}));
    // With jumps off, the link to area 5 is out, and this bars area 4, the next quickest at 20;
    // areas 2 and 3 remain, equal at 30.
    world.areaProps[4].contents = ACONT_DONOTENTER;
    loadWorld(world);
    const auto choose = [](linkQuery_t query, int flags = TRAVFL_DEFAULT & ~TRAVFL_JUMP) {
        query.routeFlags = query.linkFlags = flags;
        return AAS_CopyReachabilityLink(BotChooseReachToGoal(query).link).areaNum;
    };
    EXPECT_EQ(choose({.area = 1, .goalArea = 6}, TRAVFL_DEFAULT), 5);
    EXPECT_EQ(choose({.area = 1, .goalArea = 6}), 2) << "the first of equals";
    EXPECT_EQ(choose({.area = 1, .goalArea = 6, .prevArea = 2, .prevGoalArea = 6}), 3) << "no going back";
    EXPECT_EQ(choose({.area = 1, .goalArea = 6, .prevArea = 2, .prevGoalArea = 5}), 2) << "unless the goal is new";
    EXPECT_EQ(choose({.area = 1, .goalArea = 4}), 4) << "a forbidden area may be the goal";
    for (const int outside : {-1, 0, 7, INT32_MAX}) {
        EXPECT_EQ(choose({.area = 1, .goalArea = outside}), 0);
        EXPECT_EQ(choose({.area = outside, .goalArea = 6}), 0);
    }
}

TEST_F(LinkChoice, GivesUpOnALinkAfterFiveTries)
{
    const auto retry = [&] {
        // A walk link is held for five seconds and avoided for six, so a frame of 5.5 forces a new
        // choice while the last avoidance still runs, and the tries add up. If the fifth is at
        // time t, the try at t + 5.5 goes to area 3, and the one at t + 11 gets area 2 again with
        // a fresh count.
        runFrame(5.5f);
        return stepFrom(1, 4);
    };
    loadWorld(diamond());
    for (int tries = 0; tries < 5; tries++)
        EXPECT_EQ(retry(), 2);
    EXPECT_EQ(retry(), 3);
    EXPECT_EQ(retry(), 2) << "once its six seconds are over";
    EXPECT_EQ(bot.state.avoided.avoidReachCount, 1);

    for (const auto forgive : {BotClearAvoidReach, BotClearLastAvoidReach}) {
        // Five tries count as used up, and the next step comes 5.5 seconds after the last choice,
        // inside its six, so area 2 can come back only through the clearing call.
        bot.state.avoided.avoidReachCount = 5;
        forgive(bot.handle);
        EXPECT_EQ(retry(), 2);
    }
}

TEST_F(LinkChoice, KeepsALinkUntilItsKindOfReasonEndsIt)
{
    // The seconds are the link's age at the second step; area and goal are where the bot then
    // stands and wants to go. A walk link ends after 5 seconds or on a change of area or goal, a
    // ladder link when its flag is missing. Grapple and elevator links outlast a change of both,
    // the grapple for 8 seconds, but arriving in area 2 ends the elevator's.
    const struct {
        int type;
        float seconds;
        int area, goal, flags;
        bool isKept;
    } cases[] = {
        {TT_WALK, 4.9f, 1, 4, ~0, true},        {TT_WALK, 5.1f, 1, 4, ~0, false},
        {TT_WALK, 1, 3, 4, ~0, false},          {TT_WALK, 1, 1, 3, ~0, false},
        {TT_LADDER, 5.9f, 1, 4, ~0, true},      {TT_LADDER, 1, 1, 4, ~TRAVFL_LADDER, false},
        {TT_GRAPPLEHOOK, 7.9f, 3, 1, ~0, true}, {TT_GRAPPLEHOOK, 8.1f, 3, 1, ~0, false},
        {TT_ELEVATOR, 9.9f, 3, 1, ~0, true},    {TT_ELEVATOR, 1, 2, 4, ~0, false},
    };
    for (const auto& [type, seconds, area, goal, flags, isKept] : cases) {
        loadWorld(diamond(type));
        BotMoveStateReset(bot.handle);
        ASSERT_EQ(stepFrom(1, 4), 2);
        // A new choice may name the same link again, as after 5.1 seconds of walking, so comparing
        // links would not show whether one was made.
        bot.state.jumpReach = 1; // cleared by every new choice
        runFrame(seconds);
        stepFrom(area, goal, flags);
        EXPECT_EQ(bot.state.jumpReach, isKept) << "type " << type << " after " << seconds << " in " << area;
    }
}

TEST_F(LinkChoice, NoticesTheJumpPadThatThrewIt)
{
    worldLumps_t world = graphWorld(4, {{1, 2}, {1, 4, 9, TT_JUMPPAD}, {2, 1}, {4, 1}});
    world.areaProps[1].contents = ACONT_JUMPPAD;
    loadWorld(world);

    // In a fifth of a second, only the faster bot can have come from the pad.
    for (const auto& [speed, link] : {std::pair{200.0f, 0}, {300, 2}}) {
        // The pad's area ends at x = 100 and the bot is at 150. A fifth of a second back is 40
        // units at speed 200, to 110, still in area 2, but 60 units at speed 300, to 90, in area
        // 1. The expected 2 is the number of the pad's link, second in the list.
        bot.standAt(graphCenter(2), 0);
        bot.state.velocity = {speed, 0, 100};
        EXPECT_FALSE(bot.stepToward(goalIn(2)).failure);
        EXPECT_EQ(bot.state.curReach, link);
        EXPECT_EQ(bot.takeControls().moveDir.x > 0, link != 0);
    }
}

TEST_F(LinkChoice, AvoidsSpotsThatItWouldMoveInto)
{
    // The bot goes from the origin 100 along x to the link's start, then 100 along y to its end.
    // Spots have radius 20, so 19 from the path hits and 21 does not. The spot at x = -5 already
    // covers the bot, but it would move out of it. For a jump, a spot beside the link itself does
    // not count, while one beside the way to it does.
    const struct {
        vec3f_t spot;
        int type;
        bool hits;
    } cases[] = {
        {{50, 19, 0}, TT_WALK, true},   {{50, 21, 0}, TT_WALK, false},   {{-5, 0, 0}, TT_WALK, false},
        {{119, 50, 0}, TT_WALK, true},  {{119, 50, 0}, TT_JUMP, false},  {{50, 19, 0}, TT_JUMP, true},
        {{100, 119, 0}, TT_WALK, true}, {{100, 121, 0}, TT_WALK, false},
    };
    for (const auto& [spot, type, hits] : cases) {
        const aas_reachlink_t link = {.start = {100, 0, 0}, .end = {100, 100, 0}, .travelType = type};
        const bot_avoidzone_t zones[] = {{{900, 0, 0}, 20, 1}, {spot, 20, 2}};
        EXPECT_EQ(BotReachHitsAvoidSpot({}, link, zones), hits) << testing::PrintToString(spot) << " type " << type;
    }

    loadWorld(chain(3));
    const vec3f_t inTheWay = graphCenter(2), elsewhere = graphCenter(9);
    BotMoveAvoidSpot(bot.handle, &inTheWay, 10, 1);
    EXPECT_EQ(stepFrom(1, 3), 0);
    EXPECT_TRUE(outcome.failure && outcome.flags == MOVERES_AVOIDSPOT);
    BotMoveAvoidSpot(bot.handle, nullptr, 0, AVOIDSPOT_CLEAR);
    // The list holds 32 spots: the 33rd, the one in the way, is not kept, so the link stays open.
    for (int count = 1; count <= 33; count++)
        BotMoveAvoidSpot(bot.handle, count <= 32 ? &elsewhere : &inTheWay, 10, 1);
    EXPECT_EQ(stepFrom(1, 3), 2);
}

TEST_F(LinkChoice, LooksAheadAlongTheRoute)
{
    // The third link runs from x = 250 to 350, and the goal lies at 470.
    const struct {
        // The bot is at x = 50, so looking 240 ahead gives 290. A teleporter ends the look at its
        // start, 250. A jump pad's flight is left out of the distance: 200 is used up to reach
        // 250, and the other 40 count from 350, giving 390. Past the end, the target stays at the
        // goal.
        int thirdLink;
        float lookAhead;
        std::optional<float> x;
    } cases[] = {
        {TT_WALK, 0, {}},    {TT_WALK, NAN, {}},   {TT_WALK, 30, 80},       {TT_WALK, 240, 290},
        {TT_WALK, 410, 460}, {TT_WALK, 9999, 470}, {TT_TELEPORT, 240, 250}, {TT_JUMPPAD, 240, 390},
    };
    const bot_goalinfo_t goal = {{470, 0, 0}, 5};
    vec3f_t target;
    EXPECT_FALSE(BotRouteViewTarget(bot.handle, &goal, ~0, 30, &target));
    for (const auto& [thirdLink, lookAhead, x] : cases) {
        loadWorld(chain(5, thirdLink));
        stepFrom(1, 5);
        const bool found = BotRouteViewTarget(bot.handle, &goal, ~0, lookAhead, &target);
        EXPECT_EQ(found ? std::optional(target.x) : std::nullopt, x) << lookAhead << " over " << thirdLink;
    }

    // With the only way to the goal avoided, the choice runs round the triangle for ever.
    loadWorld(graphWorld(5, {{1, 2}, {2, 3}, {2, 5}, {3, 1}, {5, 2}}));
    BotMoveStateReset(bot.handle);
    // Bars link 3, the one from 2 to 5, with all five tries used and ten seconds to run, so area 2
    // leads on to 3 and back to 1. The call must return even for an endless look ahead.
    bot.state.avoided = {3, time + 10, 5};
    ASSERT_EQ(stepFrom(1, 5), 2);
    EXPECT_FALSE(BotRouteViewTarget(bot.handle, &goal, ~0, INFINITY, &target));
}

TEST_F(LinkChoice, FindsWhereTheGoalComesIntoView)
{
    // Walls stand between areas 3 and 4, and before area 25.
    loadRoom({{{{295, -100, -100}, {305, 100, 100}}}, {{{2395, -100, -100}, {2405, 100, 100}}}});
    loadWorld(chain(25));
    const auto spotX = [](int area, const bot_goalinfo_t& goal) {
        vec3f_t target;
        return BotForecastVisibleSpot(graphCenter(area), area, &goal, ~0, &target) ? target.x : 0;
    };
    EXPECT_EQ(spotX(1, goalIn(3)), 50);
    EXPECT_EQ(spotX(1, goalIn(6)), 350);
    EXPECT_EQ(spotX(1, {graphCenter(6), 2}), 150) << "the goal's area will do";
    // From 5 to 25 is 20 links, the furthest that still succeeds.
    EXPECT_EQ(spotX(5, goalIn(25)), 2450);
    EXPECT_EQ(spotX(4, goalIn(25)), 0) << "21 links";
    EXPECT_EQ(spotX(3, goalIn(3)), 0);
}

TEST_F(LinkChoice, ReportsWhatItCannotDo)
{
    // A number that no link is made of, between TT_GRAPPLEHOOK and TT_JUMPPAD, as a navigation file from elsewhere may
    // hold: reported in the library's own words at each of the three places that look for its handler, and passed over.
    constexpr int FOREIGN_TYPE = 16;
    loadWorld(diamond(FOREIGN_TYPE));
    EXPECT_EQ(stepFrom(1, 4), 2);
    bot.standAt(graphCenter(1), 0);
    EXPECT_EQ(bot.stepToward(goalIn(4)).traveltype, FOREIGN_TYPE);
    const std::string printed = botHost.takePrints();
    for (const char* opening : {"Error: ", "Fatal: ", "Fatal: (last) "})
        EXPECT_THAT(printed, testing::HasSubstr(opening + std::string("travel type 16 is unknown\n")));

    stepFrom(9, 4);
    EXPECT_TRUE(outcome.failure && outcome.blocked && outcome.type == MRTYPE_NOAREA);
    BotMoveTowardGoal(&outcome, bot.handle, nullptr, ~0);
    EXPECT_TRUE(outcome.failure && !outcome.blocked);

    // Handle 65 is out of range, while 2 is within it but has no state behind it, hence the two
    // different messages.
    BotMoveTowardGoal(&outcome, 65, nullptr, ~0);
    EXPECT_FALSE(outcome.failure);
    EXPECT_FALSE(BotMoveAlongDirection(2, {}, 0, 0));
    EXPECT_EQ(botHost.takePrints(), "Fatal: move state handle 65 out of range\nFatal: invalid move state 2\n");
}
