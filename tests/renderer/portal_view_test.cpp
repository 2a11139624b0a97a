/*
 * Renders a small world with a portal surface in it and checks which views come out, where each
 * looks from and in what order. A test starts the renderer, adds an entity of kind
 * RETYPE_PORTAL_SURFACE and gets one draw command for each view, the portal's view ahead of the
 * one that contains it. Equal origin and prevOrigin make the entity a mirror; different ones make
 * a portal that looks from prevOrigin.
 */
#include "renderer/backend/backend.h"
#include "renderer/backend/tess.h"
#include "tests/renderer/frontend_fixture.h"

using testing::ElementsAre;
using testing::HasSubstr;

// The portal surface is the plane x = 100, facing the origin. With the render thread on, it is never found off screen.
class PortalView : public frontEndTest_t {
protected:
    void startWithPortal(const std::string& settings = "+set r_smp 1")
    {
        startWithWorld(settings);
        shader = &addShader(SORT_PORTAL);
        // Two-sided, so that the cull type does not remove the face when it is looked at from
        // behind.
        shader->cullType = CULL_TWOSIDED;
        place(makeFace({100, 0, 0}, {-1, 0, 0}), {HOME, HALL}, shader);
    }

    std::vector<rcmdDrawSurfaces_t> renderWith(const sceneEntity_t& entity, const sceneView_t& view = testView())
    {
        re()->RE_AddRefEntityToScene(entity);
        return render(view);
    }

    static sceneEntity_t mirrorAt(const vec3f_t& origin)
    {
        return {.reType = RETYPE_PORTAL_SURFACE, .origin = origin, .prevOrigin = origin};
    }

    // Its view looks along +y from the hall.
    static constexpr sceneEntity_t CAMERA = {.reType = RETYPE_PORTAL_SURFACE,
                                             .axes = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
                                             .origin = {90, 0, 0},
                                             .prevOrigin = {300, 0, 0}};

    shaderRecord_t* shader;
};

// The numbers come out of the sort keys and so in drawing order. Surfaces of other kinds, such as
// the world's faces, are passed over.
static std::vector<int> entitiesIn(const rcmdDrawSurfaces_t& view)
{
    std::vector<int> numbers;
    for (const drawSurfEntry_t& entry : view.surfaces)
        if (entry.surface->kind == SURF_ENTITY)
            numbers.push_back(R_SplitSortKey(entry.key).entityNumber);
    return numbers;
}

TEST_F(PortalView, AMirrorIsDrawnFirstAndOnceAndShowsTheViewersBody)
{
    startWithPortal("+set r_smp 1 +set developer 1");
    re()->RE_AddRefEntityToScene({.reType = RETYPE_SPRITE, .fxFlags = FX_THIRD_PERSON});
    re()->RE_AddRefEntityToScene({.reType = RETYPE_SPRITE, .fxFlags = FX_FIRST_PERSON});
    const auto views = renderWith(mirrorAt({40, 0, 0}), viewFrom({10, 20, 30}));
    ASSERT_EQ(views.size(), 2u);

    // The plane x = 100 sends the eye from x = 10 to 2 * 100 - 10 = 190 and reverses the forward
    // axis. Left and up stay as they were, so these axes are left-handed.
    const viewParams_t& mirrored = views[0].params;
    EXPECT_TRUE(mirrored.isPortal && mirrored.isMirror);
    EXPECT_THAT(mirrored.viewer.origin, isNear(vec3f_t{190, 20, 30}));
    EXPECT_THAT(mirrored.viewer.axis,
                ElementsAre(isNear(vec3f_t{-1, 0, 0}), isNear(vec3f_t{0, 1, 0}), isNear(vec3f_t{0, 0, 1})));
    EXPECT_NEAR(Plane_Distance(mirrored.portalPlane, {70, 5, 5}), 30, 0.01);
    EXPECT_THAT(entitiesIn(views[0]), ElementsAre(0));

    EXPECT_FALSE(views[1].params.isPortal);
    EXPECT_THAT(views[1].params.viewer.origin, isNear(vec3f_t{10, 20, 30}));
    EXPECT_THAT(entitiesIn(views[1]), ElementsAre(1));
    // The mirrored view meets the same surface again. That is reported but not followed, so there
    // are still only two views.
    EXPECT_THAT(scripted.takeOutput(), HasSubstr("WARNING: recursive mirror/portal found\n"));
}

