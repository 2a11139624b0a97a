/*
 * Draws 2D pictures, raw images and debug overlays through the exported calls and inspects the
 * draws that reach the recording driver. A test defines its images and shaders, starts recording,
 * looks up the handles, then queues pictures inside drawFrame and compares batches, corners, state
 * or printed counters. Batching depends on the order of the pictures, and counters show up a frame
 * late, so the order of calls is part of what is tested.
 */
#include "tests/renderer/backend_fixture.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class Draw2D : public backEndTest_t {
protected:
    // Fixes the height and the texture area, so tests vary just shader, place and width. A
    // negative width mirrors the picture. The shader must have been named to startWith, or the map
    // lookup throws.
    void picture(const char* shader, float x = 0, float w = 8)
    {
        re()->RE_DrawStretchedPic(x, 20, w, 30, 0.25f, 0.5f, 0.75f, 1, handles.at(shader));
    }

    void startWith(std::initializer_list<const char*> shaders, const std::string& settings = "")
    {
        startRecording(settings);
        for (const char* name : shaders)
            handles[name] = handleOf(name);
    }

    // Two triangles of three corners make a quad, so six corners count as one.
    static std::vector<size_t> quadsPerDraw(const draws_t& draws)
    {
        std::vector<size_t> quads;
        for (const recordedDraw_t& draw : draws)
            quads.push_back(draw.triangles().size() / 6);
        return quads;
    }

    std::map<std::string, rhandle_t> handles;
};

} // namespace

TEST_F(Draw2D, PicturesOfOneShaderShareABatchWhateverTheirColors)
{
    putImage("a");
    putImage("b");
    startWith({"a", "b"});

    const float orange[] = {1, 0.5f, 0, 0.25f};
    const draws_t draws = drawFrame([&] {
        re()->RE_SetDrawColor(orange);
        picture("a", 10);
        re()->RE_SetDrawColor(nullptr);
        picture("a");
        picture("b");
        for (int i = 0; i < 250; i++)
            picture("a");
    });
    // The two colors share the first batch because color is stored per corner. The change to b and
    // back breaks the batch, and a full batch takes 249 pictures, which leaves the 250th for a
    // draw of its own.
    ASSERT_THAT(quadsPerDraw(draws), ElementsAre(2, 1, 249, 1));
    EXPECT_EQ(draws[1].texture(), textureOf("b"));
    EXPECT_FALSE(draws[0].state.has(GL_DEPTH_TEST));

    // Color parts are cut off, not rounded: 0.5 * 255 = 127.5 gives 127 and 0.25 * 255 = 63.75
    // gives 63.
    const auto corner = [](float x, float y, float s, float t) {
        return recordedVertex_t{{x, y, 0}, {255, 127, 0, 63}, {{{s, t}}}};
    };
    EXPECT_THAT(std::vector(draws[0].vertexes.begin(), draws[0].vertexes.begin() + 6),
                ElementsAre(corner(10, 50, 0.25f, 1), corner(10, 20, 0.25f, 0.5f), corner(18, 50, 0.75f, 1),
                            corner(18, 50, 0.75f, 1), corner(10, 20, 0.25f, 0.5f), corner(18, 20, 0.75f, 0.5f)));
    // Corner 6 is the first of the second picture, which was queued after the color had been reset
    // to white.
    EXPECT_EQ(draws[0].vertexes[6].color, (rgbaBytes_t{255, 255, 255, 255}));
}

TEST_F(Draw2D, TheSameShaderInTheNextFrameHasTheNewTime)
{
    define("fade", "{ map $whiteimage; rgbGen wave sawtooth 0 1 0 0.1; }");
    startWith({"fade"});
    for (const int seconds : {2, 6}) {
        scripted.now = seconds * 1000;
        const draws_t draws = drawFrame([&] { picture("fade"); });
        ASSERT_THAT(quadsPerDraw(draws), ElementsAre(1));
        // The wave climbs by 0.1 a second, so red is 51 at 2 seconds and 153 at 6. A shader
        // carried over from the last frame with its old time would give 51 twice.
        EXPECT_NEAR(draws[0].vertexes[0].color[0], 25.5 * seconds, 1);
    }
}

