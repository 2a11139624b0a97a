/*
 * Places hand-made surfaces in the leaves of a small world, renders a view and checks which of
 * them are drawn and with which lights. Surfaces pass through the visible set, the area mask, the
 * frustum and then a test of their own by plane or bounds; lights are narrowed down along the same
 * way. startWithWorld() has to come first, since place() adds to the world that it sets up. The
 * last test reaches its surface through an entity instead of the leaves.
 */
#include "tests/renderer/frontend_fixture.h"

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using WorldWalk = frontEndTest_t;

static constexpr vec3f_t UP = {0, 0, 1};

TEST_F(WorldWalk, DrawsWhatTheClusterTheAreaMaskAndTheFrustumAllow)
{
    startWithWorld();
    const surface_t* const home = place(makeFace({0, 0, -50}, UP), {HOME}).data;
    // Listed by two leaves, yet the exact matchers below accept it only once.
    const surface_t* const shared = place(makeFace({200, 0, -50}, UP), {HOME, HALL}).data;
    const surface_t* const yard = place(makeFace({500, 0, -50}, UP), {YARD}).data;

    EXPECT_THAT(drawn(viewFrom({0, 0, 0})), UnorderedElementsAre(home, shared));
    // The far plane reaches the farthest corner of what is visible, 400 ahead and 200 to the side
    // and up or down, about 490 away. The yard is not in the visible set and does not push it out.
    EXPECT_NEAR(frontEnd.params.zFar, std::sqrt(400 * 400 + 2 * 200 * 200), 0.01);

    // From the hall, home is in the visible set but behind the eye.
    sceneView_t inHall = viewFrom({300, 0, 0});
    inHall.fovX = 150;
    EXPECT_THAT(drawn(inHall), UnorderedElementsAre(shared, yard));
    // A set bit hides its area. Bit 1 is the yard's.
    inHall.areaMask[0] = 0b10;
    EXPECT_THAT(drawn(inHall), ElementsAre(shared));

    // Neither a move within the cluster nor a scene without the world between costs a new visible set.
    const int32_t markings = frontEnd.visCount;
    EXPECT_THAT(drawn(testView(VIEWFLAG_NOWORLD)), IsEmpty());
    inHall.viewOrigin.x++;
    EXPECT_THAT(drawn(inHall), ElementsAre(shared));
    EXPECT_EQ(frontEnd.visCount, markings);

    // Inside a wall there is no cluster whose row could be looked up, so everything counts as
    // visible.
    EXPECT_THAT(drawn(viewFrom({-300, 0, 0})), UnorderedElementsAre(home, shared, yard)) << "from inside a wall";
    world.vis = {};
    EXPECT_THAT(drawn(viewFrom({0, 0, 0})), UnorderedElementsAre(home, shared, yard)) << "without visibility data";
}

TEST_F(WorldWalk, TheDebuggingCvarsOverrideVisibility)
{
    startWithWorld();
    const surface_t* const home = place(makeFace({0, 0, -50}, UP), {HOME}).data;
    const surface_t* const yard = place(makeFace({500, 0, -50}, UP), {YARD}).data;
    EXPECT_THAT(drawn(), ElementsAre(home));

    engine.run("r_lockpvs 1");
    // The eye is now in the hall, but the lock keeps what was drawn from the first view.
    EXPECT_THAT(drawn(viewFrom({300, 0, 0})), ElementsAre(home));

    engine.run("r_lockpvs 0; r_novis 1; r_nocull 1; r_showcluster 1");
    EXPECT_THAT(drawn(viewFrom({599, 0, 0})), UnorderedElementsAre(home, yard));
    EXPECT_EQ(scripted.takeOutput(), "cluster:2  area:1\n");

    engine.run("r_drawworld 0");
    EXPECT_THAT(drawn(), IsEmpty());
}

TEST_F(WorldWalk, AFaceIsCulledOnlyWellBehindItsPlane)
{
    const struct {
        // The face looks up from z = 0, and the margin is 8 units. Front culling hides it from an
        // eye at -9 but not at -5, back culling from one at 9 but not at 8.
        cullType_t cull;
        float eyeHeight;
        bool drawn;
    } cases[] = {
        {CULL_FRONT, -5, true}, {CULL_FRONT, -9, false}, {CULL_BACK, 8, true},
        {CULL_BACK, 9, false},  {CULL_BACK, -50, true},  {CULL_TWOSIDED, -50, true},
    };
    startWithWorld();
    shaderRecord_t& shader = addShader();
    place(makeFace({100, 0, 0}, UP), {HOME}, &shader);
    for (const auto& each : cases) {
        shader.cullType = each.cull;
        EXPECT_EQ(drawn(viewFrom({0, 0, each.eyeHeight})).size(), each.drawn) << each.cull << " " << each.eyeHeight;
    }
}

