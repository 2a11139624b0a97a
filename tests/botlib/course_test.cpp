// The whole computation on the obstacle course: its links, the file that it leaves, and its progress.
#include "botlib/aas/jump_pads.h"
#include "botlib/aas/routes.h"
#include "filesystem/md4.h"
#include "tests/botlib/bay_fixture.h"
#include "tests/botlib/course.h"

using testing::HasSubstr;
using testing::Not;

class Course : public bayFixture_t {
protected:
    void computeCourse()
    {
        bots.BotLibSetVariable("grapplereach", "1");
        compute(courseMap());
    }

    // Looks up the areas of start and goal and asks for a route by the allowed kinds of travel
    // only; 0 means none.
    static int timeOver(const courseObstacle_t& obstacle, int travelFlags)
    {
        return AAS_GoalAreaTravelTime(AAS_PointAreaNum(obstacle.start), &obstacle.start,
                                      AAS_PointAreaNum(obstacle.goal), travelFlags);
    }
};

// A drop costs 70 and 1 for every 16 units; a jump 300 and 3 for every 4; a lift 50 and 1 for every 2; the hook 500 and
// 1 for every 4.
TEST_F(Course, HasExactlyTheseLinks)
{
    // Ledge: 128 down, 70 + 128 / 16 = 78. Gap: from 305 to 207 is 98, 300 + 98 * 3 / 4 = 373.
    // Lift: 184 up, 50 + 184 / 2 = 142. Walking into the crawlway costs 301, out of it 1.
    const std::map<courseBay_t, links_t> expected = {
        {STEP_BAY, {"a>b walk 0", "b>a walk 1"}},
        {CRAWLWAY_BAY, {"a>b walk 301", "b>a walk 1", "b>c walk 1", "c>b walk 301"}},
        {BARRIER_BAY, {"a>b barrier 100", "b>a drop 72"}},
        {LEDGE_BAY, {"a>b drop 78", "b>c walk 0", "c>b walk 1"}},
        {GAP_BAY, {"a>d jump 373", "d>a jump 373", "a>b drop 78", "d>b drop 78"}},
        {POOL_BAY,
         {"a>b drop 78", "b>a waterjump 400", "b>d swim 1", "d>b swim 1", "d>e swim 1", "e>d swim 1",
          "e>g waterjump 400", "g>e drop 78"}},
        {LADDER_BAY, {"a>b ladder 10", "b>a drop 10", "b>c walk 1", "c>b walk 1"}},
        {TELEPORTER_BAY, {"a>b walk 1", "b>d teleport 50", "d>e walk 0", "e>d walk 1"}},
        {LIFT_BAY, {"a>b lift 142", "b>a drop 82"}},
        {BOBBER_BAY, {"a>d bobber 300", "d>a bobber 300", "a>b drop 80", "d>b drop 80"}},
        {PAD_BAY, {"a>b walk 1", "d>b walk 1", "b>e pad 250", "e>d drop 82"}},
        {GRAPPLE_BAY, {"a>b grapple 604", "b>a drop 80"}},
        {ROCKET_BAY, {"a>b rocket 500", "b>a drop 80"}},
    };
    computeCourse();
    for (int bay = 0; bay < COURSE_BAYS; bay++)
        EXPECT_EQ(linksOf(bay), expected.at(static_cast<courseBay_t>(bay))) << "bay " << bay;
    EXPECT_THAT(botHost.prints, Not(testing::AnyOf(HasSubstr("Warning"), HasSubstr("Error"), HasSubstr("Fatal"))));
}