TEST_F(PortalView, APortalLooksFromItsCameraAndRollsAsAsked)
{
    startWithPortal();
    const surface_t* const yard = place(makeFace({450, 150, -50}, {0, 0, 1}), {YARD}).data;
    const auto views = renderWith(CAMERA);
    ASSERT_EQ(views.size(), 2u);

    // The eye is 100 before the surface, so it stands 100 behind the camera. Only the hall sees the yard.
    const orientation_t upright = views[0].params.viewer;
    EXPECT_FALSE(views[0].params.isMirror);
    EXPECT_THAT(upright.origin, isNear(vec3f_t{300, -100, 0}));
    EXPECT_THAT(upright.axis[0], isNear(vec3f_t{0, 1, 0}));
    // A portal turns the view without reflecting it, so forward x left is still up. For the mirror
    // above, the product is (0, 0, -1).
    EXPECT_THAT(Vec3_Cross(upright.axis[0], upright.axis[1]), isNear(upright.axis[2]));
    EXPECT_EQ(views[0].surfaces.back().surface, yard);
    EXPECT_EQ(views[1].surfaces.size(), 1u);

    // With prevFrame 0 the roll is the fixed angle skinIndex, whatever frame says. Otherwise frame
    // is a speed in degrees a second, 50 * 2 = 100, and a speed of 0 makes the roll swing about
    // skinIndex: 30 - 1.118 = 28.882.
    const struct {
        int32_t prevFrame, frame, skinIndex;
        float degrees;
    } rolls[] = {{0, 50, 30, 30}, {1, 50, 30, 100}, {1, 0, 30, 28.882f}}; // at 2 s; 4 sin(6) is -1.118
    for (const auto& roll : rolls) {
        sceneEntity_t camera = CAMERA;
        camera.prevFrame = roll.prevFrame;
        camera.frame = roll.frame;
        camera.skinIndex = roll.skinIndex;
        sceneView_t view = testView();
        view.time = 2000;

        // About the camera's backward axis.
        const vec3f_t left = renderWith(camera, view).at(0).params.viewer.axis[1];
        // Positive when left turns towards down, measured against the view without a roll. atan2
        // is needed because one of the angles is beyond 90 degrees.
        const float angle = std::atan2(-Vec3_Dot(left, upright.axis[2]), Vec3_Dot(left, upright.axis[1]));
        EXPECT_NEAR(angle * 180 / MATH_PI, roll.degrees, 0.01);
    }
}

TEST_F(PortalView, NeedsAnEntityNearByAndObeysItsCvars)
{
    startWithPortal();
    // Nearness is the distance to the plane, so 500 to the side does not matter. 100 - 36 = 64 is
    // near enough, 65 is not.
    EXPECT_EQ(renderWith(mirrorAt({36, 500, 0})).size(), 2u);
    EXPECT_EQ(renderWith(mirrorAt({35, 0, 0})).size(), 1u);

    for (const std::string cvar : {"r_noportals", "r_fastsky", "r_portalOnly"}) {
        engine.run(cvar + " 1");
        const auto views = renderWith(mirrorAt({90, 0, 0}));
        ASSERT_EQ(views.size(), 1u) << cvar;
        // r_portalOnly keeps the portal's view and drops the outer one; the other two cvars do the
        // reverse.
        EXPECT_EQ(views[0].params.isPortal, cvar == "r_portalOnly");
        engine.run(cvar + " 0");
    }
}

