// Whole frames, from the exports to the recording driver.
#include "tests/renderer/backend_fixture.h"
#include "tools/map/map_writer.h"
#include "tools/model/model_writer.h"

#include <thread>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

// A room about the origin with a sky, fog on the floor, a mirror at x = 200 and a curve.
mapDescription_t furnishedRoom()
{
    mapDescription_t map{.world = {.brushes = roomBrushes({{-256, -256, -64}, {256, 256, 128}})}};
    // Index 1 relies on roomBrushes returning at least two brushes, and on being used before
    // others are appended.
    auto& brushes = map.world.brushes;
    brushes[1].material = {.name = "sky", .surfaceFlags = SURFACE_SKY | SURFACE_NO_LIGHTMAP};
    brushes.push_back({{{-256, -256, -64}, {256, 256, -40}}, {.name = "fog", .contents = CONTENTS_FOG}});
    brushes.push_back(
        {{{200, -50, -30}, {208, 50, 50}},
         {.name = "mirror", .contents = CONTENTS_SOLID | CONTENTS_DETAIL, .surfaceFlags = SURFACE_NO_LIGHTMAP}});
    mapPatch_t curve{.width = 3, .height = 3};
    for (const float z : {0.f, 20.f, 40.f})
        curve.points.insert(curve.points.end(), {{150, 140, z}, {120, 110, z}, {150, 80, z}});
    map.world.patches = {curve};
    return map;
}

// Fixture with a furnished room, a crate model and a shader for each special case. Tests call
// startRoom once, draw whole frames and compare the recorded result, often against a picture taken
// earlier in the same test. After a shutdown and restart they must call load again, since the
// handles belong to the earlier start.
class DrawView : public backEndTest_t {
protected:
    void startRoom(const std::string& settings = "", const rendererImports_t& imports = testRendererImports())
    {
        // Images, shaders, map and model are all put in place before startRecording, and load then
        // finds them.
        for (const char* name : {"textures/wall", "skin", "cloud", "spark"})
            putImage(name);
        define("sky", "skyparms - 512 -; { map cloud.tga; tcMod scroll 1 0; }");
        define("fog", "surfaceparm fog; fogparms ( 1 0 0 ) 256");
        define("mirror", "portal; { map $whiteimage; blendfunc blend; depthwrite; }");
        define("mark", "polygonOffset; cull none; { map spark.tga; alphaFunc GE128; rgbGen vertex; }");
        define("sparks", "entityMergable; { map spark.tga; blendfunc add; }");
        define("fade", "clampTime 7; { map spark.tga; rgbGen wave sawtooth 0 1 0 0.1; }");
        engine.putFile("maps/room.bsp", writeMap(furnishedRoom()));
        engine.putFile("crate.md3", writeMd3({.surfaces = {boxSurface("body", "skin", {{{-8, -8, -8}, {8, 8, 8}}})}}));
        startRecording(settings, imports);
        load();
    }

    // Kept apart from startRoom so that a test can restart the renderer without writing the files
    // again. It also renews the three handles.
    void load()
    {
        re()->RE_LoadWorldMap("maps/room.bsp");
        crate = re()->RE_RegisterModel("crate.md3");
        mark = handleOf("mark");
        sparks = handleOf("sparks");
    }

    void addSprite(rhandle_t shader, const vec3f_t& origin, int32_t flags = 0, float startTime = 0)
    {
        re()->RE_AddRefEntityToScene({.reType = RETYPE_SPRITE,
                                      .fxFlags = flags,
                                      .origin = origin,
                                      .shader = shader,
                                      .shaderStartTime = startTime,
                                      .radius = 4});
    }

    void addMark(rhandle_t shader)
    {
        // One triangle lying flat at z = -10, so each call adds exactly three corners to a draw.
        const polyVertex_t corners[] = {{{90, 0, -10}}, {{90, 9, -10}}, {{99, 0, -10}}};
        re()->RE_AddPolyToScene(shader, 3, corners, 1);
    }