TEST_F(Course, LinksBeginAndEndWhereAPlayerDoes)
{
    // These are places of a player's origin, 24 above the floor and 15 from a wall: the step at
    // 256, 16 high, is met at 241, 24 and taken at 246, 40. The hook's link ends on the underside
    // of the timber instead, at 368.
    const struct {
        int bay;
        char from;
        int type;
        float startX, startZ, endX, endZ;
    } cases[] = {
        {STEP_BAY, 'a', TT_WALK, 241, 24, 246, 40},
        {CRAWLWAY_BAY, 'c', TT_WALK, 303, 24, 298, 24},
        {BARRIER_BAY, 'a', TT_BARRIERJUMP, 241, 24, 246, 56},
        {LEDGE_BAY, 'a', TT_WALKOFFLEDGE, 271, 152, 273, 24},
        {GAP_BAY, 'd', TT_JUMP, 305, 152, 207, 152},
        {POOL_BAY, 'b', TT_SWIM, 225, 28, 227, 28},
        {POOL_BAY, 'e', TT_WATERJUMP, 369, 136, 384, 152},
        {LADDER_BAY, 'a', TT_LADDER, 241, 184, 256, 264},
        {TELEPORTER_BAY, 'b', TT_TELEPORT, 224, 64, 352, 32.25f},
        {LIFT_BAY, 'a', TT_ELEVATOR, 199.1f, 27, 326, 219}, // a model's bounds are a unit wider than its brushes
        {BOBBER_BAY, 'a', TT_FUNCBOB, 95, 186, 401, 185},
        {GRAPPLE_BAY, 'a', TT_GRAPPLEHOOK, 160, 24, 401, 368},
        {ROCKET_BAY, 'a', TT_ROCKETJUMP, 160, 24, 401, 184},
    };
    computeCourse();
    for (const auto& [bay, from, type, startX, startZ, endX, endZ] : cases) {
        EXPECT_THAT(linkFrom(bay, from, type).start, IsAbout(bayPoint(bay, startX, startZ))) << "type " << type;
        EXPECT_THAT(linkFrom(bay, from, type).end, IsAbout(bayPoint(bay, endX, endZ))) << "type " << type;
    }
}

// The rides use a link's face and edge numbers for data of their own. For the pad these are
// speeds. It lifts from the middle of its trigger, at 4, to the apex at 293, so 2 * 289 / 0.85 =
// 680 upwards, and 160 / 0.85 * 1.1 = 207 along.
TEST_F(Course, RidesCarryWhatABotNeedsToTakeThem)
{
    const auto dataOf = [](const aas_reachlink_t& link) { return std::pair(link.faceNum, link.edgeNum); };
    computeCourse();
    // The plus makes an int of the enumerator, so that the pairs have one type.
    EXPECT_EQ(dataOf(linkFrom(LIFT_BAY, 'a', TT_ELEVATOR)), std::pair(+LIFT_MODEL, COURSE_LIFT_HEIGHT));

    // The bobber's middle is at 256 and swings 88 to either side. The end where the bot boards
    // goes in the upper 16 bits and the far end in the lower, so the link back has them swapped.
    constexpr int WEST = BOBBER_BAY * 1024 + 168, EAST = BOBBER_BAY * 1024 + 344;
    EXPECT_EQ(dataOf(linkFrom(BOBBER_BAY, 'a', TT_FUNCBOB)), std::pair(0x10000 | BOBBER_MODEL, WEST << 16 | EAST));
    EXPECT_EQ(dataOf(linkFrom(BOBBER_BAY, 'd', TT_FUNCBOB)), std::pair(0x10000 | BOBBER_MODEL, EAST << 16 | WEST));

    // A rise of 289 takes 0.85 s, in which 160 units and a tenth more are covered.
    EXPECT_EQ(dataOf(linkFrom(PAD_BAY, 'b', TT_JUMPPAD)), std::pair(680, 207));
    // Near the apex the box meets the flight from the pad's area, the second of the bay; above the
    // start, at 64, no flight passes.
    constexpr bounds_t ITEM = {{-8, -8, -8}, {8, 8, 8}};
    EXPECT_EQ(AAS_JumpPadAreaHittingBox(bayPoint(PAD_BAY, 320, 280), ITEM), firstAreaOf(PAD_BAY) + 1);
    EXPECT_EQ(AAS_JumpPadAreaHittingBox(bayPoint(PAD_BAY, 64, 280), ITEM), 0);
}

TEST_F(Course, EachObstacleNeedsItsTravelFlag)
{
    computeCourse();
    for (const courseObstacle_t& obstacle : COURSE_OBSTACLES) {
        EXPECT_GT(timeOver(obstacle, TRAVFL_DEFAULT | obstacle.travelFlag), 1) << obstacle.name;
        // Even with all other kinds allowed there is no way round.
        EXPECT_EQ(timeOver(obstacle, ~obstacle.travelFlag), 0) << obstacle.name;
    }
}

