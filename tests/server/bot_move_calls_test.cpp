// Every call to the bot library's controls and movement, made by the module itself.
#include "botlib/aas/travel_flags.h"
#include "botlib/ai/controls.h"
#include "botlib/ai/goal_info.h"
#include "botlib/ai/move_records.h"
#include "tests/server/bot_call_fixture.h"

// The tests drive a bot's controls and movement through the module and read back what the library
// would have the bot do. Controls add up in the library until they are fetched, so takeControls
// ends the frame, copies them and clears them, and each check starts from nothing. The movement
// test keeps the bot's origin fixed and repeats a step of filling the move state and heading for a
// goal, while avoid spots, time and bad arguments change the outcome.
class BotMoveCalls : public botCallTest_t {
protected:
    static constexpr int CLIENT = 2;

    // The second reset removes the mark of a jump.
    bot_controls_t takeControls()
    {
        auto* controls = guarded<bot_controls_t>();
        call(GTRAP_BOT_ACTION_END_FRAME, {CLIENT, 0.5f});
        // The copy has to be taken before the resets, which wipe the controls it is made from.
        call(GTRAP_BOT_ACTION_GET_INPUT, {CLIENT, 0.5f, controls});
        call(GTRAP_BOT_ACTION_RESET_INPUT, {CLIENT});
        call(GTRAP_BOT_ACTION_RESET_INPUT, {CLIENT});
        return *controls;
    }
};

INSTANTIATE_TEST_SUITE_P(, BotMoveCalls, EACH_MODULE_KIND);

TEST_P(BotMoveCalls, Actions)
{
    // These 14 calls each set a single bit. The other 10 numbers from 400 to 423 are covered by
    // takeControls and by the rest of the test.
    const std::pair<int, int> presses[] = {
        {404, 0x20000}, {405, 0x10000}, {406, 0x1},   {407, 0x2},    {408, 0x8},    {409, 0x80}, {410, 0x20},
        {411, 0x100},   {412, 0x200},   {413, 0x800}, {414, 0x1000}, {415, 0x2000}, {417, 0x10}, {418, 0x8000},
    };
    for (const auto& [number, bit] : presses) {
        call(number, {CLIENT});
        EXPECT_EQ(takeControls().actionBits, bit) << "call " << number;
    }

    // 0x44 is made of 0x40 and 0x4, two bits that no call in the table sets.
    call(GTRAP_BOT_ACTION_ADD_FLAGS, {CLIENT, 0x44});
    call(GTRAP_BOT_ACTION_SELECT_WEAPON, {CLIENT, 7});
    call(GTRAP_BOT_ACTION_MOVE, {CLIENT, vec3f_t{1, 2, 3}, 250.0f});
    call(GTRAP_BOT_ACTION_VIEW, {CLIENT, vec3f_t{4, 5, 6}});
    EXPECT_EQ(bytesOf(takeControls()), bytesOf(bot_controls_t{0.5f, {1, 2, 3}, 250, {4, 5, 6}, 0x44, 7}));

    auto* nobody = guarded<bot_controls_t>();
    call(GTRAP_BOT_ACTION_GET_INPUT, {-1, 0.5f, nobody});
    call(GTRAP_BOT_ACTION_GET_INPUT, {CLIENT, 0.5f, nullptr});
    // For a client out of range the record is still written, with 40 zero bytes in place of the
    // buffer's pattern. The null record is simply ignored.
    EXPECT_EQ(bytesOf(*nobody), bytes_t(40, 0));

    // Each enters the module again, in the middle of its own call.
    ASSERT_EQ(server->addBot(), 0);
    const std::string traced = printedBy([&] {
        // The percent sign must not be read as a format, nor the semicolon as the end of a
        // command. One command with the same text has to arrive.
        call(GTRAP_BOT_ACTION_SAY, {0, "100%s; quit"});
        call(GTRAP_BOT_ACTION_SAY_TEAM, {0, "follow"});
        call(GTRAP_BOT_ACTION_COMMAND, {0, "wave"});
    });
    EXPECT_THAT(entryCalls(traced),
                ElementsAre("Command 0 say 100%s; quit", "Command 0 say_team follow", "Command 0 wave"));
    expectCalled({{400, 423}});
}

