// What the renderer really draws, with and without its thread. Set BRAKK_TEST_PICTURES to a folder to keep each
// test's pictures there.
#include "app/app.h"
#include "core/command.h"
#include "core/text.h"
#include "platform/linux/linux_layer.h"
#include "renderer/render_thread.h"
#include "tests/pixels/showroom.h"
#include "tests/support/scripted/renderer.h"
#include "tests/system/program.h"

#include <gmock/gmock.h>

#include <jpeglib.h>

namespace {

constexpr int WIDTH = 640, HEIGHT = 480;

using rgb_t = std::array<int, 3>;

constexpr rgb_t UNDRAWN = {255, 0, 128}; // what r_clear leaves
constexpr rgb_t FLOOR = {144, 144, 144}; // 200 x 184 / 255

// A model has 128 x 0.6 + 32 of ambient light, and 80 x cos 45 more on the two sides that face the sun.
constexpr rgb_t SHADED_BOX = {109, 109, 0};
// 108.8 of ambient light and 80 x 0.707 = 56.6 more make 165.
constexpr rgb_t SUNLIT_BOX = {165, 165, 0};

struct pixel_t {
    int x, y;
};

// A point in the world and the colour its pixel must have. The default tolerance leaves room for
// rounding.
struct probe_t {
    const char* what;
    vec3f_t point;
    rgb_t color;
    int tolerance = 2;
};

// Grows with every message of the renderer, so a reader has to search it from the end for the
// latest.
std::string printed;

PRINTF_LIKE(2) void keepMessage(rendererPrintLevel_t, const char* format, ...)
{
    char text[MAX_STRING_CHARS];
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(text, format, arguments);
    va_end(arguments);
    printed += text;
}

// Compares red, green and blue. The fourth byte is left out.
bool isNear(const rgbaBytes_t& texel, const rgb_t& color, int tolerance = 2)
{
    return std::ranges::equal(color, std::span(texel).first(3),
                              [=](int a, int b) { return std::abs(a - b) <= tolerance; });
}

MATCHER_P2(IsNear, color, tolerance, "")
{
    return isNear(arg, color, tolerance);
}

int countPixels(const picture_t& picture, const rgb_t& color)
{
    return static_cast<int>(std::ranges::count_if(picture.texels, [&](auto texel) { return isNear(texel, color); }));
}

// Both pictures must have the same size, as b is read at a's indices.
int countDifferences(const picture_t& a, const picture_t& b, int tolerance)
{
    int count = 0;
    for (size_t i = 0; i < a.texels.size(); i++)
        count += !isNear(a.texels[i], {b.texels[i][0], b.texels[i][1], b.texels[i][2]}, tolerance);
    return count;
}

picture_t readJpeg(const bytes_t& file)
{
    jpeg_error_mgr errors;
    jpeg_decompress_struct reader{.err = jpeg_std_error(&errors)};
    jpeg_create_decompress(&reader);
    jpeg_mem_src(&reader, file.data(), file.size());
    jpeg_read_header(&reader, true);
    // Has to be set after the header is read, which chooses a default, and before decompression
    // starts. Each pixel is then four bytes, so rows can be written straight into the texels.
    reader.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&reader);
    picture_t picture = solidPicture(static_cast<int>(reader.output_width), static_cast<int>(reader.output_height), {});
    // The library advances output_scanline with each row it delivers, which both picks the next
    // row and ends the loop.
    while (reader.output_scanline < reader.output_height) {
        JSAMPROW row = picture.texels[reader.output_scanline * reader.output_width].data();
        jpeg_read_scanlines(&reader, &row, 1);
    }
    jpeg_destroy_decompress(&reader);
    return picture;
}

// Each test runs twice, without and with the render thread, as the parameter says. The usual
// course is look, which sets the view, then drawScene, which fills the screen, then expectProbes,
// which needs both.
class Pixels : public testing::TestWithParam<bool> {
protected:
    using settings_t = std::vector<std::pair<const char*, const char*>>;
    using action_t = std::function<void()>;

    void SetUp() override
    {
        // The helper returns the whole "DISPLAY=value" setting, so the name is skipped to get the
        // value.
        setenv("DISPLAY", testDisplay().c_str() + std::strlen("DISPLAY="), true);
        setenv("SDL_VIDEODRIVER", "x11", true);
        // The files must be in place before startup, which is pointed at this folder.
        putShowroom(root);
        Sys_PrepareProcess();
        Com_Startup("+set fs_basepath \"" + root.path().string() +
                    "\" +set fs_game basevk +set dedicated 1 +set com_hunkMegs 56");
        Cbuf_Run();
        restart({{"r_fullscreen", "0"}, {"r_picmip", "0"}, {"r_clear", "1"}, {"r_smp", GetParam() ? "1" : "0"}});
        // A renderer that quietly did without its thread would make the two runs identical, so the
        // mode is checked before anything is drawn.
        ASSERT_EQ(re->config.renderThreadActive, GetParam());
        ASSERT_EQ(re->config.screenWidth, WIDTH);
    }

