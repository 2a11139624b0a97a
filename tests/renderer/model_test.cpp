/*
 * Small model files are written into the engine's file system and registered, and the records,
 * warnings and tag positions that come out are checked. The damaged files are sound ones with a
 * single number overwritten or the end cut off, so each case exercises one check of the loader.
 * The load helper gives every model a fresh name from the registry's count, because a name that
 * has been tried once, even without success, is not read again.
 */
#include "renderer/resources/model.h"

#include "renderer/resources/shader.h"
#include "tests/renderer/fixture.h"
#include "tests/support/printers.h"
#include "tests/support/small_assets.h"

using testing::ElementsAre;

namespace {

class Models : public rendererTest_t {
protected:
    void SetUp() override
    {
        // The images must exist before the models are loaded: a shader name with no image behind
        // it ends up as handle 0, as with absent below.
        for (const char* name : {"box.tga", "farBox.tga"})
            engine.putFile(name, writeTga(solidPicture(2, 2, RED_TEXEL)));
        start();
    }

    // Under the name m1.md3, m2.md3 and so on; an empty file is left out.
    const modelRecord_t& load(const bytes_t& file, const bytes_t& level1 = {}, const bytes_t& level2 = {})
    {
        // The count already includes the record at handle 0, so the first name is m1. A failed
        // load uses up a number too.
        const std::string stem = "m" + std::to_string(modelRegistry.count);
        for (const auto& [ending, bytes] : {std::pair(".md3", &file), {"_1.md3", &level1}, {"_2.md3", &level2}}) {
            if (!bytes->empty())
                engine.putFile(stem + ending, *bytes);
        }
        return R_GetModelByHandle(re()->RE_RegisterModel((stem + ".md3").c_str()));
    }

    const bytes_t md3 = writeMd3(growingBoxModel());
    const bytes_t md4 = writeMd4(twoBoneModel());
    // Where the first surface starts: a header of 108 bytes, two frames of 56 and two tags of 112,
    // so 444. The patches below are offsets from here and must follow if growingBoxModel changes
    // its frames or tags.
    static constexpr size_t MD3_SURFACE = 108 + 2 * 56 + 2 * 112;
    // After the header of 100 bytes come two frames, each 40 bytes and two bones of 48, so the
    // level starts at 372. Its surface follows 12 bytes later, at 384.
    static constexpr size_t MD4_LEVEL = 100 + 2 * (40 + 2 * 48), MD4_SURFACE = MD4_LEVEL + 12;
};

} // namespace

TEST_F(Models, AnMd3KeepsItsSurfacesAndBounds)
{
    md3Description_t description = growingBoxModel();
    description.surfaces[0].shaders.push_back("absent");
    description.surfaces.push_back(description.surfaces[0]);
    description.surfaces[1].name = "_1";
    const modelRecord_t& model = load(writeMd3(description));
    ASSERT_EQ(model.type, MODEL_MD3);

    const md3Surface_t& body = model.md3[0]->surfaces[0];
    EXPECT_STREQ(body.name, "body");
    // A name that consists of nothing but _1 is kept whole.
    EXPECT_STREQ(model.md3[0]->surfaces[1].name, "_1");
    EXPECT_STREQ(R_GetShaderByHandle(body.shaders[0]).name, "box");
    EXPECT_EQ(body.shaders[1], 0);
    EXPECT_TRUE(std::ranges::equal(body.indexes, description.surfaces[0].indexes));
    // Positions are stored in 64ths of a unit, so 1024 is 16, twice the half size of frame 0.
    EXPECT_THAT(body.vertexesOf(1).back().position, ElementsAre(-1024, -1024, 1024));

    bounds_t bounds;
    re()->RE_GetModelBounds(model.index, bounds.mins, bounds.maxs);
    // The bounds are those of frame 0, not of the larger box in frame 1.
    EXPECT_EQ(bounds, (bounds_t{{-8, -8, -8}, {8, 8, 8}}));
    re()->RE_GetModelBounds(load(md4).index, bounds.mins, bounds.maxs);
    // An MD4 gives zero bounds; they are really written, since the variable still held the box
    // from before.
    EXPECT_EQ(bounds, bounds_t{});
}

