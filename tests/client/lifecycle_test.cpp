#include "core/hunk.h"
#include "filesystem/filesystem.h"
#include "tests/client/fixture.h"
#include "tests/support/scripted/gl_device.h"

using ClientLifecycle = clientTest_t;

constexpr int UI_LIFE = 1 << UIENTRY_Init | 1 << UIENTRY_Shutdown | 1 << UIENTRY_SetActiveMenu;

TEST_F(ClientLifecycle, ComesAndGoesWithTheDedicatedSwitch)
{
    start("+set ui_trace " + std::to_string(UI_LIFE));
    EXPECT_EQ(cls.state, CONN_DISCONNECTED);
    EXPECT_EQ(cls.catcherBits, CATCH_UI);

    printed = client->run("dedicated 1");
    EXPECT_THAT(linesAfter("ui: ", printed), ElementsAre("Menu 0", "Shutdown"));
    EXPECT_LT(printed.find("ui: Shutdown"), printed.find("RE_Shutdown( 1 )"));
    EXPECT_EQ(cls.state, CONN_UNSET);
    EXPECT_EQ(engine.run("vid_restart"), "Unknown command \"vid_restart\"\n");
    EXPECT_THAT(engine.run("clientinfo"), HasSubstr("state: 0\n"));

    printed = client->run("dedicated 0");
    EXPECT_THAT(linesAfter("ui: ", printed), ElementsAre("Init 0", "Menu 1"));
    EXPECT_THAT(printed, Not(HasSubstr("already defined")));
    EXPECT_EQ(scriptedDisplay.windowsOpened, 2);
}

TEST_F(ClientLifecycle, AcceptsTwoVersionsOfTheUserInterface)
{
    start("+set ui_version 4");
    Cvar_SetForced("ui_version", "5");
    EXPECT_EQ(dropText([] { testEngine_t::run("vid_restart"); }), "User Interface is version 5, expected 6");
    EXPECT_EQ(uiModule, nullptr);
}

TEST_F(ClientLifecycle, CapturingAFilmFixesTheFrameTime)
{
    start();
    for (const auto& [rate, msec] : {std::pair{"25", 40}, {"2000", 1}, {"0", 70}}) {
        Cvar_SetForced("cl_avidemo", rate);
        const int32_t before = cls.clientTime;
        client->frames(1, 70);
        EXPECT_EQ(cls.clientTime - before, msec) << rate;
    }
}