    // Opens a new window and loads the map.
    void restart(const settings_t& settings)
    {
        // The order matters: the old renderer goes before the hunk is cleared, and the settings
        // are forced before the new one starts and reads them. Settings from earlier calls stay in
        // force.
        re.reset();
        Hunk_Clear();
        for (const auto& [name, value] : settings)
            Cvar_SetForced(name, value);
        rendererImports_t imports = testRendererImports();
        imports.printMessage = keepMessage;
        re.emplace(imports);
        api().RE_LoadWorldMap("maps/showroom.bsp");
    }

    const rendererExports_t& api() const { return *re->operator->(); }

    void look(const vec3f_t& from, const vec3f_t& at)
    {
        const vec3f_t forward = Vec3_Normalized(at - from);
        // Straight up or down, the cross product with the z axis is zero and has no direction, so
        // left is fixed as +y. The top of the picture is then +x when looking down and -x when
        // looking up.
        const bool isVertical = forward.x == 0 && forward.y == 0;
        const vec3f_t left = isVertical ? vec3f_t{0, 1, 0} : Vec3_Normalized(Vec3_Cross({0, 0, 1}, forward));
        // Starts from a fresh view each time, so changes a test made to the area mask or the
        // rectangle do not carry over.
        view = testView();
        view.fovY = 73.7398f; // twice the arc tangent of 3/4, for square pixels
        view.viewOrigin = from;
        view.viewAxis = {forward, left, Vec3_Cross(forward, left)};
    }

    pixel_t project(const vec3f_t& point) const
    {
        // Splits the offset from the eye into distances along the view's three axes. Pixels count
        // rightward and downward, hence the minus signs. At 100 units ahead, 640 pixels of width
        // give a scale of 3.2, so a point 10 units to the left lands at x = 320 - 32 = 288. The
        // point must lie ahead of the eye.
        const auto [ahead, left, up] = Vec3_MulMatrix(point - view.viewOrigin, view.viewAxis);
        const float scale = static_cast<float>(view.width) / 2 / ahead;
        // Rounds down on both sides of the centre; a plain cast would shift negative offsets by
        // one pixel.
        return {view.x + view.width / 2 + static_cast<int>(std::floor(-left * scale)),
                view.y + view.height / 2 + static_cast<int>(std::floor(-up * scale))};
    }

    // The frame is drawn twice, so that the second is built while the thread draws the first. It is read before its
    // swap, after which the buffer is undefined.
    const picture_t& draw(const action_t& fill)
    {
        for (const bool isLast : {false, true}) {
            api().RE_BeginFrame(STEREO_CENTER);
            fill();
            if (isLast)
                readScreen();
            api().RE_FinishFrame(nullptr, nullptr);
        }
        return screen;
    }

    void renderScene(const action_t& populate) const
    {
        // Entities, lights and polygons belong between the reset and the render, and the reset
        // keeps those of the previous scene out.
        api().RE_ResetScene();
        populate();
        api().RE_RenderScene(view);
    }

    const picture_t& drawScene(const action_t& populate = [] {})
    {
        return draw([&] { renderScene(populate); });
    }

    void expectProbes(const std::vector<probe_t>& probes) const
    {
        for (const auto& [what, point, color, tolerance] : probes) {
            const auto [x, y] = project(point);
            // Also guards the read below, as a point outside the window has no texel.
            ASSERT_TRUE(x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT) << what << " is out of view";
            EXPECT_THAT(screen.at(x, y), IsNear(color, tolerance)) << what << " at " << x << ", " << y;
        }
    }

    sceneEntity_t model(const char* name, const vec3f_t& origin, int32_t flags = 0) const
    {
        sceneEntity_t entity = testEntity(api().RE_RegisterModel(name), origin);
        entity.fxFlags = flags;
        return entity;
    }

    void add(const sceneEntity_t& entity) const { api().RE_AddRefEntityToScene(entity); }

    void addMirror() const
    {
        const vec3f_t origin = MIRROR_CENTER - vec3f_t{0, 8, 0};
        // Equal origins make the surface a mirror. When prevOrigin differs, it is the place of a
        // camera whose view is shown instead.
        add({.reType = RETYPE_PORTAL_SURFACE, .origin = origin, .prevOrigin = origin});
    }

    // A square of 32 units, projected downward, that leaves only the red of what it covers.
    void addMark(const vec3f_t& center) const
    {
        const std::vector<vec3f_t> square = {center + vec3f_t{-16, -16, 0}, center + vec3f_t{-16, 16, 0},
                                             center + vec3f_t{16, 16, 0}, center + vec3f_t{16, -16, 0}};
        std::vector<vec3f_t> points(256);
        std::vector<decalFragment_t> fragments(64);
        // The square may fall on several surfaces. Each fragment gives the start and length of its
        // run in points, and is added below as a polygon of its own.
        const int count = api().RE_ProjectMarkFragments(square, {0, 0, -20}, points, fragments);
        for (const auto& [first, size] : std::span(fragments).first(count)) {
            std::vector<polyVertex_t> vertexes;
            for (const vec3f_t& point : std::span(points).subspan(first, size))
                vertexes.push_back({point, {}, {255, 0, 0, 255}});
            api().RE_AddPolyToScene(api().RE_RegisterShaderMipmapped("scorch"), size, vertexes.data(), 1);
        }
    }