    // Something of everything.
    void renderRoom()
    {
        // Equal origin and previous origin make this a mirror and not a view to another place. It
        // stands 10 units in front of the mirror's face at x = 200, which is how the two are
        // matched.
        re()->RE_AddRefEntityToScene(
            {.reType = RETYPE_PORTAL_SURFACE, .origin = {190, 0, 0}, .prevOrigin = {190, 0, 0}});
        re()->RE_AddRefEntityToScene(testEntity(crate, {100, 30, 0}));
        addSprite(sparks, {80, 0, 0}, FX_DEPTHHACK);
        addMark(mark);
        // Sits 16 units from the wall at x = 256, so with a radius of 100 it lights part of the
        // room.
        re()->RE_AddDynamicLight({240, 150, 0}, 100, 1, 0.5f, 0);
        re()->RE_RenderScene(testView());
        re()->RE_DrawStretchedPic(0, 0, 8, 8, 0, 0, 1, 1, sparks);
    }

    draws_t drawRoom()
    {
        return drawFrame([&] { renderRoom(); });
    }

    draws_t drawWithoutWorld(const std::function<void()>& fill, int time = 0)
    {
        return drawFrame([&] {
            // The view gets its time before the scene is rendered, in milliseconds, so 8000 means
            // 8 seconds for shader waves.
            sceneView_t view = testView(VIEWFLAG_NOWORLD);
            view.time = time;
            fill();
            re()->RE_RenderScene(view);
        });
    }

    // All that decides the picture, however it was sent: each corner of each triangle with its textures and blending.
    static auto pictureOf(const draws_t& draws)
    {
        // Strips, indexed and immediate drawing split the same triangles differently, so the draws
        // are flattened to single corners in order. A second texture unit that is off counts as 0,
        // because its leftover texture does not affect the picture.
        std::vector<std::tuple<recordedVertex_t, GLuint, GLuint, bool, GLenum, GLenum>> corners;
        for (const recordedDraw_t& draw : draws) {
            const recordedState_t& state = draw.state;
            for (const recordedVertex_t& corner : draw.triangles())
                corners.emplace_back(corner, draw.texture(), state.units[1].enabled ? state.units[1].texture : 0,
                                     state.has(GL_BLEND), state.depthFunc, state.culled());
        }
        return corners;
    }

    rhandle_t crate, mark, sparks;
};

using ThreadedDrawView = DrawView;

} // namespace

TEST_F(DrawView, EveryWayOfSendingTrianglesSendsTheSameOnes)
{
    startRoom();
    const draws_t draws = drawRoom();
    // Makes sure that the reference picture holds walls, crate, sky, sparks, fog and dynamic
    // light, or the comparisons below would prove little.
    for (const GLuint texture : {textureOf("textures/wall"), textureOf("skin"), textureOf("cloud"), textureOf("spark"),
                                 imageRegistry.fogImage->texNum, imageRegistry.dlightImage->texNum})
        EXPECT_THAT(drawsWith(draws, texture), testing::Not(IsEmpty())) << texture;
    const auto expected = pictureOf(draws);

    // Settings add up from round to round: the last one runs with the fast paths allowed and
    // compiled vertex arrays off. The restart makes them take effect and the load renews what it
    // threw away.
    for (const char* settings : {"", "r_ignoreFastPath 0", "r_ext_compiled_vertex_array 0"}) {
        engine.run(settings);
        re()->RE_Shutdown(true);
        re().restart();
        load();
        for (const std::string mode : {"0", "1", "2", "3"}) {
            engine.run("r_primitives " + mode);
            EXPECT_TRUE(pictureOf(drawRoom()) == expected) << settings << ", mode " << mode;
            // Mode 2 asks for indexed drawing. Mode 0 chooses by itself and takes it when compiled
            // vertex arrays are available, so in the last round it uses strips or single corners
            // instead.
            EXPECT_EQ(recordedGL.count("glDrawElements") > 0, mode == "2" || (mode == "0" && vkglLockArraysEXT));
        }
    }
    // The fast paths are still allowed from the loop above. These two checks show that the
    // specialized iterators really were chosen, so that the equal pictures cover them too.
    EXPECT_EQ(R_FindShader("skin", LMI_NONE, true).stageIterator, RB_StageIteratorVertexLitTexturedUnfogged);
    EXPECT_EQ(R_FindShader("textures/wall", 0, true).stageIterator, RB_StageIteratorLightmappedMultitexture);

    // A mode outside those tried above sends no triangles at all.
    engine.run("r_primitives 5");
    EXPECT_THAT(drawRoom(), IsEmpty());
}