TEST_F(Models, AnMd4KeepsItsFirstLevel)
{
    const modelRecord_t& model = load(md4);
    ASSERT_EQ(model.type, MODEL_MD4);
    ASSERT_EQ(model.md4->surfaces.size(), 1u);
    const md4Surface_t& surface = model.md4->surfaces[0];
    EXPECT_EQ(std::tuple(surface.kind, surface.model), std::tuple(SURF_MD4, model.md4));
    EXPECT_STREQ(R_GetShaderByHandle(surface.shader).name, "box");
    EXPECT_EQ(surface.vertexes[2].numWeights, 2);
    // The weights of a surface lie in one list for its vertexes together, so 3 counts from the
    // start of the surface, not of a vertex.
    EXPECT_EQ(std::tuple(surface.weights[3].bone, surface.weights[3].weight), std::tuple(1, 0.75f));
    EXPECT_EQ(model.md4->bonesOf(1)[1].matrix[2][3], 16);
}

TEST_F(Models, EveryDetailLevelThatIsDrawnHasData)
{
    const bytes_t one = writeMd3(growingBoxModel(1)), two = writeMd3(growingBoxModel(2)), bad = patched(md3, 4, 14);
    const struct {
        bytes_t level0, level1, level2;
        std::vector<float> sizes; // of the box at each level
    } cases[] = {
        {md3, {}, {}, {8}},        {md3, one, {}, {8, 1}},     {md3, one, two, {8, 1, 2}}, {md3, {}, two, {8, 2, 2}},
        {{}, one, two, {1, 1, 2}}, {md3, bad, two, {2, 2, 2}}, {md3, one, bad, {}},        {bad, one, two, {}},
        {md3, {}, md4, {8}},       {{}, {}, {}, {}},
    };
    // Files are read from the coarsest level to the finest. A missing level borrows from the next
    // coarser one: without level 1 the sizes are 8, 2, 2. A bad file stops the reading, so with
    // level 1 bad the sound level 0 is not used either and level 2 fills every place. If the bad
    // file is the first one read, or level 0 itself, the model fails. An MD4 as level 2 does not
    // count as a level of an MD3.
    for (const auto& [level0, level1, level2, sizes] : cases) {
        const modelRecord_t& model = load(level0, level1, level2);
        std::vector<float> found;
        for (int level = 0; level < model.numLods; level++)
            found.push_back(model.md3[level]->frames[0].bounds.maxs.x);
        EXPECT_EQ(found, sizes);
    }
}

TEST_F(Models, FaultyFilesGiveAWarningAndHandleZero)
{
    const auto cut = [](const bytes_t& file, size_t length) { return bytes_t(file.begin(), file.begin() + length); };
    const char* malformed = "is malformed";
    // Many of the values lie just past the limit: surface count 2 where there is one, bone 2 where
    // there are bones 0 and 1, 129 bones in a frame. The huge and negative ones would overflow a
    // size computed carelessly or point before the start of the file.
    const std::pair<bytes_t, const char*> cases[] = {
        {toBytes("ORP"), "unknown fileid"},
        {patched(md3, 4, 16), "has wrong version (16 should be 15)"},
        {patched(md3, 76, 0), "has no frames"},
        {cut(md3, 50), malformed},
        {cut(md3, md3.size() - 1), malformed},
        {patched(md3, 76, INT32_MAX), malformed},           // frames
        {patched(md3, 80, -1), malformed},                  // tags
        {patched(md3, 84, 2), malformed},                   // surfaces
        {patched(md3, 96, -112), malformed},                // where the tags are
        {patched(md3, MD3_SURFACE + 72, 1), malformed},     // the surface's frames
        {patched(md3, MD3_SURFACE + 76, 99999), malformed}, // its shaders
        {patched(md3, MD3_SURFACE + 100, 800), malformed},  // where its vertexes are
        {patched(md3, MD3_SURFACE + 104, 0), malformed},    // its end
        {patched(md3, MD3_SURFACE + 108, 24), malformed},   // a corner of a triangle
        {patched(md4, 4, 2), "has wrong version (2 should be 1)"},
        {patched(md4, 72, -1), "has no frames"},
        {patched(md4, 72, INT32_MAX), malformed},
        {writeMd4({.frames = {std::vector<md4Bone_t>(129)}}), malformed},
        {patched(md4, 88, 3), malformed},                 // levels
        {patched(md4, MD4_LEVEL + 8, 0), malformed},      // a level's end
        {patched(md4, MD4_SURFACE + 168, -1), malformed}, // a corner
        {patched(md4, MD4_SURFACE + 200, -1), malformed}, // a vertex's weights
        {patched(md4, MD4_SURFACE + 204, 2), malformed},  // a weight's bone
    };
    for (const auto& [file, warning] : cases) {
        // A failed load still takes a record in the registry, so the count less one names the
        // model in the message.
        EXPECT_EQ(load(file).index, 0) << "model " << modelRegistry.count - 1;
        EXPECT_THAT(scripted.takeOutput(), testing::HasSubstr(warning));
    }
}

