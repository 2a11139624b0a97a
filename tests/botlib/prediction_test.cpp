// The movement forecast and the physics under it, on the obstacle course. With the usual settings a frame adds 8 units
// to the fall of the one before, a walker makes 32 and a jump begins with 24.
#include "botlib/aas/physics.h"
#include "botlib/aas/prediction.h"
#include "tests/botlib/bay_fixture.h"
#include "tests/botlib/course.h"

// Builds requests with fall and go, runs them on the course and compares where, when and why each
// forecast stops.
class Prediction : public bayFixture_t {
protected:
    void SetUp() override
    {
        startLibrary();
        ASSERT_EQ(loadBareMap("bays", courseMap()), BOTERR_NONE);
    }

    static aas_moverequest_t fall(const vec3f_t& origin, int stopEvents, const vec3f_t& velocity = {})
    {
        return {.origin = origin, .velocity = velocity, .maxFrames = 30, .stopEvents = stopEvents};
    }

    // The command lasts for the whole forecast, as both frame counts are the same.
    static aas_moverequest_t go(const vec3f_t& origin, const vec3f_t& command, int frames, int stopEvents = 0,
                                int stopArea = 0)
    {
        return {.origin = origin,
                .onGround = true,
                .command = command,
                .commandFrames = frames,
                .maxFrames = frames,
                .stopEvents = stopEvents,
                .stopArea = stopArea};
    }

    static aas_moveforecast_t forecastOf(const aas_moverequest_t& request)
    {
        aas_moveforecast_t forecast;
        EXPECT_TRUE(AAS_ClientMovementForecast(forecast, request));
        return forecast;
    }
};

constexpr vec3f_t EAST = {400, 0, 0};