TEST_F(DrawView, WithoutMultitextureTheLightmapIsAPassOfItsOwn)
{
    startRoom();
    const recordedDraw_t both = drawsWith(drawRoom(), textureOf("textures/wall")).at(0);
    // With multitexture the lightmap is in the second unit and multiplies the wall texture in a
    // single draw. This draw is the reference for the separate passes below.
    EXPECT_EQ(both.state.units[1], (recordedUnit_t{true, worldState.lightmaps[0]->texNum, GL_MODULATE}));
    engine.run("r_lightmap 1");
    // Replacing instead of multiplying leaves just the lightmap visible, though the wall texture
    // stays bound in the first unit.
    EXPECT_EQ(drawsWith(drawRoom(), textureOf("textures/wall")).at(0).state.units[1].environment, GL_REPLACE);

    engine.run("r_lightmap 0; r_ext_multitexture 0");
    re()->RE_Shutdown(true);
    re().restart();
    load();
    const draws_t draws = drawRoom();
    const recordedDraw_t light = drawsWith(draws, worldState.lightmaps[0]->texNum).at(0);
    const recordedDraw_t texture = drawsWith(draws, textureOf("textures/wall")).at(0);
    ASSERT_EQ(positionsOf(light), positionsOf(both));
    // Both passes use the first unit, so their coordinates together must equal the pair that the
    // combined draw carried in its two units.
    for (size_t i = 0; i < both.vertexes.size(); i++)
        EXPECT_EQ((std::array{texture.vertexes.at(i).st[0], light.vertexes[i].st[0]}), both.vertexes[i].st);

    // With passes of their own, the lightmap view leaves the texture pass out altogether.
    engine.run("r_lightmap 1");
    EXPECT_THAT(drawsWith(drawRoom(), textureOf("textures/wall")), IsEmpty());
}

TEST_F(DrawView, StripsGoOnWhileTrianglesShareTheRightEdge)
{
    startRecording("+set r_primitives 1");
    std::vector<mapVertex_t> vertexes;
    // Each corner's x equals its index, so a strip can be written down as a string of digits.
    for (float x = 0; x < 9; x++)
        vertexes.push_back({{x, 0, 0}});
    std::vector<std::string> strips;
    for (const recordedDraw_t& draw : drawBatch("plain", [&] {
             tessellateSoup(vertexes, std::array{0, 1, 2, 2, 1, 3, 2, 3, 4, 2, 4, 5, 6, 7, 8});
         })) {
        strips.emplace_back();
        for (const vec3f_t& position : positionsOf(draw))
            strips.back() += static_cast<char>('0' + position.x);
    }
    // 0 1 2, 2 1 3 and 2 3 4 form one strip because each triangle starts with the edge the strip
    // expects. The next would have to start with 4 3, but 2 4 5 shares another edge and opens a
    // new strip. 6 7 8 shares none.
    EXPECT_THAT(strips, ElementsAre("01234", "245", "678"));
}

TEST_F(DrawView, AMirrorViewIsClippedAndWindsTheOtherWay)
{
    startRoom();
    const draws_t crates = drawsWith(drawRoom(), textureOf("skin"));
    ASSERT_THAT(crates, SizeIs(2));
    // The mirror view is drawn before the main one. Reflection reverses the winding, so the other
    // face has to be culled for the crate to look solid.
    EXPECT_EQ(crates[0].state.culled(), GLenum{GL_BACK});
    EXPECT_TRUE(crates[0].state.has(GL_CLIP_PLANE0));
    // The mirrored eye keeps what lies more than 200 ahead of it.
    EXPECT_THAT(crates[0].state.clipPlane, testing::Pointwise(testing::DoubleNear(1e-3), {1, 0, 0, -200}));
    EXPECT_EQ(crates[1].state.culled(), GLenum{GL_FRONT});
    // The clip plane must be off again for the main view, or it would cut the room there as well.
    EXPECT_FALSE(crates[1].state.has(GL_CLIP_PLANE0));
}

