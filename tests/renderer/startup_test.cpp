/*
 * Starts, restarts and shuts down the renderer against a scripted display, and checks its
 * settings, console commands and error reports. Cvars and display limits are set first, a start or
 * restart picks them up, and the outcome is read from re().config, the display's counters or the
 * printed text. The last test needs none of this: it fills the wave tables and compares single
 * entries.
 */
#include "renderer/commands.h"
#include "renderer/state.h"
#include "renderer/wave_tables.h"
#include "tests/renderer/fixture.h"

using testing::HasSubstr;
using testing::Not;
using RendererStartup = rendererTest_t;

TEST_F(RendererStartup, RefusesAnotherVersion)
{
    engine.boot();
    EXPECT_EQ(printedBy([] { EXPECT_EQ(R_GetRendererAPI(7, testRendererImports()), nullptr); }),
              "Mismatched REF_API_VERSION: expected 8, got 7\n");
}

TEST_F(RendererStartup, KeepsTheWindowOverARestartAndIsInertOnceShutDown)
{
    scriptedDisplay.textureSizeLimit = -1;
    start("+set r_mode 11");
    EXPECT_EQ(re().config.screenWidth, 856);
    EXPECT_NEAR(re().config.screenAspect, 1.7833, 1e-4);
    // The display's limit of -1 is raised to 0 instead of being passed on as a negative size.
    EXPECT_EQ(re().config.textureSizeLimit, 0);

    re().restart();
    // The restart reuses the window, so the count stays at one until a full shutdown.
    EXPECT_EQ(scriptedDisplay.windowsOpened, 1);

    re()->RE_Shutdown(true);
    Hunk_Clear();
    EXPECT_THAT(engine.run("gfxinfo"), HasSubstr("Unknown command"));
    // Measured after the hunk is cleared, so the equal value further down shows that the
    // registration calls allocated nothing.
    const int freeHunk = Hunk_FreeSpace();
    fontRecord_t font;
    EXPECT_EQ(re()->RE_RegisterShaderMipmapped("a") + re()->RE_RegisterModel("b") + re()->RE_RegisterSkin("c"), 0);
    re()->RE_RegisterFont("", 12, font);
    re()->R_RemapShader("d", "e", nullptr);
    re()->RE_LoadWorldMap("maps/f.bsp");
    EXPECT_EQ(Hunk_FreeSpace(), freeHunk);
    re()->RE_FinishRegistration();
    re().frame([&] {
        re()->RE_SetDrawColor(nullptr);
        re()->RE_DrawStretchedPic(0, 0, 1, 1, 0, 0, 1, 1, 0);
        re()->RE_AddRefEntityToScene({});
        re()->RE_AddDynamicLight({}, 1, 1, 1, 1);
        re()->RE_RenderScene({});
    });
    // The frame's scene and drawing calls were accepted, but no picture reached the display.
    EXPECT_EQ(scriptedDisplay.swaps, 0);

    re().restart();
    EXPECT_EQ(scriptedDisplay.windowsOpened, 2);
}

TEST_F(RendererStartup, BringsCvarsIntoRange)
{
    const struct {
        const char *name, *given, *result, *warning;
    } cases[] = {
        {"r_picmip", "1e1", "1", "WARNING: cvar 'r_picmip' must be integral (10.000000)\n"},
        {"r_picmip", "20", "16.000000", "WARNING: cvar 'r_picmip' out of range (20.000000 > 16.000000)\n"},
        {"r_picmip", "3.5", "3.5", nullptr},
        {"r_displayRefresh", "200", "200", nullptr},
        {"r_znear", "0", "0.001000", "WARNING: cvar 'r_znear' out of range (0.000000 < 0.001000)\n"},
    };
    start();
    for (const auto& [name, given, result, warning] : cases) {
        Cvar_SetForced(name, given);
        // Forcing the value only stores it; the restart makes the renderer check it, so the
        // warning has to be captured here.
        const std::string printed = printedBy([&] { re().restart(); });
        EXPECT_STREQ(Cvar_TextOf(name), result);
        // A null warning stands for a value that must pass without any cvar complaint.
        if (warning)
            EXPECT_THAT(printed, HasSubstr(warning));
        else
            EXPECT_THAT(printed, Not(HasSubstr("WARNING: cvar")));
    }
}

TEST_F(RendererStartup, KnowsTheCustomModeAndNoneBeyondTheTable)
{
    start("+set r_customwidth 70 +set r_customheight 50 +set r_customaspect 2");
    int32_t width = 0, height = 0;
    float aspect = 0;
    // The valid modes run from -1, which takes its size and aspect from the three custom cvars, to
    // 11; -2 and 12 lie just outside.
    EXPECT_FALSE(R_GetDisplayModeInfo(width, height, aspect, -2));
    EXPECT_FALSE(R_GetDisplayModeInfo(width, height, aspect, 12));
    EXPECT_TRUE(R_GetDisplayModeInfo(width, height, aspect, -1));
    EXPECT_EQ(std::tuple(width, height, aspect), std::tuple(70, 50, 2.0f));
    EXPECT_THAT(engine.run("modelist"), testing::EndsWith("Mode 10: 2048x1536\nMode 11: 856x480 (wide)\n\n"));
}