TEST_F(Prediction, EndsWhereAndWhenItShould)
{
    const auto at = bayPoint;
    const int shelf = firstAreaOf(STEP_BAY) + 1;
    // A frame is a tenth of a second. The fall from 350 has 326 units to go: eight frames cover 8
    // + 16 + ... + 64 = 288, so it lands in the ninth, which is frame 8. The jump rises 24 + 16 +
    // 8 = 48 in its three frames, from 24 to about 72.
    const struct {
        const char* name;
        aas_moverequest_t request;
        // With an event, frames is the number of the frame it stopped in, counted from 0. With
        // event 0 the forecast used up its frames, and the number is how many it ran.
        int event, frames;
        vec3f_t end;
    } cases[] = {
        {"no frames", go(at(STEP_BAY, 100, 100), EAST, 0), 0, 0, at(STEP_BAY, 100, 100.25f)},
        {"walk", go(at(STEP_BAY, 100, 24), EAST, 3), 0, 3, at(STEP_BAY, 196, 24)},
        {"crouch", go(at(CRAWLWAY_BAY, 200, 24), {400, 0, -400}, 3), 0, 3, at(CRAWLWAY_BAY, 230, 24)},
        {"too tall", go(at(CRAWLWAY_BAY, 200, 24), EAST, 3), 0, 3, at(CRAWLWAY_BAY, 208.75f, 24)},
        {"jump", go(at(STEP_BAY, 100, 24), {0, 0, 270}, 3), 0, 3, at(STEP_BAY, 100, 72.25f)},
        {"step up", go(at(STEP_BAY, 240, 24), EAST, 1), 0, 1, at(STEP_BAY, 272, 40.25f)},
        {"no step in a jump", go(at(STEP_BAY, 240.8f, 24), {400, 0, 270}, 1), 0, 1, at(STEP_BAY, 240.8f, 48.5f)},
        {"barrier", go(at(BARRIER_BAY, 200, 24), EAST, 3), 0, 3, at(BARRIER_BAY, 240.75f, 24)},
        // Sinking by 4 a frame, and gaining 6 toward the command.
        {"swim", go(at(POOL_BAY, 180, 100), {0, 0, 400}, 1), 0, 1, at(POOL_BAY, 180, 102.25f)},
        {"ground is near", fall(at(STEP_BAY, 100, 200), MSTOP_HITGROUND), MSTOP_HITGROUND, 5,
         at(STEP_BAY, 100, 32.25f)},
        {"a soft landing", fall(at(STEP_BAY, 100, 240), MSTOP_FALLDAMAGE), 0, 30, at(STEP_BAY, 100, 24)},
        {"a hard landing", fall(at(STEP_BAY, 100, 350), MSTOP_FALLDAMAGE), MSTOP_FALLDAMAGE, 8, at(STEP_BAY, 100, 24)},
        {"a dive", fall(at(POOL_BAY, 180, 130), MSTOP_FALLDAMAGE, {0, 0, -900}), 0, 30, at(POOL_BAY, 180, 24)},
        {"lava at the feet", fall(at(GAP_BAY, 256, 100), MSTOP_HAZARDS), MSTOP_ENTERLAVA, 1, at(GAP_BAY, 256, 76.25f)},
        {"rising out of water", fall(at(POOL_BAY, 180, 140), MSTOP_HAZARDS, {0, 0, 200}), MSTOP_ENTERWATER, 1,
         at(POOL_BAY, 180, 156.25f)},
        {"off a ledge", go(at(LEDGE_BAY, 250, 152), EAST, 5, MSTOP_LEAVEGROUND), MSTOP_LEAVEGROUND, 0,
         at(LEDGE_BAY, 282, 152)},
        {"before a gap", go(at(LEDGE_BAY, 220, 152), EAST, 5, MSTOP_GAP), MSTOP_GAP, 1, at(LEDGE_BAY, 252, 152)},
        {"water is no gap", go(at(POOL_BAY, 130, 152), EAST, 1, MSTOP_GAP), 0, 1, at(POOL_BAY, 162, 152)},
        {"a pad, but not at once", go(at(PAD_BAY, 100, 24), EAST, 5, MSTOP_TOUCHJUMPPAD), MSTOP_TOUCHJUMPPAD, 1,
         at(PAD_BAY, 132, 24)},
        {"a teleporter", go(at(TELEPORTER_BAY, 180, 24), EAST, 5, MSTOP_TOUCHTELEPORTER), MSTOP_TOUCHTELEPORTER, 0,
         at(TELEPORTER_BAY, 193, 24)},
        {"into an area", go(at(STEP_BAY, 190, 24), EAST, 5, MSTOP_ENTERAREA, shelf), MSTOP_ENTERAREA, 1,
         at(STEP_BAY, 241, 40)},
        {"onto an area", go(at(STEP_BAY, 240, 24), EAST, 5, MSTOP_HITGROUNDAREA, shelf), MSTOP_HITGROUNDAREA, 1,
         at(STEP_BAY, 272.4f, 40.7f)},
    };
    for (const auto& [name, request, event, frames, end] : cases) {
        const aas_moveforecast_t forecast = forecastOf(request);
        EXPECT_EQ(std::pair(forecast.stopEvent, forecast.frames), std::pair(event, frames)) << name;
        EXPECT_THAT(forecast.endPos, IsAbout(end)) << name;
    }
}

TEST_F(Prediction, StepsUpFromEitherSide)
{
    mapDescription_t map;
    bayBuilder_t(map).block({224, 288, 0, 16});
    // Replaces the course that SetUp loaded.
    ASSERT_EQ(loadBareMap("bays", map), BOTERR_NONE);
    // The block's middle is at 256 and its sides are 32 away, so these starts lie before it. Two
    // frames cover 64 units: from 50 the walker ends 14 past the middle, from 71.3 it ends 7.3
    // short of it, both on top. The origin is then at 16 + 24 = 40.
    for (const float distance : {50.0f, 55.5f, 60.0f, 71.3f}) {
        for (const float side : {-1.0f, 1.0f})
            EXPECT_NEAR(forecastOf(go(bayPoint(0, 256 + side * distance, 24), EAST * -side, 2)).endPos.z, 40, 0.5f)
                << side * distance;
    }
}

