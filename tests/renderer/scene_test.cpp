/*
 * Checks what the front end makes of a scene: which entities, lights, polygons and surfaces it
 * keeps, the fog it gives them, the errors it raises, and how it projects and culls. Additions
 * gather until a render takes them or RE_ResetScene drops them. The limits count over the whole
 * frame, however many scenes it has, and only re().frame() gives the room back.
 */
#include "renderer/frontend/cull.h"
#include "renderer/frontend/orientation.h"
#include "tests/renderer/frontend_fixture.h"

using testing::ElementsAre;
using testing::HasSubstr;
using Scene = frontEndTest_t;

static constexpr polyVertex_t TRIANGLE[] = {{{10, 0, 0}}, {{10, 5, 0}}, {{20, 0, 5}}};

TEST_F(Scene, EachSceneSeesItsOwnAdditionsAndAllShareTheFramesLimits)
{
    startWithWorld();
    const auto addSome = [&](int count) {
        for (int i = 0; i < count; i++) {
            re()->RE_AddRefEntityToScene({.reType = RETYPE_SPRITE, .frame = count});
            // A light without a radius is dropped and takes no place, so each round adds one
            // entity and one light.
            re()->RE_AddDynamicLight({}, 0, 1, 1, 1);
            re()->RE_AddAdditiveDynamicLight({}, 100, 1, 1, 1);
        }
    };

    // The two entities and lights dropped by the reset still count. With the first scene's 20 that
    // makes 22, which leaves 1022 - 22 = 1000 entities and 32 - 22 = 10 lights for the second. The
    // rest is dropped without a message.
    addSome(2);
    re()->RE_ResetScene();
    addSome(20);
    const viewRecord_t first = render().at(0).view;
    addSome(2000);
    const viewRecord_t second = render().at(0).view;
    EXPECT_EQ(std::pair(first.entities.size(), first.dlights.size()), std::pair(size_t{20}, size_t{20}));
    EXPECT_EQ(std::pair(second.entities.size(), second.dlights.size()), std::pair(size_t{1000}, size_t{10}));
    EXPECT_EQ(first.entities.back().frame, 20);
    EXPECT_TRUE(second.dlights.back().additive);
    EXPECT_EQ(scripted.takeOutput(), "");

    re().frame();
    addSome(1);
    Cvar_SetForced("r_dynamiclight", "0");
    const viewRecord_t next = render().at(0).view;
    EXPECT_EQ(std::pair(next.entities.size(), next.dlights.size()), std::pair(size_t{1}, size_t{0}));
}

TEST_F(Scene, PolygonsStopAtEitherLimit)
{
    startWithWorld("+set r_maxpolys 100 +set developer 1");
    const rhandle_t shader = addShader().index;
    const std::vector<polyVertex_t> verts(3001);
    const auto add = [&](rhandle_t handle, int numVerts, int numPolys) {
        return printedBy([&] { re()->RE_AddPolyToScene(handle, numVerts, verts.data(), numPolys); });
    };
    const char* const full = "WARNING: RE_AddPolyToScene: r_max_polys or r_max_polyverts reached\n";

    EXPECT_EQ(add(0, 3, 1), "WARNING: RE_AddPolyToScene: NULL poly shader\n");
    // Fewer than three vertexes are skipped without a warning and use up no room, as the count of
    // 600 below shows.
    for (const int tooFew : {2, 0, -5, INT32_MIN})
        EXPECT_EQ(add(shader, tooFew, 1), "");
    // The setting of 100 does not go below the least limit of 600 polygons. After 598, two of the
    // next three still fit and the third brings the warning.
    EXPECT_EQ(add(shader, 3, 598), "");
    EXPECT_THAT(add(shader, 3, 3), HasSubstr(full));
    EXPECT_EQ(drawn().size(), 600u);

    re().frame();
    // More vertexes than the 3000 of a frame: the polygon is refused whole and takes none of them,
    // so three of 1000 fit exactly afterwards.
    EXPECT_THAT(add(shader, 3001, 1), HasSubstr(full));
    EXPECT_EQ(add(shader, 1000, 3), "");
    EXPECT_THAT(add(shader, 3, 1), HasSubstr(full));
    EXPECT_EQ(drawn().size(), 3u);
}

