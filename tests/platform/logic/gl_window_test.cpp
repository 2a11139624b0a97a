/*
 * Exercises the OpenGL window code against a simulated machine: the choice of display mode, the
 * window's place, its reaction to focus and commands, and the gamma ramp. A test boots with
 * startPlatform, usually makes the window through GLimp_Init or restartGL, and then acts through
 * cvars, queued commands or window events. Results are read from machine, glDriverConfig, cvars
 * and the printed text. That state is global, so the steps inside a test build on each other.
 */
#include "core/print.h"
#include "platform/game_window.h"
#include "platform/gl/window.h"
#include "tests/platform/logic/common.h"

// Minimized hides the other placements, so a minimized fullscreen window reads as "minimized". The
// suffixes name what is still taken from the desktop; a bare "minimized" thus also proves that
// mode and ramp were given back.
static std::string windowState()
{
    std::string state = winGlobals.minimized ? "minimized" : machine.placement.fullscreen ? "fullscreen" : "windowed";
    state += winGlobals.appActive ? " active" : "";
    state += machine.changedMode ? " own-mode" : "";
    state += machine.ramp != straightRamp() ? " own-gamma" : "";
    return state;
}

TEST(DisplayMode, TakesTheFirstLargerModeWhenTheSizeIsNotOffered)
{
    startPlatform("+set r_fullscreen 1 +set r_mode 4");
    // 640x480 is too small for the 800 wide mode, and the 8 bit entry is passed over. The first
    // fit in list order wins, so 1280x1024 is taken although a closer 1024x768 follows.
    machine.modes = {{640, 480, 32, 60}, {1024, 768, 8, 60}, {1280, 1024, 16, 75}, {1024, 768, 32, 60}};
    EXPECT_THAT(restartGL(), HasSubstr("...calling CDS: failed, bad mode\n...trying next higher resolution: ok\n"));
    EXPECT_EQ(machine.changedMode, machine.modes[2]);
    EXPECT_EQ(glDriverConfig.screenWidth, 800);
    EXPECT_EQ(glDriverConfig.refreshRate, 75);
    EXPECT_THAT(printsOf([] { GLimp_SetWindowMode(WINMODE_RESTART); }),
                HasSubstr("avoiding redundant CDS\n...window already present"));

    // Build 950 counts as an early Windows 95 that cannot change depth: the wish for 16 bits only
    // brings a warning, and the mode change still goes ahead.
    machine.os = {OS_WINDOWS_9X, 4, 950};
    Cvar_SetForced("r_mode", "3");
    Cvar_SetForced("r_colorbits", "16");
    EXPECT_THAT(restartGL(),
                HasSubstr("WARNING:...changing depth not supported on Win95 < pre-OSR 2.x\n...calling CDS: ok\n"));
}

TEST(DisplayMode, AsksBeforeUsingAPoorDesktopDepth)
{
    startPlatform();
    GLimp_Init();
    // The question fails, so a mode that needs it is refused. In a window the desktop's depth
    // counts even with colorBits at 16; in fullscreen an explicit 32 replaces the 24 bit desktop
    // and nothing is asked.
    machine.failing = {"question"};
    const struct {
        int desktopBits, colorBits;
        bool fullscreen, asks;
    } cases[] = {
        {24, 0, false, true}, {8, 0, true, true}, {8, 16, false, true}, {24, 32, true, false}, {16, 0, false, false},
    };
    for (const auto& [desktopBits, colorBits, fullscreen, asks] : cases) {
        GLW_RestoreDesktopMode();
        machine.desktop.bits = desktopBits;
        machine.questions = 0;
        windowModeReady = false;
        EXPECT_EQ(GLW_TryMode({3, colorBits, fullscreen, "opengl32"}), !asks) << desktopBits << " " << colorBits;
        EXPECT_EQ(machine.questions, asks);
    }
    EXPECT_EQ(printsOf([] { GLW_TryMode({99}); }),
              "...setting mode 99: invalid mode\n...WARNING: could not set the given mode (99)\n");
}