    // Each texel of the font is 8 x 8 pixels.
    void drawText(float x, float y, std::string_view text) const
    {
        const auto font = std::make_unique<fontRecord_t>();
        api().RE_RegisterFont("any", 8, *font);
        for (const char letter : text) {
            const fontGlyph_t& glyph = font->glyphs[static_cast<uint8_t>(letter)];
            api().RE_DrawStretchedPic(x, y, 64, 64, glyph.s, glyph.t, glyph.s2, glyph.t2, glyph.shader);
            // A glyph is 64 pixels wide but the next starts after 40, or five texels, so the third
            // letter of a text at 32 begins at 112.
            x += 40;
        }
    }

    // One of everything, from the hall's corner.
    const picture_t& drawEverything()
    {
        look({-170, -200, 110}, {100, 130, 60});
        return draw([&] {
            renderScene([&] {
                sceneEntity_t box = model("box.md3", {-70, -40, 30}, FX_SHADOW_PLANE);
                box.frame = 1;
                // Half way between frames 0 and 1, so interpolation is part of the picture too.
                box.prevFrameWeight = 0.5f;
                add(box);
                add(model("box.md3", {30, 190, 30}, FX_SHADOW_PLANE));
                add(model("box.md3", {400, 60, 16}));
                add(model("*1", {150, 20, 0}));
                addMirror();
                addMark({0, -90, 0});
                api().RE_AddDynamicLight({120, 10, 30}, 150, 1, 0.5f, 0);
                api().RE_AddAdditiveDynamicLight({-70, 80, 20}, 120, 0, 0.2f, 0.5f);
            });
            api().RE_SetDrawColor(nullptr);
            drawText(8, 410, "BRAKK");
        });
    }

    // Declared before the renderer and so destroyed after it, which keeps the folder there for as
    // long as the renderer runs.
    gameRoot_t root;
    std::optional<testRenderer_t> re;
    sceneView_t view{};
    picture_t screen = solidPicture(WIDTH, HEIGHT, {});

private:
    void readScreen()
    {
        // Until the thread is idle the frame may be only partly drawn.
        R_WaitRenderThreadIdle();
        vkglReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, screen.texels.data());
        EXPECT_EQ(vkglGetError(), GLenum{GL_NO_ERROR});
        // OpenGL delivers the bottom row first. Swapping row y with row 479 - y puts the top row
        // first, as project and the probes expect.
        const auto row = [&](int y) { return screen.texels.begin() + y * WIDTH; };
        for (int y = 0; y < HEIGHT / 2; y++)
            std::swap_ranges(row(y), row(y + 1), row(HEIGHT - 1 - y));

        if (const char* const folder = std::getenv("BRAKK_TEST_PICTURES")) {
            std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
            // The name of a parameterized test contains a slash, which would be taken for a
            // subfolder.
            std::ranges::replace(name, '/', '-');
            name += "-" + std::to_string(picturesKept++) + ".jpg";
            saveFile(std::filesystem::path(folder) / name, writeJpeg(screen));
        }
    }

    int picturesKept = 0;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(, Pixels, testing::Bool(), [](const auto& run) { return run.param ? "Threaded" : "Direct"; });