TEST_F(Prediction, FillsTheRecord)
{
    const aas_moveforecast_t splash = forecastOf(fall(bayPoint(POOL_BAY, 180, 170), MSTOP_HAZARDS));
    EXPECT_EQ(std::tuple(splash.endContents, splash.endArea, splash.time, splash.trace.fraction),
              std::tuple(+CONTENTS_WATER, firstAreaOf(POOL_BAY) + 2, 0.1f, 0.0f));
    // Two frames of falling add 80 each, while the time of 0.1 counts only the frame completed
    // before.
    EXPECT_THAT(splash.velocity, IsAbout(vec3f_t{0, 0, -160}));

    // After this one stop the velocity is in units a frame.
    const aas_moveforecast_t crash = forecastOf(fall(bayPoint(STEP_BAY, 100, 350), MSTOP_FALLDAMAGE, {50, 0, 0}));
    EXPECT_EQ(crash.velocity, (vec3f_t{5, 0, 0}));
    EXPECT_EQ(AAS_PlaneOfNum(crash.trace.planeNum)->normal, (vec3f_t{0, 0, 1}));

    // Sliding on, a crouched player loses a tenth of the speed a frame and stands up where there is room.
    aas_moverequest_t slide = go(bayPoint(CRAWLWAY_BAY, 280, 24), {}, 1);
    slide.presenceType = PRES_CROUCH;
    slide.velocity = {300, 0, 0};
    EXPECT_EQ(forecastOf(slide).presenceType, PRES_CROUCH);
    // The second frame brings it out from under the low ceiling. The speed is then 300 * 0.9 * 0.9
    // = 243.
    slide.maxFrames = 2;
    EXPECT_EQ(forecastOf(slide).presenceType, PRES_NORMAL);
    EXPECT_THAT(forecastOf(slide).velocity, IsAbout(vec3f_t{243, 0, 0}));

    aas_moveforecast_t hit;
    ASSERT_TRUE(AAS_ClientMovementHitBox(hit, fall(bayPoint(STEP_BAY, 100, 200), 0), {{90, -10, 60}, {110, 10, 80}}));
    EXPECT_EQ(std::tuple(hit.stopEvent, hit.frames, hit.trace.endPos), std::tuple(MSTOP_HITBOX, 4, hit.endPos));
    // The feet are 24 below the origin and meet the top of the box, at 80, when the origin is at
    // 104. Four frames fall 8 + 16 + 24 + 32 = 80, to 120, so the fifth one, frame 4, makes the
    // hit.
    EXPECT_THAT(hit.endPos, IsAbout(bayPoint(STEP_BAY, 100, 104)));
}

TEST_F(Prediction, FailsInSolidAndWithoutAWorld)
{
    // The 7 shows that a failed forecast clears the record and doesn't leave old values in it.
    aas_moveforecast_t forecast = {.frames = 7};
    EXPECT_FALSE(PredictMovement(forecast, fall(bayPoint(STEP_BAY, 400, 10), MSTOP_HITGROUND)));
    EXPECT_EQ(std::pair(forecast.frames, forecast.endPos), std::pair(0, vec3f_t{}));

    // Loading a map that isn't there leaves no world, so a start that was good before fails too.
    bots.BotLoadMap("missing");
    EXPECT_FALSE(PredictMovement(forecast, fall(bayPoint(STEP_BAY, 100, 100), MSTOP_HITGROUND)));
}

TEST_F(Prediction, ARunUpLeadsBackUnlessThatFailsOrHurts)
{
    const auto runUp = [](float x, float z, float landingX) {
        return AAS_JumpRunUpStart({.start = bayPoint(GAP_BAY, x, z), .end = bayPoint(GAP_BAY, landingX, z)});
    };
    // 32 in the first frame and, a tenth slower, 28.8 in the second, with a little more for each touch of the floor.
    EXPECT_NEAR(runUp(207, 152, 305).x, bayPoint(GAP_BAY, 207 - 60.8f, 0).x, 5);
    // Where no run-up is possible, the start itself comes back, raised by 1.
    EXPECT_EQ(runUp(100, 50, 305), bayPoint(GAP_BAY, 100, 51));
    EXPECT_EQ(runUp(280, 80, 305), bayPoint(GAP_BAY, 280, 81));
}

