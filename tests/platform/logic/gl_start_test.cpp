/*
 * Tests how OpenGL is started and taken down: the choice of library, the unwinding after a
 * failure, the defaults for a card, the extensions and the scoring of pixel formats. A test
 * scripts the machine, runs GLimp_Init directly or through restartGL, and compares the printed
 * text, the cvars and glDriverConfig. restartGL tears down first, so one test can walk a table of
 * starts. Cvars are not reset between the rows, so some rows rely on those above them.
 */
#include "platform/gl/binding.h"
#include "tests/platform/logic/common.h"

#include <filesystem>
#include <fstream>
#include <regex>

constexpr char NO_GL[] = "GLW_StartOpenGL() - could not load OpenGL subsystem\n";

using names_t = std::vector<std::string>;

static void expectNothingLeft()
{
    // vkglBegin stands for the whole set of bound functions, which must be null once the library
    // is unloaded.
    EXPECT_FALSE(machine.libraryLoaded || winGlobals.mainWindow || machine.changedMode || vkglBegin);
    EXPECT_EQ(machine.contexts + machine.deviceContexts, 0);
}

TEST(GLStart, FallsBackThroughTheLibraries)
{
    startPlatform();
    // The asked name goes first, then 3dfxvgl if Glide3X is installed, then opengl32; the row with
    // "mini", Glide3X and opengl32 goes through all three. Without Glide3X, 3dfxvgl is skipped
    // even when asked for and installed. Names with a path, a drive or an ending other than .dll
    // are not tried at all.
    const struct {
        const char* asked;
        std::set<std::string> installed;
        names_t tried;
        // The cvar keeps the user's spelling when that library loads, though it is tried in lower
        // case, and otherwise takes the name of the fallback.
        const char* kept;
        glDriverKind_t kind;
    } cases[] = {
        {"OpenGL32", {"opengl32"}, {"opengl32"}, "OpenGL32", GLDRIVER_ICD},
        {"opengl32", {"Glide3X", "3dfxvgl"}, {"opengl32", "3dfxvgl"}, "3dfxvgl", GLDRIVER_3DFX},
        {"3DFXVGL", {"opengl32", "3dfxvgl"}, {"opengl32"}, "opengl32", GLDRIVER_ICD},
        {"Mini", {"mini"}, {"mini"}, "Mini", GLDRIVER_STANDALONE},
        {"mini", {"Glide3X", "opengl32"}, {"mini", "3dfxvgl", "opengl32"}, "opengl32", GLDRIVER_ICD},
        {"basevk/evil", {"basevk/evil", "opengl32"}, {"opengl32"}, "opengl32", GLDRIVER_ICD},
        {"\\\\host\\opengl32", {"opengl32"}, {"opengl32"}, "opengl32", GLDRIVER_ICD},
        {"evil.dat", {"evil.dat", "opengl32"}, {"opengl32"}, "opengl32", GLDRIVER_ICD},
        {"Mini.DLL", {"mini.dll"}, {"mini.dll"}, "Mini.DLL", GLDRIVER_STANDALONE},
        {"c:evil", {"opengl32"}, {"opengl32"}, "opengl32", GLDRIVER_ICD},
    };
    for (const auto& [asked, installed, tried, kept, kind] : cases) {
        SCOPED_TRACE(asked);
        Cvar_SetForced("r_glDriver", asked);
        // Cleared so that the check after the start shows whether the start's own write to
        // r_glDriver leaves the flag set.
        Cvar_Find("r_glDriver")->modified = false;
        machine.libraries = installed;
        machine.librariesTried.clear();
        restartGL();
        EXPECT_EQ(machine.librariesTried, tried);
        EXPECT_STREQ(Cvar_TextOf("r_glDriver"), kept);
        EXPECT_FALSE(Cvar_Find("r_glDriver")->modified);
        EXPECT_EQ(glDriverConfig.driverKind, kind);
        // Nothing here asks for full screen, so only the 3Dfx driver turns it on.
        EXPECT_EQ(glDriverConfig.fullscreen, kind == GLDRIVER_3DFX);
    }
}

namespace {
struct failure_t {
    // The call is the name scripted to fail, printed is a piece of the output, and error is the
    // whole fatal message.
    const char *call, *printed, *error;
};
class GLStartFailure : public testing::TestWithParam<failure_t> {};
} // namespace

TEST_P(GLStartFailure, IsFatalAndLeavesNothingBehind)
{
    // Full screen, with a mode that fits, gives the start a changed display to put back. The
    // extension has to be listed, or its missing function would never be looked up.
    startPlatform("+set r_fullscreen 1");
    machine.failing = {GetParam().call};
    machine.modes.push_back({640, 480, 16, 60});
    machine.extensions = "GL_EXT_compiled_vertex_array";
    std::string error;
    // The error is caught inside the captured call, so one start yields both the output and the
    // message.
    EXPECT_THAT(printsOf([&] { error = fatalErrorOf(GLimp_Init); }), HasSubstr(GetParam().printed));
    EXPECT_EQ(error, GetParam().error);
    expectNothingLeft();
}