TEST_P(Pixels, PicturesAndTextReachTheScreenAndTheScreenshots)
{
    const rhandle_t quarters = api().RE_RegisterShaderUnmipped("quarters");
    const picture_t video = paintPicture(32, 32, [](int, int y) { return y < 16 ? GREEN_TEXEL : BROWN_TEXEL; });
    const auto fill = [&] {
        const float halfWhite[] = {1, 1, 1, 0.5f}, cyan[] = {0, 1, 1, 1};
        // Null puts back plain white. Without it the second run of the fill would start with the
        // cyan that the first one left.
        api().RE_SetDrawColor(nullptr);
        api().RE_DrawStretchedPic(32, 16, 256, 128, 0, 0, 1, 1, quarters);
        // A negative width draws leftward from 576 to 320 and mirrors the picture. At x = 512 it
        // is a quarter of the way in, so the red of the left side shows there; unmirrored it would
        // be green.
        api().RE_DrawStretchedPic(576, 16, -256, 128, 0, 0, 1, 1, quarters);
        api().Draw_StretchRaw(320, 200, 128, 128, 32, 32, video.texels[0].data(), 0, true);
        api().RE_SetDrawColor(halfWhite);
        api().RE_DrawStretchedPic(32, 200, 128, 128, 0, 0, 1, 1, quarters);
        api().RE_SetDrawColor(cyan);
        drawText(32, 400, "BRAKK");
    };
    // The half-transparent white mixes equal parts of picture and background: green {0, 248, 0}
    // over {255, 0, 128} gives {128, 124, 64}.
    const struct {
        const char* what;
        pixel_t at;
        rgb_t color;
    } probes[] = {
        {"top left", {96, 48}, {248, 0, 0}},        {"top right", {224, 48}, {0, 248, 0}},
        {"bottom left", {96, 112}, {0, 0, 248}},    {"bottom right", {224, 112}, {128, 64, 8}},
        {"beside the picture", {304, 48}, UNDRAWN}, {"negative width", {512, 48}, {248, 0, 0}},
        {"half green", {128, 232}, {128, 124, 64}}, {"raw top", {384, 232}, {0, 248, 0}},
        {"raw bottom", {384, 296}, {128, 64, 8}},
    };
    const auto check = [&](const picture_t& picture, int tolerance) {
        for (const auto& [what, at, color] : probes)
            EXPECT_THAT(picture.at(at.x, at.y), IsNear(color, tolerance)) << what;
    };

    check(draw(fill), 2);
    // The middle of a pixel is a sixteenth of a texel off the middle of its texel, each way.
    EXPECT_THAT(screen.at(32 + 12, 400 + 28), IsNear(rgb_t{0, 255, 255}, 32)) << "the stem of B";
    EXPECT_THAT(screen.at(32 + 20, 400 + 20), IsNear(UNDRAWN, 32)) << "its upper hole";
    EXPECT_THAT(screen.at(112 + 20, 400 + 12), IsNear(rgb_t{0, 255, 255}, 32)) << "the tip of A";

    Cbuf_InsertText("screenshot a; screenshotJPEG b");
    Cbuf_Run();
    // The commands ran before this frame, which repeats the content of screen. The two files are
    // read after it.
    re->frame(fill);
    const bytes_t tga = loadFile(root.path() / "basevk/screenshots/a.tga");
    ASSERT_EQ(tga.size(), 18u + WIDTH * HEIGHT * 3);
    const picture_t shot = paintPicture(WIDTH, HEIGHT, [&](int x, int y) {
        // After a header of 18 bytes the file stores its bottom row first, and blue, green, red
        // within a pixel.
        const uint8_t* const stored = &tga[18 + ((HEIGHT - 1 - y) * WIDTH + x) * 3];
        return rgbaBytes_t{stored[2], stored[1], stored[0], 255};
    });
    // The TGA must match to the last bit, while the JPEG below is lossy and gets a wider
    // tolerance.
    EXPECT_EQ(countDifferences(shot, screen, 0), 0);
    check(readJpeg(loadFile(root.path() / "basevk/screenshots/b.jpg")), 4);
}

TEST_P(Pixels, TheWorldIsItsTexturesTimesItsLightUnderTheSky)
{
    look({-100, 0, 96}, {256, 0, 96});
    drawScene([&] { add(model("*1", {100, -100, 0})); });
    // A texture's colour is multiplied by light of 184 out of 255, so red of 248 gives 179. Light
    // above 255 is scaled down by its largest part: 400, 200, 100 becomes 255, 127, 63.
    expectProbes({
        {"floor", {100, 0, 0}, FLOOR},
        {"red quarter", {256, 160, 96}, {179, 0, 0}},
        {"green quarter", {256, 96, 96}, {0, 179, 0}},
        {"brown quarter", {256, 96, 160}, {92, 46, 6}},
        {"light of 400, 200, 100 keeps its hue", {256, -100, 96}, {255, 127, 63}},
        {"soup", {240, -200, 145}, {40, 80, 120}},
        {"door", {100, -100, 32}, {40, 160, 160}},
        {"the yard's ceiling", {400, 0, 192}, {128, 128, 128}},
        {"sky and cloud ahead", {150, 0, 192}, {60, 120, 240}},
    });
    // The background colour showing anywhere would mean a gap in the world or the sky.
    EXPECT_EQ(countPixels(screen, UNDRAWN), 0);

    // The lamp adds 4 x 30 x (1 - 32 / 96) to the wall behind it.
    look({0, 0, 96}, {0, -256, 96});
    drawScene();
    // The lamp adds 80 of blue, taking 128 to 208. The same spot mirrored in x, and the one low on
    // the wall, must get none.
    expectProbes({
        {"behind the lamp", {LAMP.x, -256, LAMP.z}, {128, 128, 208}},
        {"beside it", {-LAMP.x, -256, LAMP.z}, {128, 128, 128}},
        {"below it", {LAMP.x, -256, 20}, {128, 128, 128}},
        {"sky in -y", {0, -200, 192}, {80, 140, 240}},
    });

    look({0, 0, 96}, {0, 0, 192});
    drawScene();
    // Looking straight up, -x is at the top of the picture and +y on the left.
    expectProbes({
        {"top left of the upper sky", {-40, 40, 192}, {248, 0, 40}},
        {"top right", {-40, -40, 192}, {0, 248, 40}},
        {"bottom left", {40, 40, 192}, {0, 0, 255}},
    });
}

