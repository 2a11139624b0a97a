/*
 * Takes a whole client through starting, joining, changing maps, restarting, failing and shutting
 * down, and checks that each path ends in a usable state. Real engine commands drive it, while
 * probe modules report the calls they get and can be told to fail at a chosen entry point. The
 * order of those reports shows the order of teardown, and resource counts taken after each round
 * show leaks.
 */
#include "core/hunk.h"
#include "core/zone.h"
#include "filesystem/filesystem.h"
#include "tests/client/fixture.h"
#include "tests/support/scripted/gl_device.h"

using ClientLifecycle = clientTest_t;

// One bit for each entry point that ui_trace is to report.
constexpr int UI_LIFE = 1 << UIENTRY_Init | 1 << UIENTRY_Shutdown | 1 << UIENTRY_SetActiveMenu;

TEST_F(ClientLifecycle, ComesAndGoesWithTheDedicatedSwitch)
{
    start("+set ui_trace " + std::to_string(UI_LIFE));
    EXPECT_EQ(cls.state, CONN_DISCONNECTED);
    EXPECT_EQ(cls.catcherBits, CATCH_UI);

    printed = client->run("dedicated 1");
    EXPECT_THAT(linesAfter("ui: ", printed), ElementsAre("Menu 0", "Shutdown"));
    // The menu module must be gone before the renderer it draws with.
    EXPECT_LT(printed.find("ui: Shutdown"), printed.find("RE_Shutdown( 1 )"));
    EXPECT_EQ(cls.state, CONN_UNSET);
    EXPECT_EQ(engine.run("vid_restart"), "Unknown command \"vid_restart\"\n");
    // clientinfo outlives the client, unlike vid_restart; 0 is CONN_UNSET.
    EXPECT_THAT(engine.run("clientinfo"), HasSubstr("state: 0\n"));

    printed = client->run("dedicated 0");
    EXPECT_THAT(linesAfter("ui: ", printed), ElementsAre("Init 0", "Menu 1"));
    // A command left behind by the shutdown would be reported as already defined here.
    EXPECT_THAT(printed, Not(HasSubstr("already defined")));
    EXPECT_EQ(scriptedDisplay.windowsOpened, 2);
}

TEST_F(ClientLifecycle, AcceptsTwoVersionsOfTheUserInterface)
{
    start("+set ui_version 4");
    Cvar_SetForced("ui_version", "5");
    EXPECT_EQ(dropText([] { testEngine_t::run("vid_restart"); }), "User Interface is version 5, expected 6");
    // A refused module must not stay in place for a later frame to call.
    EXPECT_EQ(uiModule, nullptr);
}

TEST_F(ClientLifecycle, CapturingAFilmFixesTheFrameTime)
{
    start();
    // 1000 / 25 gives 40 ms. 1000 / 2000 comes to 0 in whole numbers and is raised to 1. With 0
    // the real 70 ms count.
    for (const auto& [rate, msec] : {std::pair{"25", 40}, {"2000", 1}, {"0", 70}}) {
        Cvar_SetForced("cl_avidemo", rate);
        const int32_t before = cls.clientTime;
        client->frames(1, 70);
        EXPECT_EQ(cls.clientTime - before, msec) << rate;
    }
}

TEST_F(ClientLifecycle, EntersALocalPureGameAndChangesMapOverTheSameChannel)
{
    start("+set cg_trace 3 +set activeAction \"echo arrived\"");
    printed = client->startLocalGame();
    EXPECT_THAT(linesAfter("cgame: ", printed), ElementsAre(StartsWith("Init ")));
    EXPECT_TRUE(connectedToPure);
    EXPECT_EQ(cls.catcherBits, 0);
    Cbuf_AddText("echo later\n");
    // Run together, the two texts would make a single echo, and later would not begin a line.
    EXPECT_THAT(client->frames(), AllOf(HasSubstr("arrived"), HasSubstr("\nlater"))) << "two commands";
    EXPECT_STREQ(Cvar_TextOf("activeAction"), "");

    // The module is replaced at the map change, but the numbering of packets goes on.
    const int32_t sequence = conn.channel.outSequence;
    EXPECT_THAT(linesAfter("cgame: ", client->startLocalGame("other")), ElementsAre("Shutdown", StartsWith("Init ")));
    EXPECT_STREQ(cl.mapFileName, "maps/other.bsp");
    EXPECT_GT(conn.channel.outSequence, sequence);

    // The server lives on, and takes a new connection.
    client->run("disconnect");
    EXPECT_TRUE(sv_running->integer);
    EXPECT_STREQ(Cvar_TextOf("ui_singlePlayerActive"), "0");
    EXPECT_EQ(engine.run("reconnect"), "Can't reconnect to localhost.\n");
    client->startLocalGame();
}