TEST_F(Models, OversizedSurfacesAreDropErrors)
{
    // Unlike the damage above, too many vertexes or triangles end in a drop error. The second file
    // is m2 because the load that was dropped had already taken its record.
    EXPECT_EQ(dropText([&] { load(patched(md3, MD3_SURFACE + 80, 1001)); }),
              "R_LoadMD3: m1.md3 has more than 1000 verts on a surface (1001)");
    EXPECT_EQ(dropText([&] { load(patched(md4, MD4_SURFACE + 148, 2001)); }),
              "R_LoadMD3: m2.md3 has more than 2000 triangles on a surface (2001)");
}

TEST_F(Models, TagsAreBlendedBetweenFramesThatExist)
{
    const rhandle_t model = load(md3).index;
    tagOrientation_t tag;
    // Neither frame exists, so -5 becomes the first and 100 the last. A quarter of the way from
    // the x axis to the y axis is (0.75, 0.25, 0), and divided by its length of 0.790569 that is
    // the unit vector expected below.
    ASSERT_TRUE(re()->RE_InterpolateTag(tag, model, -5, 100, 0.25f, "tag_hand"));
    EXPECT_EQ(tag.origin, (vec3f_t{4, 5, 0}));
    EXPECT_LT(Vec3_Distance(tag.axis[0], {0.948683f, 0.316228f, 0}), 1e-5);

    for (const auto& [handle, name] : {std::pair(model, "TAG_HAND"), {model + 1, "tag_hand"}}) {
        EXPECT_FALSE(re()->RE_InterpolateTag(tag, handle, 0, 1, 0.5f, name));
        // The tag still held the blended result, so a failure has to overwrite it with the origin
        // and identity axes. Tag names are compared with their case.
        EXPECT_EQ(std::tuple(tag.origin, tag.axis), std::tuple(vec3f_t{}, Axis_Identity()));
    }
}

TEST_F(Models, AreRegisteredOnceByExactNameUpToTheLimit)
{
    load(md3, {}, md3);
    EXPECT_EQ(re()->RE_RegisterModel("m1.md3"), 1);
    EXPECT_EQ(re()->RE_RegisterModel("late.md3"), 0);
    engine.putFile("late.md3", md3);
    // The failure was remembered under this name, so the file that has appeared since is not
    // looked at. The name in capitals is a new one to the registry, and yet it finds the same
    // file.
    EXPECT_EQ(re()->RE_RegisterModel("late.md3"), 0);
    EXPECT_EQ(re()->RE_RegisterModel("LATE.md3"), 3);
    // Level 1 of m1 shares the data of level 2, so the list counts 2 levels and 2 * 1340 = 2680
    // bytes.
    EXPECT_EQ(engine.run("modellist"), "    2680 : (2) m1.md3\n       0 : (1) late.md3\n    1340 : (1) LATE.md3\n"
                                       "    4020 : Total models\n");

    while (R_AllocModel()) {
    }
    // With the registry full, the empty and the overlong name still get their own messages, so
    // names are checked before a record is asked for. M1.md3 differs from m1.md3 by case and
    // therefore needs a new record, which is no longer to be had.
    EXPECT_EQ(printedBy([&] {
                  for (const std::string& name : {std::string(), std::string(64, 'n'), std::string("M1.md3")})
                      EXPECT_EQ(re()->RE_RegisterModel(name.c_str()), 0);
              }),
              "RE_RegisterModel: NULL name\nModel name exceeds MAX_VKPATH\n"
              "RE_RegisterModel: R_AllocModel() failed for 'M1.md3'\n");
}