TEST_P(Pixels, EveryWayOfDrawingGivesTheSamePicture)
{
    Cvar_SetForced("cg_shadows", "3");
    drawEverything();
    Cvar_SetForced("cg_shadows", "2");
    // This copy, with shadows of kind 2, is the reference. That setting stays in force through the
    // restarts below, while the picture drawn before it is not compared.
    const picture_t expected = drawEverything();
    EXPECT_EQ(countPixels(expected, UNDRAWN), 0);

    // Each row adds to those before it.
    const settings_t drivers[] = {{},
                                  {{"r_ignoreFastPath", "0"}},
                                  {{"r_ext_multitexture", "0"}, {"r_ext_compiled_vertex_array", "0"}},
                                  {{"r_ignoreFastPath", "1"}, {"r_smp", GetParam() ? "0" : "1"}}};
    // Every set of driver settings is combined with every value of r_primitives, and the last set
    // also switches the thread to the opposite of the test's parameter.
    for (const settings_t& settings : drivers) {
        restart(settings);
        for (const char* const primitives : {"0", "1", "2", "3"}) {
            Cvar_SetForced("r_primitives", primitives);
            // Two passes round once more than one, and a dynamic light doubles that.
            EXPECT_EQ(countDifferences(drawEverything(), expected, 3), 0)
                << "r_primitives " << primitives << " after " << testing::PrintToString(settings);
        }
    }
}

TEST_P(Pixels, CullingSavesSurfacesAndChangesNoPixel)
{
    const std::pair<vec3f_t, vec3f_t> path[] = {
        {{-200, 0, 60}, {256, 30, 60}},   {{-150, -60, 40}, {-160, -128, 8}}, {{100, 100, 150}, {0, 256, 60}},
        {{264, 0, 100}, {400, -200, 20}}, {{600, 100, 30}, {0, -20, 100}},    {{900, 0, 96}, {0, 0, 96}},
    };
    const auto walk = [&] {
        std::vector<std::pair<picture_t, int>> frames;
        for (const auto& [from, at] : path) {
            look(from, at);
            drawScene([&] {
                addMirror();
                add(model("box.md3", {-100, 105, 40}));
                add(model("*1", {150, 20, 0}));
            });
            // Finds the latest " leafs" in the messages, then the space before its number.
            // Converting from that space works because std::stoi skips it.
            const size_t end = printed.rfind(" leafs");
            frames.emplace_back(screen, std::stoi(printed.substr(printed.rfind(' ', end - 1))));
        }
        return frames;
    };

    Cvar_SetForced("r_speeds", "1");
    const auto culled = walk();
    restart({{"r_novis", "1"}, {"r_nocull", "1"}});
    const auto whole = walk();
    for (size_t step = 0; step < std::size(path); step++) {
        // The pictures must be identical, with no tolerance, and the leaf count must be smaller.
        // Without the second check, culling that did nothing would pass.
        EXPECT_EQ(countDifferences(culled[step].first, whole[step].first, 0), 0) << "step " << step;
        EXPECT_LT(culled[step].second, whole[step].second) << "leafs at step " << step;
    }
}

TEST_P(Pixels, TheAreaMaskHidesTheYard)
{
    look({0, 0, 96}, {256, 0, 96});
    drawScene();
    EXPECT_EQ(countPixels(screen, UNDRAWN), 0);
    // A set bit hides its area, and bit 1 is the yard's. The hall must stay as it was.
    view.areaMask[0] = 1 << 1;
    drawScene();
    expectProbes({{"the yard's end", {784, 0, 96}, UNDRAWN}, {"the hall's floor", {200, 0, 0}, FLOOR}});
}

TEST_P(Pixels, AMirrorShowsWhatIsBehindTheEye)
{
    const auto reflected = [](const vec3f_t& point) {
        // A mirrored point appears as far behind the mirror's plane as it lies before it. With the
        // plane at y = 256, a point at y = 100 appears at 412, and it can then be projected like
        // any other.
        return vec3f_t{point.x, 2 * MIRROR_CENTER.y - point.y, point.z};
    };
    Cvar_SetForced("cg_shadows", "2");
    look({0, 150, 64}, {0, 256, 64});
    drawScene([&] {
        addMirror();
        // At a height of 40 its shadow falls 40 units further along +x, so the shadow of this box
        // at x = 60 is looked for at x = 100.
        add(model("box.md3", {60, 100, 40}));
        // Two boxes stand between the eye and the mirror. This one may appear only in the mirror
        // and the next only directly, so where either is absent the probes expect what lies behind
        // it. Without FX_NOSHADOW their shadows would be cast as well.
        add(model("box.md3", {-30, 220, 90}, FX_THIRD_PERSON | FX_NOSHADOW));
        add(model("box.md3", {30, 220, 90}, FX_FIRST_PERSON | FX_NOSHADOW));
    });
    expectProbes({
        {"the box behind the eye", reflected({52, 100, 40}), SUNLIT_BOX},
        {"its shadow", reflected({100, 100, 0}), {87, 87, 87}},
        {"the floor beside that", reflected({-100, 100, 0}), FLOOR},
        {"the lamp's wall", reflected({LAMP.x, -256, LAMP.z}), {128, 128, 208}, 4},
        {"the sky in -y", reflected({0, 0, 192}), {80, 140, 240}},
        {"third person, mirrored", reflected({-30, 228, 90}), SHADED_BOX},
        {"third person, direct", {-30, 212, 90}, {80, 140, 240}},
        {"first person, direct", {30, 212, 90}, SHADED_BOX},
        {"first person, mirrored", reflected({30, 228, 90}), {128, 128, 128}},
        {"the wall beside the mirror", {102, 256, 64}, {128, 128, 128}},
    });
}