TEST_P(BotMoveCalls, Movement)
{
    constexpr vec3f_t START = {64, 0, 24.25f}, EAST = {1, 0, 0};
    auto* setup = inProbe(bot_movesetup_t{
        .origin = START, .entitynum = CLIENT, .client = CLIENT, .thinkSeconds = 0.1f, .presencetype = PRES_NORMAL});
    auto* goal = inProbe(bot_goalinfo_t{{448, 0, 25}, 4});
    auto* outcome = guarded<bot_moveoutcome_t>();
    auto* target = guarded<vec3f_t>();
    const int state = call(GTRAP_BOT_NEW_MOVE_STATE);
    // The state is filled from setup anew each time, so the bot stands at START again however
    // often it is told to move.
    const auto step = [&] {
        call(GTRAP_BOT_MOVE_STATE_INIT, {state, setup});
        call(GTRAP_BOT_MOVE_TOWARD_GOAL, {outcome, state, goal, TRAVFL_DEFAULT});
        return bytesOf(*outcome);
    };
    const bytes_t walksEast = bytesOf(bot_moveoutcome_t{.traveltype = TT_WALK, .movedir = EAST});

    // The point is at height 20, lower than the origin of a standing player, and the call still
    // finds the area there.
    EXPECT_EQ(call(GTRAP_BOT_GROUND_AREA_OF_POINT, {vec3f_t{300, 0, 20}, CLIENT}), 3);
    EXPECT_TRUE(call(GTRAP_BOT_FORECAST_VISIBLE_SPOT, {START, 1, goal, TRAVFL_DEFAULT, target}));
    EXPECT_NEAR(target->x, 128, 1);

    // The way east along y 0 passes the spot at a distance of about 10, within its radius of 11,
    // so the move is refused. The spot survives the refilling of the state in step.
    call(GTRAP_BOT_MOVE_AVOID_SPOT, {state, vec3f_t{100, 10, 24}, 11.0f, 1});
    EXPECT_EQ(step(), bytesOf(bot_moveoutcome_t{.failure = 1, .flags = MOVERES_AVOIDSPOT}));
    call(GTRAP_BOT_MOVE_AVOID_SPOT, {state, nullptr, 0, AVOIDSPOT_CLEAR});
    EXPECT_EQ(step(), walksEast);
    EXPECT_EQ(bytesOf(takeControls()), bytesOf(bot_controls_t{0.5f, EAST, 400}));
    EXPECT_TRUE(call(GTRAP_BOT_ROUTE_VIEW_TARGET, {state, goal, TRAVFL_DEFAULT, 200.0f, target}));
    // The view target lies 200 units along the route: 64 + 200 = 264.
    EXPECT_NEAR(target->x, 264, 1);

    // Getting nowhere, the bot comes to shun its only link.
    float now = 1;
    for (const int forgive : {GTRAP_BOT_CLEAR_AVOID_REACH, GTRAP_BOT_CLEAR_LAST_AVOID_REACH}) {
        for (int tries = 0; tries < 5; tries++) {
            // Each frame moves the clock 5.5 seconds, long enough for the try at the link to run
            // out. The clock is kept across both rounds and never goes back.
            call(GTRAP_BOTLIB_FRAME, {now += 5.5f});
            step();
        }
        EXPECT_TRUE(outcome->failure);
        call(forgive, {state});
        // No time passes between forgiving and this step, so only the forgiving call can explain
        // the success.
        EXPECT_EQ(step(), walksEast);
    }

    EXPECT_TRUE(call(GTRAP_BOT_MOVE_ALONG_DIRECTION, {state, vec3f_t{2, 0, 0}, 100.0f, MOVEKIND_CROUCH}));
    // The direction had length 2 and comes out with length 1; the speed alone says how fast to go.
    EXPECT_EQ(bytesOf(takeControls()), bytesOf(bot_controls_t{0.5f, EAST, 100, {}, ACTBIT_CROUCH}));

    // Null arguments to these four calls are ignored or answered with false, without an error.
    call(GTRAP_BOT_MOVE_STATE_INIT, {state, nullptr});
    call(GTRAP_BOT_MOVE_TOWARD_GOAL, {nullptr, state, goal, TRAVFL_DEFAULT});
    EXPECT_FALSE(call(GTRAP_BOT_ROUTE_VIEW_TARGET, {state, goal, TRAVFL_DEFAULT, 200.0f, nullptr}));
    EXPECT_FALSE(call(GTRAP_BOT_FORECAST_VISIBLE_SPOT, {START, 1, nullptr, TRAVFL_DEFAULT, target}));

    call(GTRAP_BOT_MOVE_STATE_RESET, {state});
    // The reset emptied the state, so there is no longer a place in it from which to follow the
    // route.
    EXPECT_FALSE(call(GTRAP_BOT_ROUTE_VIEW_TARGET, {state, goal, TRAVFL_DEFAULT, 200.0f, target}));
    call(GTRAP_BOT_DELETE_MOVE_STATE, {state});
    // Both calls in step complain about the deleted state, so the message appears more than once.
    // The outcome is still cleared, to 52 zero bytes.
    EXPECT_THAT(printedBy([&] { EXPECT_EQ(step(), bytes_t(52, 0)); }), HasSubstr("invalid move state 1\n"));
    expectCalled({{548, 557}, {572, 572}, {574, 574}});
}
