/*
 * Lights entities from a hand-made grid of four points and compares colours and directions with
 * values worked out by hand. SetUp boots the renderer and then lays the grid into the fixture's
 * world. Points are sampled directly or through lit, which runs the entity path on a copy of the
 * scene entity. The settings scale ambient light by 0.5 and directed light by 2.
 */
#include "renderer/frontend/light.h"
#include "tests/renderer/frontend_fixture.h"

using testing::ElementsAre;

// Two points along x and along z, one along y, 64 apart from (0, 0, 0).
class EntityLight : public frontEndTest_t {
protected:
    void SetUp() override
    {
        // Assigns the whole world afresh, so the grid fields must be set after it.
        startWithWorld("+set r_ambientScale 0.5 +set r_directedScale 2");
        world.lightGridInverseSize = {1.0f / 64, 1.0f / 64, 1.0f / 64};
        world.lightGridBounds = {2, 1, 2};
        world.lightGridData = grid;
    }

    static frameEntity_t lit(const sceneEntity_t& entity, const viewRecord_t& view = {})
    {
        frameEntity_t result{entity};
        R_LightEntity(view, result);
        return result;
    }

    // x varies fastest, so entry 1 is at x = 64 and entry 2 at z = 64. The last two numbers are
    // angles with 64 for a quarter turn: the tilt from up, then the turn from +x towards +y.
    const std::vector<bspGridPoint_t> grid = {
        {{100, 0, 0}, {10, 0, 0}, 0, 0},   // from above
        {{0, 200, 0}, {0, 20, 0}, 64, 64}, // from +y
        {{0, 0, 0}, {99, 99, 99}, 128, 0}, // inside a wall
        {{0, 0, 40}, {0, 0, 30}, 64, 0},   // from +x
    };
};

TEST_F(EntityLight, TheGridIsInterpolatedAroundWallsAndHeldAtItsEdges)
{
    // At x = 16 the weights are 0.75 and 0.25, so red is 0.75 * 100 * 0.5 = 37.5. At z = 48 the
    // wall is left out, and the remaining quarter is scaled back up to the full 50.
    const struct {
        vec3f_t point, ambient, directed, direction;
    } cases[] = {
        {{0, 0, 0}, {50, 0, 0}, {20, 0, 0}, {0, 0, 1}},
        {{16, 0, 0}, {37.5f, 25, 0}, {15, 10, 0}, {0, 0.3162f, 0.9487f}},
        {{0, 0, 48}, {50, 0, 0}, {20, 0, 0}, {0, 0, 1}},
        {{0, 0, 64}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{96, 32, 96}, {0, 0, 20}, {0, 0, 60}, {1, 0, 0}},
        {{6400, -640, -6400}, {0, 100, 0}, {0, 40, 0}, {0, 1, 0}},
    };
    vec3f_t ambient, directed, direction;
    for (const auto& each : cases) {
        ASSERT_TRUE(re()->RE_SampleLightAtPoint(each.point, ambient, directed, direction));
        EXPECT_THAT(ambient, isNear(each.ambient));
        EXPECT_THAT(directed, isNear(each.directed));
        EXPECT_THAT(direction, isNear(each.direction));
    }

    EXPECT_TRUE(re()->RE_SampleLightAtPoint({NAN, 1e30f, -INFINITY}, ambient, directed, direction));
    world.lightGridData = {};
    EXPECT_FALSE(re()->RE_SampleLightAtPoint({}, ambient, directed, direction));
}

TEST_F(EntityLight, AnEntityGetsAFloorAndItsDirectionInItsOwnSpace)
{
    sceneEntity_t entity = testEntity(0, {});
    entity.axes = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    entity.lightOrigin = {64, 0, 0};
    // The grid gives 100 * 0.5 = 50 and the floor adds 32.
    EXPECT_THAT(lit(entity).ambientBytes, ElementsAre(82, 32, 32, 255));

    entity.fxFlags = FX_LIGHTING_ORIGIN | FX_FIRST_PERSON;
    engine.run("r_debuglight 1; r_ambientScale 2");
    const frameEntity_t result = lit(entity);
    // Green is 200 * 2 + 32, held at 255. World +y is the entity's first axis, so the direction
    // becomes +x.
    EXPECT_THAT(result.ambientBytes, ElementsAre(32, 255, 32, 255));
    EXPECT_THAT(result.lightDirection, isNear(vec3f_t{1, 0, 0}));
    EXPECT_EQ(scripted.takeOutput(), "amb:255  dir:40\n");
}

TEST_F(EntityLight, WithoutTheWorldItIsLitEvenlyFromTheSun)
{
    worldState.sunDirection = {0, 0.6f, 0.8f};
    colorMappings.identityLight = 0.5f;
    const frameEntity_t result = lit(testEntity(0, {}), {{.viewFlags = VIEWFLAG_NOWORLD}});
    // 91 is the directed 75 plus 16, half of the floor of 32, as identityLight is 0.5.
    EXPECT_THAT(result.ambientLight, isNear(vec3f_t{91, 91, 91}));
    EXPECT_THAT(result.directedLight, isNear(vec3f_t{75, 75, 75}));
    EXPECT_THAT(result.lightDirection, isNear(vec3f_t{0, 0.6f, 0.8f}));
}

TEST_F(EntityLight, DynamicLightsAddByTheInverseSquareAndPullTheDirection)
{
    viewRecord_t view{};
    dynamicLight_t lights[] = {{.origin = {0, 4, 0}, .color = {0, 1, 0}, .radius = 100},
                               {.origin = {-40, 0, 0}, .color = {0, 0, 0.5f}, .radius = 200}};
    view.dlights = lights;
    const frameEntity_t result = lit(testEntity(0, {}), view);
    // The numbers follow 16 * radius * radius / (distance * distance), with the distance held to
    // at least 16: 160000 / 256 = 625, and 640000 / 1600 = 400, which the colour halves to 200.
    // The direction is pulled by the full 400.
    EXPECT_THAT(result.directedLight, isNear(vec3f_t{20, 625, 200}));
    EXPECT_THAT(result.lightDirection, isNear(Vec3_Normalized({-400, 625, 20})));
}