TEST_F(Prediction, SensesGroundLiquidAndLadders)
{
    // A standing origin is at 24, so 9 units of air below the feet still count as ground and 11 do
    // not. In the crawlway a standing body doesn't fit at all.
    EXPECT_TRUE(AAS_StandsOnGround(bayPoint(STEP_BAY, 100, 33), PRES_NORMAL, AAS_NO_ENTITIES));
    EXPECT_FALSE(AAS_StandsOnGround(bayPoint(STEP_BAY, 100, 35), PRES_NORMAL, AAS_NO_ENTITIES));
    EXPECT_FALSE(AAS_StandsOnGround(bayPoint(CRAWLWAY_BAY, 256, 25), PRES_NORMAL, AAS_NO_ENTITIES));

    EXPECT_TRUE(AAS_OriginInLiquid(bayPoint(POOL_BAY, 180, 137)));
    EXPECT_FALSE(AAS_OriginInLiquid(bayPoint(POOL_BAY, 180, 139)));

    for (const auto& [x, z, touches] :
         {std::tuple{238.5f, 100.0f, true}, {241.5f, 100, true}, {238, 100, false}, {240, 240, false}})
        EXPECT_EQ(AAS_TouchingLadder(bayPoint(LADDER_BAY, x, z)), touches) << x << ' ' << z;
    EXPECT_FALSE(AAS_TouchingLadder(bayPoint(LIFT_BAY, 304, 100)));
}

TEST_F(Prediction, KnowsTheArithmeticOfJumps)
{
    // The square of the speed over twice the gravity: 270 * 270 / 1600.
    EXPECT_FLOAT_EQ(AAS_JumpApexHeight(270), 45.5625f);
    EXPECT_NEAR(AAS_JumpReachDistance(270), 447.41f, 0.01f);
    // A fall of 250 ends with a squared speed of 1600 * 250 = 400000, and the impact is a
    // ten-thousandth of that. By the same sum 187 gives 29.92 and 188 gives 30.08.
    EXPECT_NEAR(AAS_FallImpact(-250), 40, 0.001f);
    EXPECT_EQ(AAS_SafeFallHeight(), 187);
    // The blast is 8 aside and 24 below: 29.0 from the middle of the body, so 105.5 of damage, and 0.948 of it upward.
    EXPECT_NEAR(AAS_RocketJumpUpSpeed(bayPoint(STEP_BAY, 100, 24)), 270 + 4 * 105.5f * 0.948f, 0.5f);
    // Too high for the blast to add anything, so only the speed of the jump is left.
    EXPECT_EQ(AAS_RocketJumpUpSpeed(bayPoint(STEP_BAY, 100, 300)), 270);

    // A jump at 270 is in the air for 2 * 270 / 800 = 0.675 seconds, so 135 units need a speed of
    // 200, and 220 would need 326, above the limit of 320. A drop of 100 takes 0.5 seconds, and
    // its 50 units aside need 100. A ledge 80 up is above the apex of 45.6, and the last jump has
    // no time in the air.
    const struct {
        float upSpeed;
        vec3f_t end;
        bool isPossible;
        float speed;
    } jumps[] = {{270, {135, 0, 0}, true, 200},
                 {0, {30, 40, -100}, true, 100},
                 {270, {220, 0, 0}, false, 320},
                 {270, {10, 0, 80}, false, 320},
                 {0, {0, 0, 0}, false, 320}};
    for (const auto& [upSpeed, end, isPossible, expected] : jumps) {
        float speed;
        EXPECT_EQ(AAS_JumpHorizontalSpeed(upSpeed, {}, end, speed), isPossible) << pointText(end);
        // Checked for impossible jumps too: they set the speed to the limit of 320.
        EXPECT_NEAR(speed, expected, 0.01f);
    }
}