TEST_P(Pixels, APortalShowsItsCamerasViewButNoFurtherPortal)
{
    // This wall's own third axis is +x, to the viewer's right, so an upright camera has its third axis to its right.
    const auto drawThrough = [&](const vec3f_t& camera, const vec3f_t& forward) {
        // The axes are the camera's direction, the world's up and the camera's right: looking
        // along +x, the cross product gives -y.
        const axis3_t axes = {forward, {0, 0, 1}, Vec3_Cross(forward, {0, 0, 1})};
        drawScene([&] {
            add({.reType = RETYPE_PORTAL_SURFACE, .axes = axes, .origin = MIRROR_CENTER, .prevOrigin = camera});
            add(model("box.md3", {100, 30, 96}, FX_THIRD_PERSON));
            // The eye is 100 units before the wall, so the view really starts 100 units behind the
            // camera, at x = -100. This box at x = -50 is in between and has to be cut off at the
            // camera.
            add(model("box.md3", {-50, 0, 96}));
        });
    };
    look(MIRROR_CENTER - vec3f_t{0, 100, 0}, MIRROR_CENTER);

    // The camera looks along +x, so what is on its left appears in -x.
    const auto through = [](const vec3f_t& point) { return vec3f_t{-point.y, MIRROR_CENTER.y + point.x, point.z}; };
    drawThrough({0, 0, 96}, {1, 0, 0});
    expectProbes({
        {"third person", through({92, 30, 96}), SUNLIT_BOX},
        {"red quarter", through({256, 160, 96}), {179, 0, 0}},
        {"floor", through({200, 0, 0}), FLOOR},
        {"the yard's ceiling, not the box behind the camera", through({600, 0, 192}), {128, 128, 128}},
    });
    EXPECT_EQ(countPixels(screen, UNDRAWN), 0);

    drawThrough({0, 100, 96}, {0, 1, 0});
    // The camera faces the portal itself. It is not drawn a second time, so the background colour
    // is left in its place.
    expectProbes({{"the portal in the portal", MIRROR_CENTER, UNDRAWN}, {"its frame", {60, 256, 96}, {128, 128, 128}}});
}

TEST_P(Pixels, AModelIsInterpolatedAndLitByTheGridAndByDynamicLights)
{
    // Half way from 8 units each way to 16, and turned, which must not turn its light.
    sceneEntity_t box = model("box.md3", {0, 0, 40});
    box.frame = 1;
    box.prevFrameWeight = 0.5f;
    // A quarter turn about z. A box looks the same after it, but light computed in the model's own
    // axes without turning the direction would fall on the wrong side.
    box.axes = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};

    look({0, 0, 150}, box.origin);
    drawScene([&] { add(box); });
    // Half way means 12 units each way, so the top lies at z = 52, points at 11.5 are on the box
    // and those at 12.5 are past its edge.
    expectProbes({{"inside one corner", {11.5f, 11.5f, 52}, SUNLIT_BOX},
                  {"inside the other", {-11.5f, -11.5f, 52}, SUNLIT_BOX},
                  {"outside", {12.5f, 0, 52}, FLOOR},
                  {"outside too", {0, -12.5f, 52}, FLOOR}});

    look({-60, -60, 80}, box.origin);
    drawScene([&] { add(box); });
    expectProbes({{"toward the sun", {-12, 0, 40}, SUNLIT_BOX}, {"across it", {0, -12, 40}, SHADED_BOX}});

    // The light adds 16 x 200^2 / 100^2 = 64 of red and turns the direction to (-0.518, 0, 0.856).
    drawScene([&] {
        add(box);
        api().RE_AddDynamicLight({0, 0, 140}, 200, 1, 0, 0);
    });
    // The top catches 0.856 of the directed light: 108.8 + (80 + 64) x 0.856 = 232 of red, and
    // 108.8 + 80 x 0.856 = 177 of green. The side catches 0.518, which gives 183 and 150.
    expectProbes({{"top", {0, 0, 52}, {232, 177, 0}}, {"side", {-12, 0, 40}, {183, 150, 0}}});

    // The level is 3 x (1 - 92.4 / distance), rounded.
    for (const auto& [distance, color] :
         {std::pair{100.0f, rgb_t{165, 0, 0}}, {130, {0, 165, 0}}, {300, {0, 0, 165}}}) {
        // The three distances give 0.23, 0.87 and 2.08, which round to levels 0, 1 and 2. Each
        // level has its own colour, so the picture tells which was chosen.
        look({100 - distance, 0, 96}, {100, 0, 96});
        drawScene([&] { add(model("levels.md3", {100, 0, 96})); });
        expectProbes({{"detail level", {92, 0, 96}, color}});
    }
}