TEST_F(ClientLifecycle, TheMenuComesBackWhenTheServerStopsBeforeTheClientHasJoined)
{
    start();
    client->run("map probe; killserver");
    client->frames(2);
    EXPECT_EQ(probeUI.memory().menu, MENU_MAIN);
}

TEST_F(ClientLifecycle, NothingGrowsThroughRestartsTimeoutsAndModuleErrors)
{
    engine.putFile("menu.cfg", "word");
    start("+set cl_timeout 1 +set sv_reconnectlimit 0");
    const auto loadWorld = [] {
        probeCGame.call(CGSYS_ClipLoadMap, {cl.mapFileName + std::string()});
        probeCGame.call(CGSYS_RendLoadWorld, {cl.mapFileName + std::string()});
    };
    const auto expectMenu = [&] {
        client->framesUntil(CONN_DISCONNECTED);
        client->frames(2);
        EXPECT_EQ(probeUI.memory().menu, MENU_MAIN);
    };

    std::vector<std::tuple<int, int, int, int>> used;
    for (int round = 0; round < 3; round++) {
        client->startLocalGame();
        for (const char* restart : {"map other", "map_restart 0", "vid_restart", "snd_restart"}) {
            const int32_t before = cl.snap.serverTime;
            client->run(restart);
            // The active state alone could still be the one from before the restart; newer
            // snapshots show that the game goes on.
            client->framesUntil([&] { return cls.state == CONN_ACTIVE && cl.snap.serverTime > before + 600; });
            // The other restarts bring a new module, which has to load its world again;
            // map_restart keeps the old one.
            if (restart != std::string_view("map_restart 0"))
                loadWorld();
        }

        // The module fails with a file and a script open.
        probeCGame.call(CGSYS_FileOpen, {"notes.txt", probeCGame.make<fsHandle_t>(), FS_WRITE});
        EXPECT_EQ(probeCGame.call(CGSYS_ScriptLoad, {"menu.cfg"}), 1);
        probeCGame.callAtEntry(CGENTRY_DrawActiveFrame, CGSYS_Error, {"broken"});
        EXPECT_EQ(dropReason(), "broken");
        expectMenu();

        client->addScriptedServer();
        // The scripted server stays silent from here, so the client leaves by the timeout of one
        // second.
        client->joinScriptedServer().sendsByItself = false;
        loadWorld();
        expectMenu();
        client->run("disconnect");
        used.emplace_back(Hunk_FreeSpace(), FS_OpenHandleCount(), Z_Usage().mainBytes, Cvar_FreeRecords());
    }
    // The first round may set up things that are kept, so the second is the measure for the third.
    EXPECT_EQ(used[1], used[2]);
    EXPECT_EQ(FS_OpenHandleCount(), 0);
}

TEST_F(ClientLifecycle, AModuleThatFailsAsItShutsDownIsNotAskedAgain)
{
    start();
    // The module has to count as ended even though its shutdown failed, or the restart would call
    // it again and fail again.
    probeUI.callAtEntry(UIENTRY_Shutdown, UISYS_Error, {"last words"});
    EXPECT_THAT(client->run("vid_restart"), HasSubstr("ERROR: last words"));
    client->frames();
    EXPECT_EQ(probeUI.memory().menu, MENU_MAIN);
}