TEST_F(DrawView, EntitiesBringTheirOwnTimeAndDepthAndShareABatchOnlyWhereAllowed)
{
    startRoom();
    const rhandle_t fade = handleOf("fade");
    const draws_t draws = drawWithoutWorld(
        [&] {
            addSprite(fade, {50, 0, 0}, 0, 0);
            addSprite(fade, {50, 0, 0}, FX_DEPTHHACK, 6);
            addSprite(fade, {50, 0, 0}, 0, 3);
            addMark(fade);
            addMark(mark);
            for (int i = 0; i < 3; i++)
                addSprite(sparks, {50, 0, 0});
        },
        8000);

    ASSERT_THAT(draws, SizeIs(6));
    // At 8 seconds the start times 0, 6 and 3 give 8, 2 and 5, and clampTime cuts the 8 to 7. The
    // mark belongs to the world, whose number sorts behind the entities, so it comes fourth and
    // must get the view's time back instead of the last sprite's 5.
    const int seconds[] = {7, 2, 5, 7};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(draws[i].vertexes[0].color[0], 25.5 * seconds[i], 1) << i;
        // The depth hack squeezes the second sprite into the nearest 0.3 of the depth range, and
        // the following draw has to restore the full range.
        EXPECT_EQ(draws[i].state.depthRange.second, i == 1 ? 0.3 : 1) << i;
    }
    EXPECT_TRUE(draws[4].state.has(GL_POLYGON_OFFSET_FILL));
    // Three sprites of six corners share one draw because their shader allows entities to be
    // merged. The three sprites of the fade shader above did not.
    EXPECT_THAT(draws[5].vertexes, SizeIs(18));
}

TEST_F(DrawView, ViewsClearWhatTheirSettingsAskFor)
{
    startRoom();
    sceneView_t hyperspace = testView(VIEWFLAG_HYPERSPACE);
    // The low byte of the time sets the gray: 0x133 & 0xFF = 51 and 51 / 255 = 0.2.
    hyperspace.time = 0x133;
    EXPECT_THAT(drawFrame([&] { re()->RE_RenderScene(hyperspace); }), IsEmpty());
    EXPECT_THAT(recordedGL.clears, ElementsAre(GL_DEPTH_BUFFER_BIT, GL_COLOR_BUFFER_BIT));
    EXPECT_THAT(recordedGL.state.clearColor, ElementsAre(0.2f, 0.2f, 0.2f, 1));
    EXPECT_EQ(recordedGL.count("glFinish"), 0);

    engine.run("r_fastsky 1; r_finish 1");
    drawFrame([&] {
        re()->RE_RenderScene(testView());
        re()->RE_RenderScene(testView(VIEWFLAG_NOWORLD));
    });
    // With the fast sky the world view clears color as well. The view without a world must not, or
    // it would wipe out the view already drawn beneath it.
    EXPECT_THAT(recordedGL.clears, ElementsAre(GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT));
    // Two views were rendered, yet the frame waits for the driver just once.
    EXPECT_EQ(recordedGL.count("glFinish"), 1);
}

TEST_F(DrawView, DebugViewsOutlineBatchesOrLeaveThemOut)
{
    startRoom();
    const auto spriteAndMark = [&] {
        addSprite(sparks, {50, 0, 0});
        addMark(mark);
    };
    engine.run("r_debugSort 4");
    // Shaders sorting above 4 are left out. The mark with its three corners remains and the
    // blended sparks disappear.
    EXPECT_THAT(drawWithoutWorld(spriteAndMark).at(0).vertexes, SizeIs(3));
    EXPECT_THAT(recordedGL.draws, SizeIs(1));

    engine.run("r_debugSort 0; r_showtris 1; r_shownormals 1; r_primitives 3");
    const draws_t draws = drawWithoutWorld([&] { addSprite(sparks, {50, 0, 0}); });
    // The first draw is the sprite, the second its outline and the third its normals. The
    // outline's depth range of 0 to 0 puts it in front of everything.
    ASSERT_THAT(draws, SizeIs(3));
    EXPECT_EQ(positionsOf(draws[1]), positionsOf(draws[0]));
    EXPECT_EQ(draws[1].state.polygonMode, GLenum{GL_LINE});
    EXPECT_EQ(draws[1].state.depthRange, std::pair(0.0, 0.0));
    // The second point is the tip of the first normal: the corner at 50, 4, 4 moved 2 units
    // towards the eye.
    EXPECT_THAT(positionsOf(draws[2])[1], closeTo({48, 4, 4}));
}