TEST(DisplayMode, KeepsTheWindowOnTheDesktopAndRemembersWhereItWasMoved)
{
    startPlatform("+set vid_xpos -50 +set vid_ypos 5000");
    // The frame turns 640x480 into 646x505. On the 1024x768 desktop -50 is raised to 0, and 5000
    // is cut to 768 - 505 = 263.
    EXPECT_THAT(restartGL(), HasSubstr("...created window@0,263 (646x505)\n"));
    Sys_GameWindowMoved({900, 40});
    // 900 is cut to 1024 - 646 = 378 for this window only. The cvar keeps 900, as the next restart
    // shows.
    EXPECT_THAT(restartGL(), HasSubstr("...created window@378,40 "));
    Cvar_SetForced("r_mode", "6"); // with its frame it is larger than the desktop
    EXPECT_THAT(restartGL(), HasSubstr("...created window@900,40 "));

    // A move reported in fullscreen must not overwrite the place of the window.
    GLimp_SetWindowMode(WINMODE_FULLSCREEN);
    Sys_GameWindowMoved({0, 0});
    EXPECT_EQ(Cvar_IntOf("vid_xpos"), 900);
}

TEST(WindowModes, FollowCommandsAndTheFocusOnOneWindow)
{
    startPlatform();
    GLimp_Init();
    Cmd_AddCommand("focus", [] { machine.setFocus(true); });
    Cmd_AddCommand("blur", [] { machine.setFocus(false); });
    Cmd_AddCommand("blurAgain", [] { GLimp_FocusChanged(false); });
    const std::pair<const char*, const char*> steps[] = {
        {"blur", "windowed"},
        {"focus", "windowed active own-gamma"},
        {"windowMode swapFullscreen", "fullscreen active own-mode own-gamma"},
        {"blur", "minimized"},
        {"blurAgain", "minimized"},
        {"focus", "fullscreen active own-mode own-gamma"},
        {"windowMode swapMinimized", "minimized"},
        {"windowMode swapMinimized", "fullscreen active own-mode own-gamma"},
        {"r_fullscreen 0; windowMode restart", "windowed active own-gamma"},
        {"windowMode minimized", "minimized"},
        {"windowMode windowed", "windowed active own-gamma"},
    };
    for (const auto& [command, state] : steps) {
        Cvar_Find("in_keyboardShortcuts")->modified = false;
        Cbuf_AddText(command);
        // No vid_restart command is registered in this test, so a step that fell back to one would
        // print its name as unknown.
        EXPECT_THAT(printsOf(Cbuf_Run), Not(HasSubstr("vid_restart"))) << command;
        EXPECT_EQ(windowState(), state) << command;
        EXPECT_EQ(Cvar_IntOf("r_fullscreen"), glDriverConfig.fullscreen) << command;
        EXPECT_TRUE(Cvar_Find("in_keyboardShortcuts")->modified) << command;
    }
    EXPECT_EQ(machine.windowsMade, 1);
    EXPECT_EQ(printsOf([] { GLimp_SetWindowMode(7); }), "Invalid Window Mode\n");

    // With no mode left to switch to, the change fails on the existing window and a vid_restart is
    // queued instead.
    machine.modes.clear();
    GLimp_SetWindowMode(WINMODE_FULLSCREEN);
    EXPECT_THAT(printsOf(Cbuf_Run), HasSubstr("Unknown command vid_restart"));
}

// What the renderer has loaded is lit for the overbright bits of its mode. When the display that regains the focus
// takes others, as after Alt+Enter, the renderer says so when it builds its colour mappings, and one new start follows.
TEST(WindowModes, RestartVideoOnceWhenTheRendererSaysThatTheOverbrightBitsChanged)
{
    startPlatform();
    GLimp_Init();
    static int restarts;
    Cmd_AddCommand("vid_restart", [] { ++restarts; });
    Cmd_AddCommand("focus", [] { machine.setFocus(true); });
    Cmd_AddCommand("blur", [] { machine.setFocus(false); });
    const std::pair<const char*, int> steps[] = {
        {"windowMode swapFullscreen", 1}, {"windowMode swapFullscreen", 1},
        {"windowMode swapFullscreen", 0}, {"blur; focus", 1},
        {"windowMode minimized", 0},      {"windowMode swapMinimized", 1},
    };
    for (const auto& [command, changes] : steps) {
        neighbours.overbrightChanges = changes;
        restarts = 0;
        Cbuf_AddText(command);
        Cbuf_Run();
        EXPECT_EQ(restarts, changes) << command;
        EXPECT_EQ(neighbours.overbrightChanges, 0) << command;
    }
}