TEST_P(Pixels, EveryKindOfEntityIsDrawnWhereItBelongs)
{
    const rhandle_t green = api().RE_RegisterShaderMipmapped("curve");
    look({0, 0, 160}, {0, 0, 0});
    drawScene([&] {
        // Half way, the tag is at (6, 10, 0).
        tagOrientation_t tag;
        api().RE_InterpolateTag(tag, api().RE_RegisterModel("box.md3"), 0, 1, 0.5f, "tag_hand");
        // This model reaches 8 units each way. At (6, 10) it covers (13, 17) but not (-4, 0);
        // placed at the origin, without the tag, it would be the other way round.
        add(model("levels.md3", vec3f_t{0, 0, 60} + tag.origin));
        // This box and the next both lie below the floor and differ in FX_DEPTHHACK alone, which
        // must bring the first into view.
        add(model("box.md3", {-90, 120, -50}, FX_DEPTHHACK));
        add(model("box.md3", {-90, -120, -50}));

        sceneEntity_t skeleton = model("bones.md4", {40, 40, 80});
        // Both frames are set alike, so the pose is that of frame 1 with nothing blended in.
        skeleton.frame = skeleton.prevFrame = 1;
        add(skeleton);
        // A sprite turns to face the eye. Looking down, +x is up and +y is left, so its top left
        // quarter is at {70, -90}.
        add({.reType = RETYPE_SPRITE,
             .origin = {60, -100, 10},
             .shader = api().RE_RegisterShaderMipmapped("quarters"),
             .color = {255, 255, 255, 255},
             .radius = 20});
        // A beam runs from origin to prevOrigin, along y here, and is probed at its middle.
        add({.reType = RETYPE_RAIL_CORE, .origin = {-40, -60, 10}, .prevOrigin = {-40, 60, 10}, .shader = green});
        add({.reType = RETYPE_LIGHTNING, .origin = {-80, -60, 10}, .prevOrigin = {-80, 60, 10}, .shader = green});
    });
    expectProbes({
        {"on the tag", {13, 17, 68}, {165, 0, 0}},
        {"beside it", {-4, 0, 68}, FLOOR},
        {"under the floor, but pulled forward", {-90, 120, -42}, SUNLIT_BOX},
        {"under the floor", {-90, -120, -42}, FLOOR},
        {"between the bones", {40 + 8 / 3.0f, 40 + 8 / 3.0f, 80 + 28 / 3.0f}, {0, 255, 0}},
        {"sprite, top left", {70, -90, 10}, {248, 0, 0}},
        {"sprite, top right", {70, -110, 10}, {0, 248, 0}},
        {"rail", {-40, 0, 10}, {0, 255, 0}},
        {"lightning", {-80, 0, 10}, {0, 255, 0}},
    });
}

TEST_P(Pixels, AViewKeepsToItsRectangle)
{
    look({0, 0, 160}, {0, 0, 0});
    const sceneView_t whole = view;
    const auto drawInset = [&](int32_t flags) {
        draw([&] {
            // The fill runs twice and ends with the small rectangle, so it has to start from the
            // full view again.
            view = whole;
            renderScene([] {});
            // Four to three like the window, so the same angle of view still gives square pixels.
            view.x = 400, view.y = 40, view.width = 160, view.height = 120;
            view.viewFlags = flags;
            view.time = 60;
            renderScene([&] { add(model("box.md3", {40, 60, -100})); });
        });
    };

    // Without a world it has 150 + 32 of ambient light, and the floor of the view before does not hide it.
    drawInset(VIEWFLAG_NOWORLD);
    // The view is still the small one, so the point is projected into that rectangle.
    const auto [x, y] = project({40, 60, -92});
    EXPECT_GE(screen.at(x, y)[0], 182);
    EXPECT_EQ(screen.at(x, y)[2], 0);

    drawInset(VIEWFLAG_HYPERSPACE);
    // The rectangle is filled with a grey equal to the view's time, 60. The exact count shows that
    // all of it is covered and nothing outside.
    EXPECT_EQ(countPixels(screen, {60, 60, 60}), 160 * 120);
    EXPECT_THAT(screen.at(400, 40), IsNear(rgb_t{60, 60, 60}, 0));
}