TEST_F(DrawView, ADynamicLightFadesWithHeightAndSkipsTrianglesBeyondIt)
{
    define("unlit", "surfaceparm nodlight; { map $whiteimage; }");
    define("glass", "{ map $whiteimage; blendfunc blend; }");
    startRecording();
    // The mask 0b110 selects the second and third light. The first would reach all the corners, so
    // its absence shows that the mask is obeyed. The third is too far away and must not cause an
    // empty draw.
    dynamicLight_t lights[] = {{.color = {1, 1, 1}, .radius = 500},
                               {.color = {1, 0.5f, 0}, .radius = 100, .transformed = {10, 20, 30}, .additive = true},
                               {.color = {1, 1, 1}, .radius = 5, .transformed = {0, 0, 900}}};
    backEnd.view.dlights = lights;
    const mapVertex_t vertexes[] = {{{10, 20, 70}}, {{35, -30, -50}}, {{0, 0, 131}},
                                    {{61, 0, 0}},   {{70, 0, 0}},     {{70, 9, 0}}};
    const auto light = [&](const char* shader) {
        return drawsWith(drawBatch(shader,
                                   [&] {
                                       tessellateSoup(vertexes, std::array{3, 4, 5, 0, 1, 2});
                                       tess.dlightBits = 0b110;
                                   }),
                         imageRegistry.dlightImage->texNum);
    };

    const draws_t draws = light("plain");
    ASSERT_THAT(draws, SizeIs(1));
    // Texture coordinates are 0.5 plus the distance over the radius: (10 - 35) / 100 gives 0.25.
    // Color is full up to half the radius in height, then falls: at 80 it is 2 * (100 - 80) / 100
    // = 0.4, so 102, and at 101 it is black. The triangle at x = 61 to 70 has all its coordinates
    // below 0 and is skipped.
    EXPECT_THAT(draws[0].vertexes, ElementsAre(recordedVertex_t{{10, 20, 70}, {255, 128, 0, 255}, {{{0.5f, 0.5f}}}},
                                               recordedVertex_t{{35, -30, -50}, {102, 51, 0, 255}, {{{0.25f, 1}}}},
                                               testing::Field(&recordedVertex_t::color, rgbaBytes_t{0, 0, 0, 255})));
    EXPECT_EQ(draws[0].state.blend, (std::pair<GLenum, GLenum>(GL_ONE, GL_ONE)));
    EXPECT_EQ(draws[0].state.depthFunc, GLenum{GL_EQUAL});
    // The view refers to this array and does not copy it, so the change reaches the next batch.
    lights[1].additive = false;
    EXPECT_EQ(light("plain").at(0).state.blend.first, GLenum{GL_DST_COLOR});
    EXPECT_THAT(light("unlit"), IsEmpty());
    EXPECT_THAT(light("glass"), IsEmpty());
}

TEST_F(DrawView, AfterAFrameAtEachLimitTheNextIsRight)
{
    // Room for 70000 polygons of three corners, so that the surface list is what runs full and not
    // the polygon storage.
    startRoom("+set r_maxpolys 70000 +set r_maxpolyverts 210000");
    const auto expected = pictureOf(drawRoom());

    size_t triangles = 0;
    for (const recordedDraw_t& draw : drawWithoutWorld([&] {
             for (int i = 0; i < 65537; i++)
                 addMark(mark);
         }))
        triangles += draw.vertexes.size() / 3;
    // The list takes 65536 surfaces and the one after that is dropped, without spoiling the next
    // frame.
    EXPECT_EQ(triangles, 65536u);
    EXPECT_TRUE(pictureOf(drawRoom()) == expected);

    std::set<int> reds;
    for (const recordedDraw_t& draw :
         drawsWith(drawFrame([&] {
                       // Each light has its own red, 1 to 33, and a radius of 900 so that the
                       // room's height does not dim it.
                       for (int i = 1; i <= 33; i++)
                           re()->RE_AddDynamicLight({240, 150, 0}, 900, static_cast<float>(i) / 255, 0, 0);
                       re()->RE_RenderScene(testView());
                   }),
                   imageRegistry.dlightImage->texNum))
        reds.insert(draw.vertexes[0].color[0]);
    EXPECT_THAT(reds, SizeIs(32));
    // The highest red is 32, so it is the 33rd light that is refused and no earlier one is
    // overwritten.
    EXPECT_EQ(*reds.rbegin(), 32);
    EXPECT_TRUE(pictureOf(drawRoom()) == expected);
}

