/*
 * Feeds actions to the bot library and reads back the controls it gathered for a client. Actions
 * add up until BotActionResetInput begins a new frame, and controlsOf reads them without clearing
 * them. The tests cover what carries over a reset, how values are limited and which clients are
 * accepted, with one separate check of line geometry.
 */
#include "botlib/ai/actions.h"
#include "botlib/ai/move/probes.h"
#include "tests/botlib/fixture.h"

class BotActions : public botFixture_t {
protected:
    static bot_controls_t controlsOf(int client)
    {
        // The -1 must be overwritten even for a refused client, as isHeard takes zero bits to mean
        // that nothing was heard.
        bot_controls_t controls = {.actionBits = -1};
        BotActionGetInput(client, 0.25f, &controls);
        return controls;
    }
};

TEST_F(BotActions, AJumpLeavesAMarkThatForbidsTheNext)
{
    // The frames form a chain, so their order matters. A jump, 0x10, leaves 0x80 in the next
    // frame, where both kinds of jump are refused; a delayed jump, 0x8000, leaves nothing.
    // Crouching sets the same 0x80, so in the sixth frame the second jump finds it and takes back
    // the first.
    const struct {
        std::vector<void (*)(int)> presses;
        int bits;
    } frames[] = {
        {{BotActionJump}, 0x10},
        {{BotActionJump, BotActionDelayedJump}, 0x80},
        {{BotActionDelayedJump}, 0x8000},
        {{BotActionJump, BotActionCrouch}, 0x90},
        {{}, 0x80},
        {{BotActionJump, BotActionCrouch, BotActionJump}, 0x80},
        {{}, 0},
    };
    startLibrary();
    for (const auto& frame : frames) {
        BotActionResetInput(0);
        for (const auto press : frame.presses)
            press(0);
        EXPECT_EQ(controlsOf(0).actionBits, frame.bits) << "frame " << &frame - frames;
    }
}

TEST_F(BotActions, TheSpeedIsLimitedAndOnlyViewAndWeaponOutlastAFrame)
{
    startLibrary();
    for (const auto& [asked, stored] : {std::pair{1000.0f, 400}, {-1000, -400}, {NAN, 0}, {250, 250}}) {
        BotActionMove(1, {3, 4, 0}, asked);
        EXPECT_EQ(controlsOf(1).moveSpeed, stored);
    }
    BotActionView(1, {10, 20, 30});
    BotActionSelectWeapon(1, 7);
    EXPECT_EQ(controlsOf(1).moveDir, (vec3f_t{3, 4, 0}));

    BotActionResetInput(1);
    const bot_controls_t expected = {.thinkSeconds = 0.25f, .viewangles = {10, 20, 30}, .weapon = 7};
    // Comparing bytes shows that every field not named in expected is zero again, the direction
    // and speed included.
    EXPECT_TRUE(std::ranges::equal(Bytes_Of(controlsOf(1)), Bytes_Of(expected)));
}

TEST(BotGeometry, LinesMeetInWholeUnitsUnlessParallel)
{
    // The lines y = x and x + y = 7.4 meet at 3.7, which is rounded to 4; the heights 5 and 9 are
    // ignored.
    EXPECT_EQ(LineIntersect2D({0, 0, 5}, {1, 1, 9}, {0, 7.4f, 0}, {7.4f, 0, 0}), (vec3f_t{4, 4, 0}));
    EXPECT_FALSE(LineIntersect2D({0, 0, 0}, {1, 1, 0}, {0, 2, 0}, {3, 5, 0}));
}

TEST_F(BotActions, IgnoreClientsThatDoNotExist)
{
    const auto isHeard = [](int client) {
        BotActionAttack(client);
        BotActionJump(client);
        BotActionMove(client, {}, 1);
        BotActionSayTeam(client, "100%s");
        const bot_controls_t controls = controlsOf(client);
        return controls.actionBits != 0 || controls.thinkSeconds != 0;
    };
    EXPECT_FALSE(isHeard(0));
    bots.BotLibSetVariable("maxclients", "2");
    startLibrary();
    // With two clients the valid numbers are 0 and 1, so 2 is the first one too high.
    for (const int client : {-1, 1, 2, INT32_MAX})
        EXPECT_EQ(isHeard(client), client == 1);
    bots.BotLibShutdown();
    EXPECT_FALSE(isHeard(1));
    // Of all the attempts only client 1's arrived, and its percent sign was not taken as a format.
    EXPECT_THAT(botHost.commands, testing::ElementsAre(testing::Pair(1, "say_team 100%s")));
}
