// The closed loop: the library presses the controls, the runner's own physics move it, and it has to arrive.
#include "botlib/aas/world_file.h"
#include "botlib/ai/actions.h"
#include "botlib/ai/movement.h"
#include "tests/botlib/bay_fixture.h"
#include "tests/botlib/course.h"
#include "tests/botlib/runner.h"

using testing::Contains;

// Each frame the runner describes itself, the library turns that into controls and the runner
// moves by them, so a mistake on either side ends in a run that does not arrive. The runs of a
// test share one move state.
class ObstacleRun : public bayFixture_t {
protected:
    struct run_t {
        bool arrived;
        std::set<int> travelTypes;
        // Gathered over the whole run, so one frame is enough to set a flag.
        int outcomeFlags;
        bounds_t extent = EMPTY_BOUNDS;
        int64_t allocations; // by the move steps
    };

    void SetUp() override
    {
        startLibrary();
        handle = BotNewMoveState();
    }

    void computeCourse()
    {
        // Has to be set before the links are computed, or the course would lack those for the
        // grapple.
        bots.BotLibSetVariable("grapplereach", "1");
        compute(courseMap());
        botHost.takePrints();
        isOnCourse = true;
    }

    // Gives up in lava or after 300 frames. The goal's area is looked up from its position, so a
    // world must be loaded by then.
    run_t run(const vec3f_t& start, const vec3f_t& end, int travelFlags)
    {
        constexpr int MAX_FRAMES = 300;
        const bot_goalinfo_t goal = {end, AAS_PointAreaNum(end)};
        runner_t runner(start, isOnCourse);
        run_t result{};
        for (int frame = 0; frame < MAX_FRAMES && !result.arrived && !runner.isInLava(); frame++) {
            runFrame(RUNNER_THINK_SECONDS);
            runner.reportEntities(bots);

            const bot_movesetup_t setup = runner.describe();
            bot_moveoutcome_t outcome;
            bot_controls_t controls;
            // Holds just the library's part of a frame, which keeps the runner's own allocations
            // out of the count. The reset comes first, so that the controls read at the end are
            // those of this frame alone.
            const std::function<void()> think = [&] {
                BotActionResetInput(RUNNER_CLIENT);
                BotMoveStateInit(handle, &setup);
                BotMoveTowardGoal(&outcome, handle, &goal, travelFlags);
                BotActionGetInput(RUNNER_CLIENT, RUNNER_THINK_SECONDS, &controls);
            };
            result.allocations += allocationsBy(think);
            runner.obey(controls, outcome);

            result.travelTypes.insert(outcome.traveltype);
            result.outcomeFlags |= outcome.flags;
            Bounds_AddPoint(result.extent, runner.origin);
            result.arrived = Vec3_Distance(runner.origin, end) < 8;
        }
        // Clears what the run left in the shared state. For the same reason an avoid spot has to
        // be set after the run before it.
        BotMoveStateReset(handle);
        return result;
    }

    // The last of the three runs goes without the obstacle's own travel flag and must fail. If it
    // arrived, there would be a way round, and the first run would prove little.
    void expectCleared(const courseObstacle_t& obstacle)
    {
        SCOPED_TRACE(obstacle.name);
        const int flags = TRAVFL_DEFAULT | obstacle.travelFlag;
        const run_t first = run(obstacle.start, obstacle.goal, flags);
        EXPECT_TRUE(first.arrived);
        EXPECT_THAT(first.travelTypes, Contains(obstacle.travelType));
        EXPECT_EQ(botHost.takePrints(), "");

        // The routes are cached by now.
        EXPECT_EQ(run(obstacle.start, obstacle.goal, flags).allocations, 0);
        EXPECT_FALSE(run(obstacle.start, obstacle.goal, flags & ~obstacle.travelFlag).arrived);
    }

    static courseObstacle_t obstacleNamed(std::string_view name)
    {
        return *std::ranges::find(COURSE_OBSTACLES, name, &courseObstacle_t::name);
    }

    int handle = 0;
    bool isOnCourse = false;
};

TEST_F(ObstacleRun, ClearsEveryObstacleOfTheCourse)
{
    computeCourse();
    for (const courseObstacle_t& obstacle : COURSE_OBSTACLES)
        expectCleared(obstacle);
}

