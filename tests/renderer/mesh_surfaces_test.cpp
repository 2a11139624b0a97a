/*
 * A hand-built model is sent through the front end, and the resulting draw surfaces, view entities
 * and counters are checked for detail level, frames, culling, shader and shadows. The fixture owns
 * the surfaces and levels that the registered model points to, so a test can change the entity
 * between frames without loading anything. Each submit adds the entity to a new scene and renders
 * it; shadersUsed does the same and turns the sort keys back into shader handles. Changes to the
 * entity and the settings carry over from one submit to the next.
 */
#include "renderer/resources/skin.h"
#include "tests/renderer/frontend_fixture.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// A model of radius 10 with three levels of one surface each. Its second frame, which only level 0 has, is 300 higher.
class MeshSurfaces : public frontEndTest_t {
protected:
    void SetUp() override
    {
        startWithWorld("+set developer 1");
        shaderRegistry.projectionShadowShader = &addShader(SORT_DECAL);
        // Three separate handles let a test tell which entry of the surface's shader list was
        // picked.
        for (rhandle_t& handle : ownShaders)
            handle = addShader().index;
        for (int lod = 0; lod < MD3_MAX_LODS; lod++) {
            std::strcpy(surfaces[lod].name, "head");
            surfaces[lod].shaders = ownShaders;
            // The surfaces differ only by address, and that is how the tests recognise the level
            // that was drawn.
            levels[lod] = {.frames = std::span(FRAMES).first(lod == 0 ? 2 : 1), .surfaces = {&surfaces[lod], 1}};
        }
        const modelRecord_t model = {
            .name = "figure", .type = MODEL_MD3, .md3 = {&levels[0], &levels[1], &levels[2]}, .numLods = 3};
        entity = testEntity(addModel(model), {40, 0, 0});
    }

    // Entity and view counts start afresh with each render, but the culling counters read below
    // keep adding up.
    rcmdDrawSurfaces_t submit()
    {
        re()->RE_AddRefEntityToScene(entity);
        return render().at(0);
    }

    std::vector<rhandle_t> shadersUsed()
    {
        std::vector<rhandle_t> handles;
        // The key holds a position in the sorted list, not a handle, and positions depend on which
        // other shaders exist; hence the way back through sorted.
        for (const drawSurfEntry_t& entry : submit().surfaces)
            handles.push_back(shaderRegistry.sorted[R_SplitSortKey(entry.key).sortedShader]->index);
        return handles;
    }

    // The half sizes 6 and 8 make a radius of 10 around the origin of the frame.
    static constexpr md3Frame_t FRAMES[] = {{{{-6, -8, 0}, {6, 8, 0}}, {0, 0, 0}, 10},
                                            {{{-6, -8, 300}, {6, 8, 300}}, {0, 0, 300}, 10}};
    std::array<rhandle_t, 3> ownShaders;
    md3Surface_t surfaces[MD3_MAX_LODS]{};
    md3Model_t levels[MD3_MAX_LODS];
    sceneEntity_t entity;
};

TEST_F(MeshSurfaces, DetailFallsWithDistance)
{
    // The level is 3 (1 - 10 scale / distance), rounded: with scale 5 it steps up at 60 and at 100.
    const struct {
        float distance;
        const char* settings;
        int lod;
    } cases[] = {
        {59, "", 0},
        {61, "", 1},
        {99, "", 1},
        {101, "", 2},
        {-1, "", 0},
        {59, "r_lodbias 1", 1},
        {1000, "r_lodbias -1", 1},
        {101, "r_lodbias 2147483647", 2},
        {241, "r_lodbias 0; r_lodscale 100", 1},
    };
    // At 60 the formula gives 3 (1 - 50 / 60) = 0.5, which rounds up to 1. At 1000 it gives 3,
    // which is cut to 2 before the bias of -1 is added, so 1 is drawn. The largest bias must not
    // overflow the sum. A scale of 100 is cut to 20: 3 (1 - 200 / 241) = 0.51 gives level 1, where
    // 100 itself would give 0. Behind the viewer the finest level is used.
    for (const auto& [distance, settings, lod] : cases) {
        engine.run(settings);
        entity.origin.x = distance;
        const auto entries = submit().surfaces;
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].surface, &surfaces[lod]) << distance << " " << settings;
    }
}

TEST_F(MeshSurfaces, FramesAreWrappedOrRefused)
{
    const md4Model_t skeleton{.numFrames = 2};
    // Both models have the same name and number of frames, so one table and one warning text serve
    // for both kinds.
    const rhandle_t models[] = {entity.model, addModel({.name = "figure", .type = MODEL_MD4, .md4 = &skeleton})};
    const struct {
        int32_t flags, frame, result;
        bool warns;
    } cases[] = {{0, 1, 1, false}, {0, 2, 0, true}, {FX_WRAP_FRAMES, 5, 1, false}, {FX_WRAP_FRAMES, -1, 0, true}};

    for (const rhandle_t model : models) {
        for (const auto& [flags, frame, result, warns] : cases) {
            entity.model = model;
            entity.fxFlags = flags;
            entity.frame = frame;
            entity.prevFrame = 1;
            // Wrapping takes the remainder, 5 % 2 = 1, but -1 stays negative and is refused like
            // any frame that does not exist. A refusal sets both frames to 0, even though the
            // previous one was valid.
            const frameEntity_t used = submit().view.entities[0];
            EXPECT_EQ(std::pair(used.frame, used.prevFrame), std::pair(result, warns ? 0 : 1));
            const std::string warning = "no such frame 1 to " + std::to_string(frame) + " for 'figure'\n";
            EXPECT_EQ(scripted.takeOutput().ends_with(warning), warns);
        }
    }
}