TEST_F(Scene, TouchingAFogIsEnoughForAPolygonButNotForASprite)
{
    scriptedDisplay.config.cardKind = GLCARD_RAGEPRO;
    startWithWorld();
    // Fogs are numbered from 1, and 0 means none. The triangle's largest x is 20, where the second
    // fog begins, and touching is enough. The sprite of radius 10 also ends at 10 + 10 = 20 but
    // gets no fog; the one of 10.5 reaches in.
    addFog({{500, 0, 0}, {600, 10, 10}});
    addFog({{20, -10, -10}, {30, 10, 10}});
    const rhandle_t shader = addShader().index;

    const auto fogsFound = [&](int32_t viewFlags) {
        re()->RE_AddPolyToScene(shader, 3, TRIANGLE, 1);
        for (const float radius : {10.0f, 10.5f})
            re()->RE_AddRefEntityToScene(
                {.reType = RETYPE_SPRITE, .origin = {10, 0, 0}, .shader = shader, .radius = radius});
        const rcmdDrawSurfaces_t view = render(testView(viewFlags)).at(0);
        // On this card the first vertex of a polygon is made white; the others keep the caller's
        // colour, here zeros.
        EXPECT_THAT(view.view.polys[0].verts[0].color, ElementsAre(255, 255, 255, 255));
        EXPECT_THAT(view.view.polys[0].verts[1].color, ElementsAre(0, 0, 0, 0));

        std::vector<int> found;
        for (const drawSurfEntry_t& entry : view.surfaces)
            found.push_back(R_SplitSortKey(entry.key).fog);
        return found;
    };
    // The polygon belongs to the world, which sorts after every entity.
    EXPECT_THAT(fogsFound(0), ElementsAre(0, 2, 2));
    EXPECT_THAT(fogsFound(VIEWFLAG_NOWORLD), ElementsAre(0, 0, 2));
}

TEST_F(Scene, BadInputIsADropError)
{
    start();
    const auto errorFor = [&](const sceneEntity_t& entity, int32_t viewFlags = VIEWFLAG_NOWORLD) {
        // A drop error can leave the entity of the previous call in the scene, so it is cleared
        // first.
        re()->RE_ResetScene();
        return dropText([&] {
            re()->RE_AddRefEntityToScene(entity);
            render(testView(viewFlags));
        });
    };
    EXPECT_EQ(errorFor({}, 0), "R_RenderScene: NULL worldmodel");
    EXPECT_EQ(errorFor({.reType = sceneEntityKind_t{8}}), "RE_AddRefEntityToScene: bad reType 8");
    EXPECT_EQ(errorFor({.reType = sceneEntityKind_t{-1}}), "RE_AddRefEntityToScene: bad reType -1");
    // This kind passes when it is added and is only refused when the view is made.
    EXPECT_EQ(errorFor({.reType = RETYPE_POLY}), "R_AddEntitySurfaces: Bad reType");
    EXPECT_EQ(errorFor({.reType = RETYPE_SPRITE, .shader = addShader(SORT_BAD).index}),
              "Shader 'byHand'with sort == SS_BAD");
    // An unknown model handle is no error.
    EXPECT_EQ(errorFor({.model = 12345}), "");
}

TEST_F(Scene, SurfacesBeyondTheFramesListAreDropped)
{
    start();
    const rhandle_t shader = addShader().index;
    std::vector<md4Surface_t> surfaces(40000);
    for (md4Surface_t& surface : surfaces)
        surface.shader = shader;
    const md4Model_t skeleton{.numFrames = 1, .surfaces = surfaces};
    const rhandle_t model = addModel({.type = MODEL_MD4, .md4 = &skeleton});
    const auto countDrawn = [&] {
        re()->RE_AddRefEntityToScene(testEntity(model, {}));
        return drawn(testView(VIEWFLAG_NOWORLD)).size();
    };

    EXPECT_EQ(countDrawn(), 40000u);
    // The frame's list holds 65536 surfaces: 40000 from the first view leave 25536 for the second
    // and none for the third.
    EXPECT_EQ(countDrawn(), 25536u);
    EXPECT_EQ(countDrawn(), 0u);
    re().frame();
    EXPECT_EQ(countDrawn(), 40000u);
}