// The rows follow the order of the start, so each later one has more to undo. The last differs in
// kind: the driver lists the extension but lacks one of its functions, which is fatal at once,
// with no other library tried.
const failure_t FAILURES[] = {
    {"glBegin", "...WARNING: the library has no glBegin\n", NO_GL},
    {"windowClass", "", "GLW_CreateWindow: could not register window class"},
    {"window", "", "GLW_CreateWindow() - Couldn't create window"},
    {"deviceContext", "...getting DC: failed\n", NO_GL},
    {"pixelFormat", "...SetPixelFormat failed\n...failed to find an appropriate PIXELFORMAT\n", NO_GL},
    {"context", "...creating GL context: failed\n...failed hard\n...restoring display settings\n", NO_GL},
    {"makeCurrent", "...making context current: failed\n...failed hard\n", NO_GL},
    {"glUnlockArraysEXT", "...using GL_EXT_compiled_vertex_array\n", "bad getprocaddress"},
};

// Names each case after its failing call. Test names must be unique and alphanumeric, so two rows
// cannot share a call.
INSTANTIATE_TEST_SUITE_P(Stage, GLStartFailure, testing::ValuesIn(FAILURES),
                         [](const auto& row) { return row.param.call; });

TEST(GLStart, AWindowLeftByOneLibraryIsNotReusedByTheNext)
{
    startPlatform("+set r_glDriver 3dfxvgl +set r_fullscreen 1 +set r_mode 5");
    machine.libraries = {"Glide3X", "3dfxvgl", "opengl32"};
    // Only 640 by 480 is on offer, so mode 5 fails and the safe mode 3 is the one that can work.
    machine.modes = {{640, 480, 16, 60}};
    const std::string printed = restartGL();

    // The 3Dfx driver gets no second try; the system's gets the safe mode, in the window of its first try.
    EXPECT_THAT(printed, HasSubstr("...WARNING: fullscreen unavailable in this mode\n...shutting down VKGL\n"));
    EXPECT_THAT(printed, HasSubstr("...setting mode 3: 640 480 FS\n...using colorsbits of 16\n"));
    // One window for the 3Dfx driver and one for both tries of the system's library.
    EXPECT_EQ(machine.windowsMade, 2);
    EXPECT_EQ(machine.contexts, 1);
    EXPECT_EQ(machine.placement, (windowPlacement_t{{0, 0}, {640, 480}, true}));
}

TEST(GLStart, TearDownGivesEverythingBackOnce)
{
    startPlatform("+set r_fullscreen 1");
    machine.failing = {"glAccum"}; // which the engine never calls
    GLimp_Init();
    // Changes the gamma ramp, so that finding it straight afterwards proves that the teardown
    // restored it.
    R_BuildColorMappings();
    // The order is part of the test: the context goes before its device context, that before the
    // window, and the library last.
    EXPECT_EQ(printsOf(GLimp_TearDown), "Shutting down OpenGL subsystem\n"
                                        "...wglMakeCurrent( NULL, NULL ): success\n"
                                        "...deleting GL context: success\n"
                                        "...releasing DC: success\n"
                                        "...destroying window\n"
                                        "...resetting display\n"
                                        "...shutting down VKGL\n"
                                        "...unloading OpenGL DLL\n");
    expectNothingLeft();
    EXPECT_EQ(machine.ramp, straightRamp());
    // Both are zero once the configuration is cleared: the width and the first character of the
    // name.
    EXPECT_EQ(glDriverConfig.screenWidth + glDriverConfig.rendererName[0], 0);
    // A second teardown finds nothing to do, so it prints nothing and does not clear the state
    // cache again.
    EXPECT_EQ(printsOf(GLimp_TearDown), "");
    EXPECT_EQ(neighbours.stateCacheClears, 1);
}