TEST_F(MeshSurfaces, CullingCoversBothFramesOfTheLevelInUse)
{
    const cullCounters_t& culls = frontEnd.counters.md3Culls;
    entity.frame = entity.prevFrame = 1;
    // The last sphere counter stands for models out of view: with both frames 300 up nothing is
    // drawn.
    EXPECT_THAT(submit().surfaces, IsEmpty());
    EXPECT_THAT(culls.sphere, ElementsAre(0, 0, 1));

    // With one frame in view and the other outside, the spheres do not settle the matter and the
    // box around both decides.
    entity.prevFrame = 0;
    EXPECT_EQ(submit().surfaces.size(), 1u);
    entity.frame = 0;
    // A sphere's radius does not hold under scaled axes, so this submit goes straight to the box,
    // which lies wholly in view. The sphere counters therefore stay as they were.
    entity.scaledAxes = true;
    EXPECT_EQ(submit().surfaces.size(), 1u);
    EXPECT_THAT(culls.sphere, ElementsAre(0, 0, 1));
    EXPECT_THAT(culls.box, ElementsAre(1, 1, 0));

    // Level 2 lacks the high frame, and stands in with its last.
    entity.frame = entity.prevFrame = 1;
    Cvar_SetForced("r_lodbias", "2");
    EXPECT_EQ(submit().surfaces.size(), 1u);
}

TEST_F(MeshSurfaces, TheEntitysShaderBeatsItsSkinWhichBeatsTheModelsOwn)
{
    const shaderRecord_t& painted = addShader();
    skinSurface_t entries[] = {{"hand", shaderRegistry.defaultShader}, {"head", &painted}};
    skinRecord_t skin{"red.skin", entries};
    // The skin takes the next free handle by hand. It points to the local entries, which is why
    // blanking a name further down changes the registered skin.
    const rhandle_t skinHandle = skinRegistry.count++;
    skinRegistry.byHandle[skinHandle] = &skin;

    // The index goes round the three shaders of the surface, 4 % 3 = 1, while a negative one gives
    // the first.
    entity.skinIndex = -2;
    EXPECT_THAT(shadersUsed(), ElementsAre(ownShaders[0]));
    entity.skinIndex = 4;
    // One past the last handle is no skin, so the model's own shader is used.
    entity.skin = skinHandle + 1;
    EXPECT_THAT(shadersUsed(), ElementsAre(ownShaders[1]));

    entity.skin = skinHandle;
    EXPECT_THAT(shadersUsed(), ElementsAre(painted.index));
    entries[1].name[0] = '\0';
    // A skin without an entry for the surface leads to the default shader, not back to the model's
    // own.
    EXPECT_THAT(shadersUsed(), ElementsAre(0));
    EXPECT_THAT(scripted.takeOutput(), HasSubstr("WARNING: no shader for surface head in skin red.skin\n"));

    entity.shader = ownShaders[2];
    EXPECT_THAT(shadersUsed(), ElementsAre(ownShaders[2]));
}

TEST_F(MeshSurfaces, OnlyOpaqueSurfacesOutsideFogCastShadows)
{
    const rhandle_t opaque = ownShaders[0], blended = addShader(SORT_BLEND).index;
    const rhandle_t stencil = shaderRegistry.shadowShader->index;
    const rhandle_t projected = shaderRegistry.projectionShadowShader->index;
    const struct {
        int shadows;
        int32_t flags;
        rhandle_t shader;
        std::vector<rhandle_t> drawn;
    } cases[] = {
        {1, FX_SHADOW_PLANE, opaque, {opaque}},
        {2, 0, opaque, {opaque, stencil}},
        {2, 0, blended, {blended}},
        {2, FX_NOSHADOW, opaque, {opaque}},
        {2, FX_DEPTHHACK, opaque, {opaque}},
        {2, FX_THIRD_PERSON, opaque, {}},
        {3, 0, opaque, {opaque}},
        {3, FX_SHADOW_PLANE | FX_THIRD_PERSON, opaque, {projected}},
        {3, FX_SHADOW_PLANE, opaque, {opaque, projected}},
    };
    // Mode 2 adds the stencil shadow, mode 3 the projected one, and the latter needs
    // FX_SHADOW_PLANE. A third-person entity is not drawn itself, yet in mode 3 its shadow still
    // is.
    for (const auto& each : cases) {
        Cvar_SetNumber("cg_shadows", static_cast<float>(each.shadows));
        entity.fxFlags = each.flags;
        entity.shader = each.shader;
        EXPECT_EQ(shadersUsed(), each.drawn) << each.shadows << " " << each.flags;
        // Lighting is worked out even when nothing is drawn, as for the third-person entity in
        // mode 2.
        EXPECT_TRUE(frontEnd.view.entities[0].lightingDone);
    }

    // The last case, which drew a projected shadow, is still in force. The model at x = 40 reaches
    // 50 with its radius of 10 and so touches the fog that begins at 49, although its box ends at
    // 46.
    addFog({{49, -5, -5}, {60, 5, 5}});
    const auto fogged = submit().surfaces;
    ASSERT_EQ(fogged.size(), 1u);
    EXPECT_EQ(R_SplitSortKey(fogged[0].key).fog, 1);
}