TEST_F(WorldWalk, GridsAndSoupsAreCulledByTheirBounds)
{
    startWithWorld();
    const surface_t* const inside = place(makeGrid({150, 0, -10}), {HOME}).data;
    const surface_t* const astride = place(makeGrid({100, 100, -10}), {HOME}).data;
    place(makeGrid({100, 0, -160}), {HOME}); // its sphere reaches into the view, its box does not
    place(makeGrid({-150, 0, 0}), {HOME});
    const surface_t* const soup = place(makeSoup({{10, 0, 0}, {20, 30, 5}}), {HOME}).data;
    // The same box with its start moved from y 0 to 21, just past its greatest x of 20, which
    // takes it out of the view.
    place(makeSoup({{10, 21, 0}, {20, 30, 5}}), {HOME});

    EXPECT_THAT(drawn(), ElementsAre(inside, astride, soup));
    // The counts are inside, astride and outside. Only the two grids with spheres astride go on to
    // the box test, which keeps one and rejects the other.
    EXPECT_THAT(frontEnd.counters.gridCulls.sphere, ElementsAre(1, 2, 1));
    EXPECT_THAT(frontEnd.counters.gridCulls.box, ElementsAre(0, 1, 1));

    Cvar_SetForced("r_nocurves", "1");
    EXPECT_THAT(drawn(), ElementsAre(soup));
}

TEST_F(WorldWalk, SurfacesGetTheLightsThatMayReachThem)
{
    startWithWorld();
    faceSurface_t& floor = makeFace({100, 0, -50}, UP);
    faceSurface_t& ceiling = makeFace({100, 0, 190}, -UP);
    gridSurface_t& grid = makeGrid({100, 0, -10});
    triSurface_t& soup = makeSoup({{300, 0, 0}, {310, 10, 10}});
    place(floor, {HOME});
    place(ceiling, {HOME}).fogIndex = 31;
    place(grid, {HOME});
    place(soup, {HALL});

    // 20 above the floor's plane with a radius of 25, so the plane test alone lets it through.
    re()->RE_AddDynamicLight({0, 150, -30}, 25, 1, 1, 1); // near the floor's plane, but wide of the grid
    re()->RE_AddDynamicLight({100, 0, 0}, 20, 1, 1, 1);   // near the grid only
    re()->RE_AddDynamicLight({300, 0, -50}, 50, 1, 1, 1); // in the floor's plane, but in the other leaf
    // These 28 reach nothing; they fill the slots so that the next light gets bit 31, the top of
    // the mask.
    for (int i = 3; i < 31; i++)
        re()->RE_AddDynamicLight({-1000, 0, 0}, 1, 1, 1, 1);
    re()->RE_AddDynamicLight({190, 0, -30}, 45, 1, 1, 1); // the last of 32 reaches all but the ceiling

    const auto entries = render().at(0).surfaces;
    EXPECT_EQ(floor.dlightBits[0], 0x80000001u);
    EXPECT_EQ(grid.dlightBits[0], 0x80000002u);
    // The last light ends at x = 190 + 45 = 235, short of the soup at 300: a soup takes the lights
    // that reach its leaf without a test of its own bounds.
    EXPECT_EQ(soup.dlightBits[0], 0x80000004u);
    EXPECT_EQ(ceiling.dlightBits[0], 0u);
    const int shader = shaderRegistry.defaultShader->sortedIndex;
    // All four share shader and entity, so the fog decides the order and the ceiling with fog 31
    // comes last.
    EXPECT_EQ(R_SplitSortKey(entries.front().key), (sortKeyParts_t{shader, WORLD_ENTITY_NUMBER, 0, true}));
    EXPECT_EQ(R_SplitSortKey(entries.back().key), (sortKeyParts_t{shader, WORLD_ENTITY_NUMBER, 31, false}));
    EXPECT_EQ(std::pair(frontEnd.counters.dlightSurfaces, frontEnd.counters.dlightSurfacesCulled), std::pair(3, 1));
}

TEST_F(WorldWalk, ABrushModelIsCulledAndLitInItsOwnSpace)
{
    startWithWorld();
    // In the model the face looks along +y; the entity turns it toward the eye.
    faceSurface_t& face = makeFace({0, 20, 0}, {0, 1, 0});
    // Placed in no leaf, so only the entity can bring the face into the view. The model keeps a
    // pointer to brush, which must outlive the renders.
    const brushModel_t brush{{{-50, 0, -50}, {50, 20, 50}}, {&place(face, {}), 1}};
    sceneEntity_t door = testEntity(addModel({.type = MODEL_BRUSH, .brushModel = &brush}), {150, 0, 0});
    const auto renderDoor = [&](const vec3f_t& light) {
        re()->RE_AddRefEntityToScene(door);
        re()->RE_AddDynamicLight(light, 30, 1, 1, 1);
        return render().at(0);
    };

    door.axes = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    const rcmdDrawSurfaces_t lit = renderDoor({105, 10, 0});
    ASSERT_EQ(lit.surfaces.size(), 1u);
    EXPECT_TRUE(lit.view.entities[0].needsDlights);
    // The light is (-45, 10, 0) from the door's origin; along the door's axes that is 10 and 45.
    EXPECT_THAT(lit.view.dlights[0].transformed, isNear(vec3f_t{10, 45, 0}));
    EXPECT_EQ(face.dlightBits[0], 1u);

    // In the model this light is at y = 55 and reaches down to 25, past the box that ends at 20.
    // The one before reached from 45 to 15.
    EXPECT_FALSE(renderDoor({95, 10, 0}).view.entities[0].needsDlights);
    // The bit from the render before must be cleared, not left standing.
    EXPECT_EQ(face.dlightBits[0], 0u);

    door.origin.x = -150;
    EXPECT_TRUE(renderDoor({}).surfaces.empty()) << "behind the eye";
    door.origin.x = 150;
    // The box is still in view, but the face now lies at x = 170 and looks along +x, so it is the
    // plane test that rejects it.
    door.axes = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    EXPECT_TRUE(renderDoor({}).surfaces.empty()) << "turned away";
}