TEST_F(Draw2D, MirroredPicturesAreNeverCulled)
{
    define("both", "cull none; { map $whiteimage; }");
    startWith({"both", "plain"});
    // The negative width turns the winding round, so culling would hide these pictures. The shader
    // without culling in the middle checks that switching back from it does not turn culling on.
    for (const recordedDraw_t& draw : drawFrame([&] {
             picture("plain", 100, -8);
             picture("both");
             picture("plain", 100, -8);
         }))
        EXPECT_FALSE(draw.state.has(GL_CULL_FACE));
}

TEST_F(Draw2D, EachEyeGetsItsOwnPictures)
{
    scriptedDisplay.config.stereo = true;
    recordGL();
    start();
    R_WaitRenderThreadIdle();
    // Startup may draw too, and the thread has to be idle before its records are dropped, so that
    // the two draws below are those of the eyes.
    recordedGL.forget();
    for (const stereoFrame_t eye : {STEREO_LEFT, STEREO_RIGHT}) {
        // Both eyes go into one frame with a single finish. They use the same shader, yet the
        // change of draw buffer must end the first eye's batch.
        re()->RE_BeginFrame(eye);
        re()->RE_DrawStretchedPic(0, 0, 1, 1, 0, 0, 1, 1, 0);
    }
    re()->RE_FinishFrame(nullptr, nullptr);
    ASSERT_EQ(recordedGL.draws.size(), 2u);
    EXPECT_EQ(recordedGL.draws[0].state.drawBuffer, GLenum{GL_BACK_LEFT});
    EXPECT_EQ(recordedGL.draws[1].state.drawBuffer, GLenum{GL_BACK_RIGHT});
}

TEST_F(Draw2D, ARawImageKeepsItsPlaceAndIsUploadedOnlyWhenItChanged)
{
    startWith({"plain"});
    std::vector<rgbaBytes_t> texels(8 * 4, {1, 2, 3, 4});
    const GLuint scratch = imageRegistry.scratchImages[3]->texNum;
    const auto show = [&](bool dirty) {
        return drawFrame([&] {
            picture("plain");
            re()->Draw_StretchRaw(10, 20, 100, 50, 8, 4, texels[0].data(), 3, dirty);
            picture("plain");
        });
    };

    // Not marked dirty, but the texture does not have this size yet, so the first call uploads
    // anyway.
    const draws_t draws = show(false);
    ASSERT_THAT(quadsPerDraw(draws), ElementsAre(1, 1, 1));
    EXPECT_EQ(draws[1].texture(), scratch);
    EXPECT_THAT(positionsOf(draws[1]), closeToAll({{10, 20, 0}, {110, 20, 0}, {110, 70, 0}, {10, 70, 0}}));
    // Coordinates stay half a texel inside the image: the right edge is (8 - 0.5) / 8 and the top
    // 0.5 / 4.
    EXPECT_EQ(draws[1].vertexes[1].st[0], (texCoord_t{7.5f / 8, 0.5f / 4}));
    EXPECT_EQ(recordedGL.textures.at(scratch).texels, texels);

    texels[5] = {9, 9, 9, 9};
    show(false);
    EXPECT_NE(recordedGL.textures.at(scratch).texels, texels);
    show(true);
    EXPECT_EQ(recordedGL.textures.at(scratch).texels, texels);
    // The size has not changed, so the new texels replace the old ones without the texture being
    // made again.
    EXPECT_EQ(recordedGL.count("glTexImage2D"), 0);

    // A scratch image is made at this size, but r_picmip has left its texture smaller.
    texels.assign(16 * 16, {5, 6, 7, 8});
    re()->RE_UploadCinematicFrame(0, 0, 16, 16, texels[0].data(), 4, false);
    EXPECT_EQ(recordedGL.textures.at(imageRegistry.scratchImages[4]->texNum).texels, texels);

    EXPECT_THAT(dropText([&] { re()->Draw_StretchRaw(0, 0, 1, 1, 8, 3, texels[0].data(), 3, true); }),
                HasSubstr("Draw_StretchRaw: size not a power of 2: 8 by 3"));
}