TEST_P(Pixels, ShadowsFallAwayFromTheSun)
{
    // From a height of 32 to 48 and x from -8 to 8, it covers x from 24 to 56.
    look({40, 0, 160}, {40, 0, 0});
    for (const auto& [kind, color] : {std::pair{"2", rgb_t{87, 87, 87}}, {"3", {0, 0, 0}}}) {
        SCOPED_TRACE(kind);
        Cvar_SetForced("cg_shadows", kind);
        // Each unit of height moves the shadow by one unit along +x, so the bottom edge at -8
        // lands at -8 + 32 = 24 and the top edge at 8 lands at 8 + 48 = 56.
        drawScene([&] { add(model("box.md3", {0, 0, 40}, FX_SHADOW_PLANE)); });
        expectProbes(
            {{"near end", {25, 7, 0}, color}, {"far end", {55, -7, 0}, color}, {"box", {0, 0, 48}, SUNLIT_BOX}});
        // From 160 units above, a unit is 320 / 160 = 2 pixels wide. The shadow of 32 x 16 units
        // thus takes 64 x 32 pixels, give or take some along its edges.
        EXPECT_NEAR(countPixels(screen, color), 64 * 32, 64);
    }
}

TEST_P(Pixels, FogThickensWithTheDistanceTravelledInIt)
{
    // Through 48 of the 192 units that make it opaque, its density is the root of a quarter.
    constexpr rgb_t FOGGED_FLOOR = {73, 73, 199};
    look({500, 0, 24}, {600, 0, 24});
    drawScene([&] { add(model("box.md3", {556, 24, 24})); });
    // The depth is measured along the viewing direction: 548 - 500 = 48. The root of 48 / 192 is
    // 0.5, so half of the floor's 144 remains, about 72, and half of the fog's blue is added. The
    // far floor is 250 units ahead and wholly blue.
    expectProbes({{"floor", {548, 0, 0}, FOGGED_FLOOR, 3},
                  {"box", {548, 24, 24}, {83, 83, 126}, 3},
                  {"far floor", {750, -100, 0}, {0, 0, 255}},
                  {"ceiling", {770, 0, 192}, {128, 128, 128}}});

    // From above, only the part of the way inside the fog counts, which is again 48 units, so the
    // colour must be the same as before.
    look({500, 0, 96}, {500, 0, 0});
    drawScene();
    expectProbes({{"floor from above the fog", {500, 0, 0}, FOGGED_FLOOR, 3}});
}

TEST_P(Pixels, DynamicLightsAndMarksLieOnTheWorld)
{
    look({0, 0, 160}, {0, 0, 0});
    drawScene([&] {
        api().RE_AddDynamicLight({0, 80, 20}, 100, 0.25f, 0.125f, 0);
        addMark({0, 0, 0});
    });
    // An ordinary light scales what is there: 144 x 1.25 = 180 and 144 x 1.125 = 162.
    expectProbes({{"multiplied", {0, 80, 0}, {180, 162, 144}},
                  {"5.5 texels out, where the light is 131", {34.4f, 83.1f, 0}, {163, 153, 144}},
                  {"out of reach", {-55, 80, 0}, FLOOR},
                  {"mark", {15, -15, 0}, {144, 0, 0}}});
    // At 2 pixels to the unit the mark's 32 units take 64 pixels each way. The count is exact, so
    // its fragments must neither overlap the edge nor leave a gap.
    EXPECT_EQ(countPixels(screen, {144, 0, 0}), 64 * 64);

    drawScene([&] { api().RE_AddAdditiveDynamicLight({0, 80, 20}, 100, 0.25f, 0.125f, 0); });
    // An additive light ignores the floor's own colour: 144 + 255 x 0.25 = 208, and 144 + 255 x
    // 0.125 = 176.
    expectProbes({{"added", {0, 80, 0}, {208, 176, 144}}});

    drawScene([&] {
        // The light has to be moved into the door's own space, as its surfaces are stored where
        // the door first stood. At the top {40, 160, 160} is then scaled by 1.5 in red and green.
        add(model("*1", {40, 0, 0}));
        api().RE_AddDynamicLight({44, 0, 70}, 60, 0.5f, 0.5f, 0);
    });
    expectProbes({{"the top of a moved door", {44, 0, 64}, {60, 240, 160}}});
}

TEST_P(Pixels, PatchesHaveNoCrackAtAnyDetail)
{
    // A smaller error is the same as a greater distance.
    for (const char* const error : {"1000", "250", "30", "10", "3", "0"}) {
        Cvar_SetForced("r_lodCurveError", error);
        // The seam is seen from both sides, because a crack can be hidden from one of them by the
        // edge in front.
        for (const float side : {-50.0f, 50.0f}) {
            look(PATCH_SEAM + vec3f_t{0, side, 50}, PATCH_SEAM);
            drawScene();
            // Must follow look, as it depends on the current view.
            const pixel_t center = project(PATCH_SEAM);
            int holes = 0;
            for (int y = center.y - 20; y < center.y + 20; y++)
                for (int x = center.x - 120; x < center.x + 120; x++)
                    holes += !isNear(screen.at(x, y), {0, 255, 0});
            EXPECT_EQ(holes, 0) << "error " << error << ", side " << side;
        }
    }
}