TEST_F(RendererStartup, MatchesWindowModesByTheirFirstLetters)
{
    // Three letters are enough, in either case, and what follows them is ignored: "winter" is
    // taken as mode 2. "res" is too short for restart and, like the empty word, prints the usage
    // text.
    const std::pair<std::string, std::optional<int>> cases[] = {
        {"restart", 0}, {"MIN", 1}, {"winter", 2}, {"full", 3}, {"swapfull", 4}, {"swapmin", 5}, {"res", {}}, {"", {}},
    };
    start();
    for (const auto& [word, mode] : cases) {
        scriptedDisplay.windowMode.reset();
        // Cleared before each word because the command must set it again, even when the word is
        // not recognised.
        Cvar_Get("in_keyboardShortcuts", "", 0)->modified = false;
        const std::string printed = engine.run("windowMode " + word);
        EXPECT_EQ(scriptedDisplay.windowMode, mode) << word;
        EXPECT_EQ(printed.starts_with("How to use:\n\\windowMode restart\n"), !mode) << word;
        EXPECT_TRUE(Cvar_Find("in_keyboardShortcuts")->modified);
    }
}

TEST_F(RendererStartup, DescribesTheDriverEvenWithAnOverlongExtensionList)
{
    // The lines after the list are checked too, so a long list must not cut off the rest of the
    // report.
    std::fill_n(scriptedDisplay.config.extensionList, 8191, 'x');
    scriptedDisplay.config.cardKind = GLCARD_RAGEPRO;
    // Without compiled vertex arrays the report names multiple glArrayElement as its primitives,
    // and in a window it gives no refresh rate.
    start("+set r_ext_compiled_vertex_array 0 +set r_fullscreen 0");

    const std::string info = engine.run("gfxinfo");
    EXPECT_THAT(info, HasSubstr("xxx\nGL_MAX_TEXTURE_SIZE: 2048\n"));
    EXPECT_THAT(info, HasSubstr("MODE: 3, 640 x 480 windowed hz:N/A\nGAMMA: software w/ 0 overbright bits\n"));
    EXPECT_THAT(info, HasSubstr("rendering primitives: multiple glArrayElement\n"));
    EXPECT_THAT(info, HasSubstr("multitexture: enabled\ncompiled vertex arrays: disabled\n"));
    EXPECT_THAT(info, testing::EndsWith("compressed textures: disabled\nHACK: ragePro approximations\n"));
}

static GLenum pendingError;

static GLenum VKGL_CALL getPendingError()
{
    // Unlike the real glGetError, reading does not clear the error, so it stays until the test
    // stores another.
    return pendingError;
}

TEST_F(RendererStartup, GLErrorsAreFatalUnlessIgnored)
{
    start();
    // Replaced only after the start, so that starting up does not run into the scripted error.
    vkglGetError = getPendingError;
    pendingError = GL_STACK_OVERFLOW;
    EXPECT_EQ(fatalText(GL_CheckErrors), "");

    Cvar_SetForced("r_ignoreGLErrors", "0");
    EXPECT_EQ(fatalText(GL_CheckErrors), "GL_CheckErrors: GL_STACK_OVERFLOW");
    pendingError = 0x777;
    // An error without a known name is given as a decimal number, 0x777 being 1911; the frame's
    // own check below prints it in hex.
    EXPECT_EQ(fatalText(GL_CheckErrors), "GL_CheckErrors: 1911");
    EXPECT_EQ(fatalText([&] { re().frame(); }), "RE_BeginFrame() - glGetError() failed (0x777)!\n");
}

TEST(WaveTables, HoldOnePeriodEach)
{
    R_InitWaveTables();
    const struct {
        int index;
        float sine, square, sawtooth, triangle;
    } cases[] = {
        {0, 0, 1, 0, 0},
        {256, 0.9999988f, 1, 0.25f, 1},
        {384, 0.7054763f, 1, 0.375f, 0.5f},
        {512, -0.0030710f, -1, 0.5f, 0},
        {1023, 0, -1, 1023.0f / 1024, -1.0f / 256},
    };
    for (const auto& [index, sine, square, sawtooth, triangle] : cases) {
        EXPECT_NEAR(waveTableSin[index], sine, 2e-6) << index;
        EXPECT_EQ(waveTableSquare[index], square) << index;
        EXPECT_EQ(waveTableSawtooth[index], sawtooth) << index;
        EXPECT_EQ(waveTableInverseSawtooth[index], 1 - sawtooth) << index;
        EXPECT_EQ(waveTableTriangle[index], triangle) << index;
    }
}