TEST(WindowModes, ClosingQuitsWhateverTheKeyReleasesAdd)
{
    startPlatform();
    GLimp_Init();
    // Text added to the command buffer by the key releases must neither displace the quit nor run
    // together with it.
    neighbours.onKeysReleased = [] { Cbuf_AddText("-attack 178 0\n"); };
    Cmd_AddCommand("quit", [] { Com_Print("quitting\n"); });
    Sys_GameWindowCloseRequested();
    machine.setFocus(false);
    EXPECT_THAT(printsOf(Cbuf_Run), HasSubstr("quitting\n"));
}

TEST(Gamma, RampIsLimitedAndNeverFalls)
{
    startPlatform();
    GLimp_Init();
    std::array<uint8_t, 256> white, falling, dim;
    for (int entry = 0; entry < 256; ++entry) {
        white[entry] = 255;
        falling[entry] = entry == 10 ? 100 : 5;
        dim[entry] = static_cast<uint8_t>(entry / 2);
    }
    GLimp_ApplyGammaRamp(white, falling, dim);
    const auto& [red, green, blue] = machine.ramp;
    // Byte 255 widens to 0xFFFF, but the low entries are capped at (128 + entry) << 8: entry 0
    // stops at 0x8000 and 126 at 0xFE00. Entry 127 is held to 0xFE00 too, and 128 gets the full
    // value.
    EXPECT_THAT((std::array{red[0], red[1], red[126], red[127], red[128]}),
                ElementsAre(0x8000, 0x8100, 0xFE00, 0xFE00, 0xFFFF));
    // Green peaks at entry 10 with 100, or 0x6464, and the 5s after it are raised to that. Blue
    // ends at 255 / 2 = 127, or 0x7F7F.
    EXPECT_THAT((std::array{green[9], green[10], green[255], blue[255]}), ElementsAre(0x0505, 0x6464, 0x6464, 0x7F7F));

    machine.failing = {"setRamp"};
    EXPECT_EQ(printsOf(R_BuildColorMappings), "SetDeviceGammaRamp failed.\n");
    machine.setFocus(false);
    EXPECT_EQ(printsOf(R_BuildColorMappings), "");
    EXPECT_EQ(machine.ramp, straightRamp());
}

TEST(Gamma, DesktopRampIsCheckedBeforeItIsTrusted)
{
    startPlatform();
    // A high byte of 0xFF as early as entry 181 is not believed. The teardown then sets a plain
    // ramp of entry << 8 instead, 0xB500 for 181, with 0xFFFF at the end.
    machine.ramp[0][181] = 0xFF80;
    EXPECT_THAT(restartGL(), HasSubstr("WARNING: suspicious gamma tables"));
    EXPECT_TRUE(glDriverConfig.hardwareGamma);
    GLimp_TearDown();
    EXPECT_THAT((std::array{machine.ramp[0][181], machine.ramp[2][254], machine.ramp[2][255]}),
                ElementsAre(0xB500, 0xFE00, 0xFFFF));

    machine.ramp[1].back() = 0x00FF;
    EXPECT_THAT(restartGL(), HasSubstr("WARNING: device has broken gamma support"));
    EXPECT_FALSE(glDriverConfig.hardwareGamma);

    machine.ramp = straightRamp();
    Cvar_SetForced("r_ignorehwgamma", "1");
    restartGL();
    R_BuildColorMappings();
    EXPECT_FALSE(glDriverConfig.hardwareGamma);
    EXPECT_EQ(machine.ramp, straightRamp());
}