TEST_F(Draw2D, ShowImagesLaysThemOutTwentyToARow)
{
    startWith({});
    engine.run("r_showImages 1");
    const draws_t draws = drawFrame();
    ASSERT_EQ(std::ssize(draws), imageRegistry.imageCount);
    EXPECT_EQ(draws[23].texture(), imageRegistry.images[23]->texNum);
    // Cells are 32 by 32. Image 23 is in column 23 % 20 = 3 and row 23 / 20 = 1, so it starts at
    // 96, 32.
    EXPECT_THAT(positionsOf(draws[23]), closeToAll({{96, 32, 0}, {128, 32, 0}, {128, 64, 0}, {96, 64, 0}}));
    EXPECT_THAT(scripted.takeOutput(), HasSubstr("0 msec to draw all images\n"));

    engine.run("r_showImages 2");
    const auto side = static_cast<float>(imageRegistry.images[23]->uploadWidth);
    // Here the cell shrinks with the uploaded size, 512 filling it: 32 * side / 512 = side / 16.
    EXPECT_THAT(positionsOf(drawFrame().at(23))[1], closeTo({96 + side / 16, 32, 0}));
}

TEST_F(Draw2D, AFullListIsDrawnAsFarAsItGoesAndTheNextFrameIsWhole)
{
    startWith({"plain"});
    size_t quads = 0;
    for (const size_t each : quadsPerDraw(drawFrame([&] {
             for (int i = 0; i < 7000; i++)
                 picture("plain");
         })))
        quads += each;
    // The end takes 4 bytes, the draw buffer 8 and each picture 40, so 262132 / 40 leaves 6553
    // whole pictures.
    EXPECT_EQ(quads, (262144u - 4 - 8) / 40);
    EXPECT_THAT(quadsPerDraw(drawFrame([&] { picture("plain"); })), ElementsAre(1));
}

TEST_F(Draw2D, TheCountersOfAFrameArePrintedWithTheNext)
{
    startWith({"plain"});
    // An empty frame first, so that counts left from startup are not added to those of the two
    // pictures.
    drawFrame();
    drawFrame([&] {
        picture("plain");
        picture("plain");
    });
    engine.run("r_speeds 1");
    // Two pictures in one batch make 8 corners and 4 triangles.
    EXPECT_THAT(printedBy([&] { drawFrame(); }), HasSubstr("1/0 shaders/surfs 0 leafs 8 verts 4/4 tris "));
}

TEST_F(Draw2D, CollisionDebugPolygonsAreFilledThenOutlined)
{
    rendererImports_t imports = testRendererImports();
    imports.drawCollisionDebug = [](debugPolygonDrawer_t draw) {
        draw(1, std::array<vec3f_t, 3>{{{9, 0, 0}, {9, 1, 0}, {9, 0, 1}}});
    };
    startRecording("+set r_smp 1", imports);
    engine.run("r_debugSurface 1");
    drawFrame();
    const draws_t draws = drawFrame([&] { re()->RE_RenderScene(testView(VIEWFLAG_NOWORLD)); });
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_THAT(positionsOf(draws[1]), closeToAll({{9, 0, 0}, {9, 1, 0}, {9, 0, 1}}));
}

TEST_F(Draw2D, OverdrawIsTheSumOfTheStencilBuffer)
{
    startWith({}, "+set r_mode -1 +set r_customwidth 30 +set r_customheight 10");
    // The first byte stands for the stencil value. Half the columns hold 1 and half 4, so the sum
    // 150 + 600 over 300 pixels prints as 2.50.
    recordedGL.screen = [](int x, int) { return rgbaBytes_t{static_cast<uint8_t>(x < 15 ? 1 : 4)}; };
    engine.run("r_measureOverdraw 1; r_speeds 1");
    drawFrame();
    EXPECT_THAT(printedBy([&] { drawFrame(); }), HasSubstr(" 2.50 dc\n"));
}