TEST(GLStart, RequiresEveryEntryPointThatTheSourcesCall)
{
    std::set<std::string> used;
    // Captures the name without its prefix, so vkglClear gives glClear, the form used in
    // VKGL_ENTRY_NAMES.
    const std::regex pointer(R"(\bvk(gl[A-Z]\w*))");
    // Reads the source tree while the test runs, so the directory must still be there.
    for (const auto& file : std::filesystem::recursive_directory_iterator(SOURCE_DIRECTORY "/src")) {
        std::ifstream source(file.path());
        for (std::string line; file.path().extension() == ".cpp" && std::getline(source, line);) {
            // A plain search first, which spares most lines the much slower regular expression.
            if (line.find("vkgl") != line.npos)
                used.insert(std::sregex_token_iterator(line.begin(), line.end(), pointer, 1), {});
        }
    }
    // Guards against a scan that found nothing, with which the loop below would pass for any
    // table.
    ASSERT_TRUE(used.contains("glGetString"));
    for (int entry = 0; entry < ENTRY_COUNT; ++entry) {
        // Fails only for a function that the sources use and the table does not mark; a marked but
        // unused one is allowed.
        EXPECT_TRUE(VKGL_EngineCalls(static_cast<glEntry_t>(entry)) || !used.contains(VKGL_ENTRY_NAMES[entry]))
            << "add " << VKGL_ENTRY_NAMES[entry] << " to CALLED_ENTRIES";
    }
}

TEST(GLStart, SetsDefaultsOnlyForANewCard)
{
    startPlatform();
    // The order of the rows matters. The second names the first card in another case, so it is not
    // new and all three settings stay "user". Each later row differs from the one before it and
    // gets its defaults again. The settings are r_picmip, r_finish and r_textureMode.
    const struct {
        const char* card;
        glCardKind_t kind;
        std::string settings;
    } cases[] = {
        {"ATI RAGE 128", GLCARD_GENERIC, "1 0 GL_LINEAR_MIPMAP_NEAREST"},
        {"ati rage 128", GLCARD_GENERIC, "user user user"},
        {"Voodoo Graphics/1 TMU/2 MB", GLCARD_GENERIC, "2 user GL_LINEAR_MIPMAP_NEAREST"},
        {"S3 Savage4", GLCARD_GENERIC, "1 user GL_LINEAR_MIPMAP_LINEAR"},
        {"VooDoo3", GLCARD_3DFX_2D3D, "1 user GL_LINEAR_MIPMAP_NEAREST"},
        {"RagePro", GLCARD_RAGEPRO, "1 user GL_LINEAR_MIPMAP_NEAREST"},
        {"Permedia2", GLCARD_PERMEDIA2, "1 user GL_LINEAR_MIPMAP_NEAREST"},
        {"RIVA 128", GLCARD_RIVA128, "1 user GL_LINEAR_MIPMAP_NEAREST"},
        {"RIVA 128 glzicd", GLCARD_GENERIC, "1 user GL_LINEAR_MIPMAP_NEAREST"},
    };
    for (const auto& [card, kind, settings] : cases) {
        // Set before each start, so a cvar that the start leaves alone still reads "user".
        for (const char* name : {"r_picmip", "r_finish", "r_textureMode"})
            Cvar_SetForced(name, "user");
        machine.renderer = card;
        restartGL();
        EXPECT_EQ(glDriverConfig.cardKind, kind) << card;
        EXPECT_EQ(std::string(Cvar_TextOf("r_picmip")) + " " + Cvar_TextOf("r_finish") + " " +
                      Cvar_TextOf("r_textureMode"),
                  settings)
            << card;
    }
}

TEST(GLExtensions, AreFoundAnywhereInTheListAndObeyTheirSwitches)
{
    startPlatform();
    // The spaces push the names past the 8191 characters that extensionList keeps, so they can
    // only be found in the driver's full string. The search is by substring: the name ending in
    // _add_more counts as GL_EXT_texture_env_add.
    machine.extensions = std::string(9000, ' ') +
                         "GL_S3_s3tc GL_EXT_texture_env_add_more GL_ARB_multitexture GL_EXT_compiled_vertex_array";
    EXPECT_THAT(restartGL(), HasSubstr("...ignoring GL_S3_s3tc\n"
                                       "...using GL_EXT_texture_env_add\n"
                                       "...using WGL_EXT_swap_control\n"
                                       "...using GL_ARB_multitexture\n"
                                       "...using GL_EXT_compiled_vertex_array\n"
                                       "...WGL_3DFX_gamma_control not found\n"));
    EXPECT_EQ(std::string_view(glDriverConfig.extensionList).size(), 8191u);
    EXPECT_TRUE(glDriverConfig.texEnvAdd && !glDriverConfig.textureCompression && vkglClientActiveTextureARB &&
                vkglLockArraysEXT);

    Cvar_SetForced("r_ext_compressed_textures", "1");
    // The extension is still listed, but one texture unit is too few, so its functions must be
    // null again. The Riva 128 likewise goes without compiled vertex arrays although they are
    // listed.
    machine.textureUnits = 1;
    machine.renderer = "Riva 128";
    EXPECT_THAT(restartGL(), HasSubstr("< 2 texture units\n...GL_EXT_compiled_vertex_array not found\n"));
    EXPECT_EQ(glDriverConfig.textureCompression, TEXCOMP_S3TC);
    EXPECT_FALSE(vkglActiveTextureARB || vkglMultiTexCoord2fARB || vkglLockArraysEXT);

    machine.textureUnits = 4;
    // Multitexture is all or nothing: one missing function drops the others too, and here that is
    // not fatal.
    machine.failing = {"glClientActiveTextureARB"};
    restartGL();
    EXPECT_FALSE(vkglActiveTextureARB);

    // The switch covers the window system's extensions as well, so the swap interval function is
    // gone too.
    Cvar_SetForced("r_allowExtensions", "0");
    EXPECT_THAT(restartGL(), HasSubstr("*** IGNORING OPENGL EXTENSIONS ***\n"));
    EXPECT_FALSE(glDriverConfig.texEnvAdd || vkwglSwapIntervalEXT);
}