TEST_F(PortalView, NoViewIsDrawnForASurfaceOffScreenTurnedAwayOrOutOfRange)
{
    startWithPortal("");
    // From x = -30 the corner is sqrt(130 * 130 + 5000) = 148 away and within range; from x = -35
    // it is 152.4 away. A mirror ignores the range.
    shader->portalRange = 150;
    const sceneEntity_t mirror = mirrorAt({90, 0, 0});
    const axis3_t backward = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};

    // Each triangle's first vertex is a corner, 70.7 from the x axis.
    const struct {
        const char* what;
        const sceneEntity_t& entity;
        vec3f_t eye;
        axis3_t axis;
        size_t views;
    } cases[] = {
        {"a portal within range", CAMERA, {-30, 0, 0}, Axis_Identity(), 2},
        {"a portal beyond it", CAMERA, {-35, 0, 0}, Axis_Identity(), 1},
        {"a mirror beyond it", mirror, {-35, 0, 0}, Axis_Identity(), 2},
        {"its edge just in view", mirror, {0, 149, 0}, Axis_Identity(), 2},
        {"just out of view", mirror, {0, 151, 0}, Axis_Identity(), 1},
        {"behind the eye", mirror, {0, 0, 0}, backward, 1},
        {"seen from its back", mirror, {190, 0, 0}, backward, 1},
    };
    // The view is 90 degrees wide. From y = 149 its side meets the plane at 149 - 100 = 49, just
    // inside the face's edge at 50; from y = 151 it passes at 51.
    for (const auto& each : cases) {
        sceneView_t view = viewFrom(each.eye);
        view.viewAxis = each.axis;
        EXPECT_EQ(renderWith(each.entity, view).size(), each.views) << each.what;
        // The off-screen test fills the shared batch, which has to be empty again whatever was
        // decided.
        EXPECT_EQ(tess.numIndexes, 0) << each.what;
    }
}

TEST_F(PortalView, ASurfaceLargerThanABatchIsNotDrawnByTheOffScreenTest)
{
    startWithWorld();
    const shaderRecord_t& portal = addShader(SORT_PORTAL);
    // 1600 vertexes, all at one point. The render thread is not asked for here, so that the
    // off-screen test runs on them.
    std::vector<mapVertex_t> vertexes(40 * 40, {.position = {100, 0, 0}});
    std::vector<float> errors(40);
    gridSurface_t& grid = makeGrid({100, 0, 0});
    grid.width = grid.height = 40;
    grid.verts = vertexes;
    grid.widthLodError = grid.heightLodError = errors;
    place(grid, {HOME}, &portal);

    EXPECT_EQ(renderWith(mirrorAt({0, 0, 0})).size(), 2u);
    EXPECT_EQ(backEnd.counters.shaders, 0);
}

TEST_F(PortalView, AMirrorOnABrushModelMovesWithItAndLeavesItsLighting)
{
    startWithWorld("+set r_smp 1");
    worldSurface_t& glass = place(makeFace({}, {-1, 0, 0}), {}, &addShader(SORT_PORTAL));
    const brushModel_t brush{{{0, -50, -50}, {1, 50, 50}}, {&glass, 1}};
    re()->RE_AddRefEntityToScene(testEntity(addModel({.type = MODEL_BRUSH, .brushModel = &brush}), {150, 0, 0}));

    // This one is behind the mirrored eye, so only the outer view has it.
    const brushModel_t crate{{{-5, -5, -5}, {5, 5, 5}}};
    re()->RE_AddRefEntityToScene(testEntity(addModel({.type = MODEL_BRUSH, .brushModel = &crate}), {390, 0, 0}));
    re()->RE_AddDynamicLight({390, 0, 20}, 30, 1, 1, 1);

    const auto views = renderWith(mirrorAt({140, 0, 0}));
    ASSERT_EQ(views.size(), 2u);
    // The glass lies in its model's plane x = 0 and the model stands at 150, so the eye goes to 2
    // * 150 - 0 = 300.
    EXPECT_THAT(views[0].params.viewer.origin, isNear(vec3f_t{300, 0, 0}));
    // The light reaches from z = 20 down to -10 and so touches the crate, whose top is at 5.
    // Making the mirrored view must not disturb this flag of the outer one.
    EXPECT_TRUE(views[1].view.entities[1].needsDlights);
}