// The library never computes these two, but a navigation file may hold them.
TEST_F(ObstacleRun, CrawlsAndJumpsOnTheBigWeapon)
{
    // Edits the links of the loaded world, so it must come after computeCourse. TT_NOTTEAM1 goes
    // into the link beside the type, yet the run has to report the type alone, as the returned
    // obstacle asks.
    const auto retyped = [](std::string_view name, int bay, int type, int flag) {
        courseObstacle_t obstacle = obstacleNamed(name);
        for (aas_reachlink_t& link : aasworld.reach) {
            // The bay is the whole part of x over the spacing. Links of the same type in other
            // bays stay as they are.
            if (link.type() == obstacle.travelType && static_cast<int>(link.start.x / BAY_SPACING) == bay)
                link.travelType = type | TT_NOTTEAM1;
        }
        return courseObstacle_t{obstacle.name, type, flag, obstacle.start, obstacle.goal};
    };
    computeCourse();
    const courseObstacle_t obstacles[] = {retyped("crawlway", CRAWLWAY_BAY, TT_CROUCH, TRAVFL_CROUCH),
                                          retyped("rocket", ROCKET_BAY, TT_BFGJUMP, TRAVFL_BFGJUMP)};
    // Sends the edited links through a file, so the new types must survive writing and loading.
    ASSERT_TRUE(AAS_WriteWorldFile("maps/bays.aas"));
    ASSERT_EQ(bots.BotLoadMap("bays"), BOTERR_NONE);
    runUntilReady();
    botHost.takePrints();
    for (const courseObstacle_t& obstacle : obstacles)
        expectCleared(obstacle);
}

TEST_F(ObstacleRun, WaitsForItsRidesAndGrapplesOffhand)
{
    const auto cross = [&](std::string_view name) {
        const courseObstacle_t obstacle = obstacleNamed(name);
        return run(obstacle.start, obstacle.goal, TRAVFL_DEFAULT | obstacle.travelFlag);
    };
    computeCourse();
    EXPECT_TRUE(cross("lift").outcomeFlags & MOVERES_WAITING);
    EXPECT_TRUE(cross("bobber").outcomeFlags & MOVERES_WAITING);

    bots.BotLibSetVariable("offhandgrapple", "1");
    const run_t offhand = cross("grapple");
    EXPECT_TRUE(offhand.arrived);
    EXPECT_FALSE(offhand.outcomeFlags & MOVERES_WEAPON);
}

TEST_F(ObstacleRun, JumpsATrenchThatItMayNotClimbOutOf)
{
    mapDescription_t map;
    // The trench is 128 deep and runs from 192 to 320, with a ladder up its far side. A standing
    // origin is 24 above the ground, so about 24 down there and 152 on top. The height checks tell
    // the two ways apart by that.
    bayBuilder_t(map).block({0, 192, 0, 128}).block({320, 328, 0, 128}, BAY_LADDER).block({328, 512, 0, 128});
    compute(map);
    const vec3f_t start = bayPoint(0, 64, 153), end = bayPoint(0, 464, 153);

    const run_t through = run(start, end, TRAVFL_DEFAULT);
    EXPECT_TRUE(through.arrived);
    EXPECT_LT(through.extent.mins.z, 25);

    const run_t over = run(start, end, TRAVFL_DEFAULT & ~TRAVFL_LADDER);
    EXPECT_TRUE(over.arrived);
    EXPECT_GT(over.extent.mins.z, 150);
    EXPECT_THAT(over.travelTypes, Contains(TT_JUMP));
}

TEST_F(ObstacleRun, GoesTheLongWayRoundAnAvoidSpot)
{
    // The pillar reaches much further south than north.
    mapDescription_t map = {.world = {.brushes = roomBrushes({{0, -400, 0}, {600, 200, 128}})},
                            .lighting = {.gridSize = std::nullopt}};
    // From y 0 the pillar's north end is 80 away and its south end 280, so a free choice goes
    // north.
    map.world.brushes.push_back({{{200, -280, 0}, {400, 80, 128}}});
    compute(map);
    const vec3f_t start = {100, 0, 25}, end = {500, 0, 25}, spot = {100, 110, 25};

    const run_t north = run(start, end, TRAVFL_DEFAULT);
    EXPECT_TRUE(north.arrived);
    EXPECT_GT(north.extent.mins.y, -100);
    EXPECT_FALSE(north.outcomeFlags & MOVERES_AVOIDSPOT);

    // The spot covers y from 110 - 90 = 20 to 200, which is the north wall, and so closes that
    // passage. The start, 110 away, lies outside it.
    BotMoveAvoidSpot(handle, &spot, 90, 1);
    const run_t south = run(start, end, TRAVFL_DEFAULT);
    EXPECT_TRUE(south.arrived);
    EXPECT_LT(south.extent.mins.y, -280);
    EXPECT_LT(south.extent.maxs.y, 20);
    EXPECT_TRUE(south.outcomeFlags & MOVERES_AVOIDSPOT);
}