static pixelFormat_t format(int color, int depth, int stencil, uint32_t moreFlags = 0)
{
    // Every format made here is RGBA; the table writes out the one that is not.
    return {WINDOW_FORMAT | moreFlags, true, color, depth, stencil};
}

TEST(PixelFormat, IsChosenByTheEnginesOwnScoring)
{
    startPlatform("+set r_verbose 1");
    // Formats are numbered from 1, so many[255] is number 256, the last one looked at. The better
    // one after it is number 257 and must not be chosen.
    std::vector<pixelFormat_t> many(300, format(16, 16, 8));
    many[255] = format(24, 16, 8);
    many[256] = format(32, 24, 8);
    // An exact 32, 24, 8 beats a deeper buffer, and matching depth outweighs colour: 16 bits with
    // depth 24 beats 32 bits with depth 16. With a stencil of 8 wanted, 6 wins over 4 and 5. If no
    // format has a stencil, a second try asks for 0.
    const struct {
        const char* setting;
        std::vector<pixelFormat_t> formats;
        int chosen;
        const char* printed;
    } cases[] = {
        {"",
         {format(16, 24, 8), format(32, 24, 8), format(32, 32, 8)},
         2,
         "( 32, 24, 8 )\n...2 PFDs found\n...hardware"},
        {"", {format(32, 16, 8), format(16, 24, 8)}, 2, ""},
        {"", {format(32, 24, 4), format(32, 24, 6), format(32, 24, 5)}, 2, ""},
        {"",
         {format(32, 14, 8), format(32, 24, 3), format(16, 16, 4, PIXEL_MINI_DRIVER)},
         3,
         "...MCD acceleration found\n"},
        {"", {format(32, 24, 0)}, 1, "...GLW_ChoosePFD failed\n...GLW_ChoosePFD( 32, 24, 0 )\n"},
        {"",
         {{WINDOW_FORMAT, false, 32, 24, 8},
          {0x24, true, 32, 24, 8},
          format(32, 24, 8, PIXEL_SOFTWARE),
          format(16, 16, 8)},
         4,
         "...PFD 1 rejected, not RGBA\n...PFD 2 rejected, improper flags (24 instead of 25)\n...PFD 3 rejected, "
         "software"},
        {"", many, 256, "...numPFDs > MAX_PFDS (300 > 256)\n...255 PFDs found\n"},
        {"set r_allowSoftwareGL 1", {format(32, 24, 8, PIXEL_SOFTWARE)}, 1, "...using software emulation\n"},
        {"set r_stereo 1", {format(32, 24, 8), format(16, 16, 0, PIXEL_STEREO)}, 2, "...attempting to use stereo\n"},
        {"", {format(32, 24, 0), format(32, 24, 8)}, 2, "...failed to select stereo pixel format\n"},
        {"set r_colorbits 16", {format(16, 16, 4), format(16, 16, 8), format(16, 16, 0)}, 3, "( 16, 16, 0 )"},
    };
    for (const auto& [setting, formats, chosen, printed] : cases) {
        SCOPED_TRACE(printed);
        // The setting stays in force for the rows after it. The row that fails to find a stereo
        // format sets nothing and needs r_stereo from the row above.
        Cmd_RunLine(setting);
        machine.formats = formats;
        EXPECT_THAT(restartGL(), HasSubstr(printed));
        ASSERT_EQ(machine.formatSet, chosen);
        const pixelFormat_t& expected = formats[chosen - 1];
        EXPECT_EQ(std::tie(glDriverConfig.colorBits, glDriverConfig.depthBits, glDriverConfig.stencilBits),
                  std::tie(expected.colorBits, expected.depthBits, expected.stencilBits));
        // Follows the chosen format, not the cvar, so it is off when stereo was asked for and not
        // found.
        EXPECT_EQ(glDriverConfig.stereo != 0, (expected.flags & PIXEL_STEREO) != 0);
    }
}