TEST_F(DrawView, AnErrorInTheMiddleOfABatchLeavesNothingSet)
{
    // Noise is not a valid wave here, and this is found out when the colors are computed. By then
    // the depth hack is already in effect for the batch.
    define("broken", "polygonOffset; { map $whiteimage; alphaGen wave noise 0 1 0 1; }");
    startRoom();
    const auto expected = pictureOf(drawRoom());
    const rhandle_t broken = handleOf("broken");

    EXPECT_THAT(dropText([&] { drawWithoutWorld([&] {
                                   addSprite(broken, {50, 0, 0}, FX_DEPTHHACK);
                               }); }),
                HasSubstr("invalid function '6' in shader 'broken'"));
    // Checked before the restart, so the error path itself has to have put the driver state back.
    expectSettledState();
    re().restart();
    load();
    EXPECT_TRUE(pictureOf(drawRoom()) == expected);
}

TEST_F(ThreadedDrawView, FramesWithVideoAScreenshotAndAnErrorRunBesideTheFrontEnd)
{
    // Static, because the callbacks below capture nothing and can still reach these.
    static std::thread::id videoThread;
    static uint8_t videoFrame;
    rendererImports_t imports = testRendererImports();
    // The returned handle 2 also picks the scratch image that the upload fills, which is checked
    // further down.
    imports.cinematicPlay = [](const char*, int, int, int, int, int) { return 2; };
    // Counts the runs of the film, and the upload passes the count on as the red value, so the
    // texture tells how often the film ran.
    imports.cinematicRun = [](int) { return int{++videoFrame}; };
    imports.cinematicUpload = [](int handle) {
        videoThread = std::this_thread::get_id();
        const rgbaBytes_t texel = {videoFrame, 0, 0, 255};
        RE_UploadCinematicFrame(0, 0, 1, 1, texel.data(), handle, true);
    };
    define("screen", "{ videoMap film.roq; }");
    define("broken", "{ map $whiteimage; tcMod stretch noise 0 1 0 1; }");
    startRoom("", imports);
    const auto expected = pictureOf(drawRoom());

    engine.run("r_smp 1");
    re().restart();
    load();
    ASSERT_TRUE(re().config.renderThreadActive);
    const rhandle_t screen = handleOf("screen"), broken = handleOf("broken");

    // No wait between frames, so each is built while the last is drawn.
    const auto queueFrame = [&](rhandle_t extra = 0) {
        re()->RE_BeginFrame(STEREO_CENTER);
        // Handle 0 means that the frame gets nothing extra.
        if (extra)
            addMark(extra);
        renderRoom();
        re()->RE_FinishFrame(nullptr, nullptr);
    };
    for (int frame = 0; frame < 12; frame++) {
        if (frame == 5)
            engine.run("screenshot threaded");
        // Frames 3, 7 and 11 show the film and the others do not, so frames keep changing between
        // the main thread and the render thread.
        queueFrame(frame % 4 == 3 ? screen : 0);
    }
    // Frames queued without waiting must not have disturbed the picture, which is the one taken
    // before the thread was used.
    EXPECT_TRUE(pictureOf(drawRoom()) == expected);
    EXPECT_EQ(videoThread, std::this_thread::get_id());
    EXPECT_EQ(recordedGL.textures.at(imageRegistry.scratchImages[2]->texNum).texels.at(0)[0], 6) << "two views, thrice";
    // A header of 18 bytes and three bytes for each pixel.
    EXPECT_EQ(engine.fileText("screenshots/threaded.tga").size(), 18u + 640 * 480 * 3);

    // This call returns normally, as the error happens later on the render thread. The next
    // frame's hand-off raises it.
    queueFrame(broken);
    EXPECT_THAT(dropText([&] { queueFrame(); }), HasSubstr("invalid function '6' in shader 'broken'"));
    re().restart();
    load();
    EXPECT_TRUE(pictureOf(drawRoom()) == expected);
}

TEST_F(DrawView, ASteadyFrameAllocatesNothing)
{
    startRoom("+set cg_shadows 2");
    // The new binding takes effect with the restart, hence the shutdown and the second load.
    scriptedDisplay.bindDriver = nullptr; // recording does allocate
    re()->RE_Shutdown(true);
    re().restart();
    load();

    // Built before counting starts, since wrapping the lambda may itself allocate. No frame is
    // drawn beforehand, so even the first one after loading has to do without allocations.
    const std::function<void()> fill = [&] { renderRoom(); };
    const int hunkBefore = Hunk_FreeSpace();
    EXPECT_EQ(allocationsBy([&] { re().frame(fill); }), 0);
    EXPECT_EQ(Hunk_FreeSpace(), hunkBefore);
}