TEST_F(Scene, PointsProjectToWhereGeometrySaysTheyShould)
{
    start();
    // Looking along +y from (10, 20, 30): left is -x. The tangents of the half angles are 1 and 1/2.
    sceneView_t view = testView(VIEWFLAG_NOWORLD);
    view.y = 30;
    view.height = 100;
    view.fovY = 53.130102f;
    view.viewOrigin = {10, 20, 30};
    view.viewAxis = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    const viewParams_t params = render(view).at(0).params;
    // Counted from the bottom of a screen 480 high: 480 - (30 + 100).
    EXPECT_EQ(params.viewportY, 350);

    const auto onScreen = [&](const vec3f_t& point, const orientation_t& space) {
        const auto [x, y, z, w] = R_ModelToClip(point, space.modelMatrix, params.projection);
        return vec3f_t{x, y, z} * (1 / w);
    };
    // The point is 4 ahead, 2 to the right and 2 up: x = 2 / 4 = 0.5 and y = 2 / 4 / 0.5 = 1.
    // Depth -1 puts the near plane at 4; the next point shows the far one at 2048.
    EXPECT_THAT(onScreen({12, 24, 32}, params.world), isNear(vec3f_t{0.5f, 1, -1}));
    EXPECT_THAT(onScreen({10 - 2048, 20 + 2048, 30}, params.world), isNear(vec3f_t{-1, 0, 1}));

    // Twice the size and facing the viewer: its point (1, 1, 1) is the world's (12, 24, 32).
    sceneEntity_t entity = testEntity(0, {10, 26, 30});
    entity.axes = {{{0, -2, 0}, {2, 0, 0}, {0, 0, 2}}};
    entity.scaledAxes = true;
    const orientation_t space = R_EntityOrientation(entity, params);
    EXPECT_THAT(onScreen({1, 1, 1}, space), isNear(vec3f_t{0.5f, 1, -1}));
    // The eye is (0, -6, 0) from the entity. Along the first axis that is 12, and half of it for
    // the scale of 2: a length in world units.
    EXPECT_THAT(space.viewOrigin, isNear(vec3f_t{6, 0, 0}));

    view.width = 0;
    EXPECT_TRUE(render(view).empty());
}

TEST_F(Scene, BoxesAndSpheresAreTestedAgainstTheFourSides)
{
    const struct {
        vec3f_t center;
        cullResult_t sphere, box;
    } cases[] = {
        {{100, 0, 0}, CULLRESULT_INSIDE, CULLRESULT_INSIDE},
        {{1e6f, 0, 0}, CULLRESULT_INSIDE, CULLRESULT_INSIDE},
        {{100, 85, 0}, CULLRESULT_INSIDE, CULLRESULT_CLIPPED}, // 10.6 from the side; a corner reaches 14.1
        {{100, -100, 0}, CULLRESULT_CLIPPED, CULLRESULT_CLIPPED},
        {{100, 0, 115}, CULLRESULT_OUTSIDE, CULLRESULT_CLIPPED},
        {{100, 100, -121}, CULLRESULT_OUTSIDE, CULLRESULT_OUTSIDE},
        {{-100, 0, 0}, CULLRESULT_OUTSIDE, CULLRESULT_OUTSIDE},
    };
    // A sphere has a radius of 10, while a box's corner reaches 20 / sqrt(2) = 14.1 towards a
    // side. At z = 115 the centre is 15 / sqrt(2) = 10.6 outside, which only the box bridges; at z
    // = -121 it is 14.8 and neither does. There is no far side, hence INSIDE at a million units.
    start();
    // Sets up the frustum that both tests read from frontEnd.
    render(testView(VIEWFLAG_NOWORLD));
    for (const auto& [center, sphere, box] : cases) {
        frontEnd.orientation.origin = center;
        EXPECT_EQ(R_LocalSphereFrustumTest({}, 10), sphere) << center.y << " " << center.z;
        EXPECT_EQ(R_BoxFrustumTest({{-10, -10, -10}, {10, 10, 10}}), box) << center.y << " " << center.z;
    }

    // The last centre lies behind the eye, yet nothing is rejected now. The answer is CLIPPED, not
    // INSIDE.
    Cvar_SetForced("r_nocull", "1");
    EXPECT_EQ(R_LocalSphereFrustumTest({}, 10), CULLRESULT_CLIPPED);
    EXPECT_EQ(R_BoxFrustumTest({}), CULLRESULT_CLIPPED);
}