TEST_F(Course, IsWrittenBackAndReadyAtOnceAfterARestart)
{
    computeCourse();
    // Copies the bytes, since the restart replaces the links that aasworld holds.
    const auto allLinks = [] {
        const auto bytes = std::as_bytes(std::span(aasworld.reach));
        return std::vector(bytes.begin(), bytes.end());
    };
    const auto allTimes = [] {
        std::vector<int> times;
        for (const courseObstacle_t& obstacle : COURSE_OBSTACLES)
            times.push_back(timeOver(obstacle, ~0));
        return times;
    };
    const auto computed = allLinks();
    const std::vector<int> times = allTimes();

    // Recorded, not worked out: it must be the same number on every build. The header is left out, so that a change
    // to the map file alone does not move it.
    const bytes_t written = toBytes(engine.fileText("maps/bays.aas"));
    EXPECT_EQ(MD4_FoldedChecksum(std::span(written).subspan(sizeof(aas_fileheader_t))), 2146992519);

    bots.BotLibShutdown();
    startLibrary();
    // The map is loaded without compute here, so its checksum is set by hand. The variable for the
    // hook is not set again, yet the hook's link must come back from the file.
    bots.BotLibSetVariable("sv_mapChecksum", std::to_string(MD4_FoldedChecksum(writeMap(courseMap()))).c_str());
    ASSERT_EQ(bots.BotLoadMap("bays"), BOTERR_NONE);
    // One frame is enough when nothing has to be computed; the forced computation below takes
    // more.
    EXPECT_EQ(runUntilReady(), 1);
    EXPECT_THAT(botHost.takePrints(), Not(testing::AnyOf(HasSubstr("calculating"), HasSubstr("writing"))));
    EXPECT_EQ(allLinks(), computed);
    EXPECT_EQ(allTimes(), times);

    // Forced, and now without the hook.
    bots.BotLibSetVariable("forcereachability", "1");
    ASSERT_EQ(bots.BotLoadMap("bays"), BOTERR_NONE);
    EXPECT_GT(runUntilReady(), 1);
    EXPECT_EQ(linksOf(GRAPPLE_BAY), links_t{"b>a drop 80"});
}

TEST_F(Course, AnInterruptedComputationGivesItsMemoryBack)
{
    const auto loadAndRun = [&](int frames) {
        ASSERT_EQ(loadBareMap("bays", courseMap()), BOTERR_NONE);
        for (int i = 0; i < frames; i++)
            runFrame();
        ASSERT_FALSE(AAS_WorldReady());
    };
    const auto zoneAfterShutdown = [&] {
        bots.BotLibShutdown();
        return Z_Usage().mainBytes;
    };
    // Loaded before the baseline is taken, so that what the collision map keeps is not counted
    // against the library.
    loadCollisionMap("bays", writeMap(courseMap()));
    const int baseline = zoneAfterShutdown();

    startLibrary();
    loadAndRun(10);
    const int whileComputing = Z_Usage().mainBytes;
    // Shows that 10 frames in there are over 3 MB to lose; otherwise the checks below would prove
    // little.
    EXPECT_GT(whileComputing - baseline, 3 << 20);
    loadAndRun(20);
    // The second load drops the first computation; memory kept from it would show here on top.
    EXPECT_EQ(Z_Usage().mainBytes, whileComputing);
    EXPECT_EQ(bots.BotLoadMap("missing"), BOTERR_AAS_OPEN);
    // A load that fails drops the computation too. The library still runs, so up to 1 MB over the
    // baseline is allowed.
    EXPECT_LT(Z_Usage().mainBytes - baseline, 1 << 20);

    // Nothing found for the abandoned map turns up in the next.
    loadAndRun(20);
    compute(courseMap());
    EXPECT_EQ(linksOf(STEP_BAY), (links_t{"a>b walk 0", "b>a walk 1"}));

    loadAndRun(10);
    // Shutdown in the middle of computing must leave nothing.
    EXPECT_EQ(zoneAfterShutdown(), baseline);
}
