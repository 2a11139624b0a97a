// Scripts against the records and the warnings that they give. In the scripts a semicolon stands for a line break.
#include "renderer/backend/tess.h"
#include "renderer/resources/shader_draft.h"
#include "renderer/resources/world.h"
#include "tests/renderer/fixture.h"
#include "tests/support/printers.h"
#include "tests/support/small_assets.h"

using testing::ElementsAre;

namespace {

// Hands script text straight to the parser and finishes the draft, with no script file and no
// search by name in between.
class ShaderScript : public rendererTest_t {
protected:
    void SetUp() override
    {
        // Only one side of the sky box exists, so the other sides show what is used for a missing
        // image.
        for (const char* name : {"a.tga", "b.tga", "c.tga", "box_up.tga"})
            engine.putFile(name, writeTga(solidPicture(2, 2, RED_TEXEL)));
        rendererImports_t imports = testRendererImports();
        // The name in the script becomes the handle: "videoMap 3" gives 3, and "-1" plays the part
        // of a film that cannot be opened.
        imports.cinematicPlay = [](const char* name, int, int, int, int, int) { return std::atoi(name); };
        start("", imports);
    }

    // Many keywords read their parameters up to the end of the line, so the place of a semicolon
    // matters to the result. The parser returns true on success, hence the negation. The draft is
    // named "s", which is the name that the expected warnings carry.
    static shaderRecord_t& shader(std::string body, int lightmapIndex = LMI_NONE)
    {
        std::ranges::replace(body, ';', '\n');
        shaderDraft_t draft("s", lightmapIndex);
        draft.shader.defaultShader = !R_ParseShaderBody(draft, body.c_str());
        return R_FinishShader(draft);
    }

    // The line break after the keywords keeps the last of them from taking the brace of the stage
    // as its parameter.
    static const shaderRecord_t& general(const std::string& keywords)
    {
        return shader("{ " + keywords + "; { map a.tga } }");
    }

    // The map comes first, so keywords that fail or are cut short still leave a stage with an
    // image. The stage must survive the finishing, since the pointer is followed unchecked.
    static const shaderStage_t& stage(const std::string& keywords)
    {
        return *shader("{ { map a.tga; " + keywords + "; } }").stages[0];
    }

    static std::string repeated(const std::string& text, int count)
    {
        return count > 0 ? text + repeated(text, count - 1) : "";
    }
};

} // namespace

// Keywords for other tools are passed over without a warning, and so is an unknown surfaceParm;
// the empty output at the end proves it.
TEST_F(ShaderScript, GeneralKeywordsFillTheRecord)
{
    // The brace behind VKER_editor must be skipped with its line, or the nesting would be wrong
    // from there on. "light" takes a single word, so the surfaceParm on the same line still
    // counts, while the rest of the fogParms line is dropped.
    const shaderRecord_t& s = general("VKER_editor x {; vkmap_any }; tesssize 8 8; light 1 surfaceParm NoDraw; "
                                      "surfaceParm nodrop; surfaceParm water; surfaceParm unheard; clampTime 2.5; "
                                      "entityMergable; cull backSided; fogParms ( 1 .5 0 ) 300 ignored; "
                                      "vkmap_sun 3 0 4 10 90 30");
    EXPECT_TRUE(s.explicitlyDefined && s.entityMergable);
    EXPECT_EQ(s.surfaceFlags, 0x80);
    // The highest bit is set, so the value does not fit a signed 32-bit integer and is compared as
    // unsigned.
    EXPECT_EQ(static_cast<uint32_t>(s.contentFlags), 0x80000020);
    EXPECT_EQ(s.clampTime, 2.5f);
    EXPECT_EQ(s.cullType, CULL_BACK);
    EXPECT_EQ(s.fogColor, (vec3f_t{1, 0.5f, 0}));
    EXPECT_EQ(s.fogDepthForOpaque, 300);
    // The colour 3 0 4 has length 5. It is scaled to length 1, giving 0.6 0 0.8, and then
    // multiplied by the intensity 10.
    EXPECT_LT(Vec3_Distance(worldState.sunLight, {6, 0, 8}), 1e-5);
    // 90 is the angle around the vertical and 30 the height, in degrees: x = cos 90 * cos 30 = 0,
    // y = sin 90 * cos 30 = 0.866, z = sin 30 = 0.5.
    EXPECT_LT(Vec3_Distance(worldState.sunDirection, {0, 0.866025f, 0.5f}), 1e-5);
    EXPECT_EQ(scripted.takeOutput(), "");
}

TEST_F(ShaderScript, SortAndFogPassFollowFromTheKeywordsAndTheBlend)
{
    // An explicit sort holds against the defaults, but a sky with a stage gets 2 in spite of "sort
    // nearest". Without a stage the result is 7, whatever was asked for. A blended first stage
    // gives 9, or 5 if it writes depth, and polygonOffset gives 4 even when blended. In these rows
    // a sort up to 3 goes with FOGPASS_EQUAL and a higher one with no fog pass, except for the fog
    // surface itself.
    const struct {
        const char* body;
        float sort;
        fogPass_t fogPass;
    } cases[] = {
        {"{ { map a.tga } { map b.tga blendfunc blend } }", 3, FOGPASS_EQUAL},
        {"{ portal { map a.tga } }", 1, FOGPASS_EQUAL},
        {"{ sort nearest; skyparms - 0 - }", 7, FOGPASS_NONE},
        {"{ sort nearest; skyparms - 0 -; { map a.tga } }", 2, FOGPASS_EQUAL},
        {"{ polygonOffset { map a.tga blendfunc add } }", 4, FOGPASS_NONE},
        {"{ { map a.tga depthwrite blendfunc add } }", 5, FOGPASS_NONE},
        {"{ { map a.tga blendfunc add } }", 9, FOGPASS_NONE},
        {"{ sort Underwater { map a.tga } }", 8, FOGPASS_NONE},
        {"{ sort 12.5 { map a.tga } }", 12.5f, FOGPASS_NONE},
        {"{ surfaceParm fog }", 7, FOGPASS_LEQUAL},
    };
    for (const auto& [body, sort, fogPass] : cases) {
        // defaultShader is compared as well, since a body that failed to parse could otherwise
        // match by chance.
        const shaderRecord_t& s = shader(body);
        EXPECT_EQ(std::tuple(s.defaultShader, s.sort, s.fogPass), std::tuple(false, sort, fogPass)) << body;
    }
}

// Covers what a stage gets when a keyword is left out, repeated or wrong, as well as what it gets
// by asking.
TEST_F(ShaderScript, StagesGetTheirStateAndGenerators)
{
    // 0x100 is the depth write. Blending takes it away and an explicit depthwrite brings it back:
    // 0x22 becomes 0x122. GL_ONE GL_ZERO counts as no blending. A factor on the side where it is
    // not allowed is replaced by GL_ONE, so GL_SRC_COLOR GL_DST_COLOR ends as 0x22, the same as
    // add. Of several alphaFuncs the last one holds, and an unknown one clears those before it.
    // "rgbGen vertex" also sets the alphaGen to 4, unless one was given before it.
    const struct {
        const char* keywords;
        glStateBits state;
        int rgbGen, alphaGen, fogAdjust;
    } cases[] = {
        {"", 0x100, 1, 0, 0},
        {"blendfunc GL_ONE GL_ZERO", 0x100, 1, 0, 0},
        {"blendfunc add", 0x22, 1, 0, 1},
        {"blendfunc add depthwrite", 0x122, 1, 0, 1},
        {"blendfunc filter", 0x13, 2, 0, 0},
        {"blendfunc blend", 0x65, 1, 0, 3},
        {"blendfunc gl_one gl_one_minus_src_alpha", 0x62, 1, 0, 2},
        {"blendfunc GL_ZERO GL_ONE_MINUS_SRC_COLOR", 0x41, 2, 0, 1},
        {"blendfunc GL_SRC_ALPHA_SATURATE GL_ONE_MINUS_DST_ALPHA", 0x89, 2, 0, 0},
        {"blendfunc GL_DST_COLOR", 0x100, 1, 0, 0},
        {"blendfunc GL_SRC_COLOR GL_DST_COLOR", 0x22, 1, 0, 1},
        {"alphaFunc GT0 alphaFunc GE128 depthfunc equal", 0x40020100, 1, 0, 0},
        {"alphaFunc LT128 depthfunc equal depthfunc lequal", 0x20000100, 1, 0, 0},
        {"alphaFunc GT0 alphaFunc odd", 0x100, 1, 0, 0},
        {"rgbGen vertex", 0x100, 6, 4, 0},
        {"alphaGen const 1 rgbGen vertex", 0x100, 6, 9, 0},
        {"rgbGen identity alphaGen entity", 0x100, 2, 1, 0},
        {"rgbGen lightingDiffuse alphaGen entity", 0x100, 9, 1, 0},
        {"rgbGen entity alphaGen entity", 0x100, 3, 2, 0},
        {"rgbGen oneMinusEntity alphaGen oneMinusEntity", 0x100, 4, 3, 0},
        {"rgbGen oneMinusVertex alphaGen oneMinusVertex", 0x100, 7, 5, 0},
        {"rgbGen exactVertex alphaGen lightingSpecular", 0x100, 5, 6, 0},
    };
    // With no rgbGen given, the default follows the source factor: 1 for no blending, GL_ONE or
    // GL_SRC_ALPHA, and 2 for the other sources in the table.
    for (const auto& [keywords, state, rgbGen, alphaGen, fogAdjust] : cases) {
        const shaderStage_t& s = stage(keywords);
        // The generators are compared as plain numbers, so a new order of the enum values breaks
        // these rows.
        EXPECT_EQ((std::tuple<glStateBits, int, int, int>(s.stateBits, s.rgbGen, s.alphaGen, s.fogAdjust)),
                  std::tuple(state, rgbGen, alphaGen, fogAdjust))
            << keywords;
    }
}

TEST_F(ShaderScript, StagesKeepTheirNumbers)
{
    // Each part is multiplied by 255, cut to a whole number and kept in a byte: .25 gives 63.75
    // and so 63. Values above 1 wrap around instead of stopping at 255: 2 gives 510, of which 254
    // is left.
    EXPECT_EQ(stage("alphaGen const .5 rgbGen const ( 1 .25 2 )").constantColor, (rgbaBytes_t{255, 63, 254, 127}));
    EXPECT_EQ(stage("rgbGen wave noise 1 2 3 4").rgbWave, (waveParams_t{WAVE_NOISE, 1, 2, 3, 4}));
    // Numbers missing at the end of a wave are read as 0.
    EXPECT_EQ(stage("alphaGen wave inverseSawtooth 1 2").alphaWave, (waveParams_t{WAVE_INVERSE_SAWTOOTH, 1, 2, 0, 0}));
    // The range is kept in the shader and not in the stage, so the whole record is needed here.
    EXPECT_EQ(shader("{ { map a.tga alphaGen portal 99 } }").portalRange, 99);
    EXPECT_EQ(shader("{ { map a.tga alphaGen portal; } }").portalRange, 256);
    EXPECT_EQ(stage("tcGen environment").bundle[0].tcGen, TCGEN_ENVIRONMENT);
    EXPECT_THAT(stage("texgen vector ( 1 2 3 ) ( 4 5 6 )").bundle[0].tcGenVectors,
                ElementsAre(vec3f_t{1, 2, 3}, vec3f_t{4, 5, 6}));

    // turb has no name of a waveform, so its wave keeps WAVE_NONE and takes just the four numbers,
    // whereas stretch names one first. The third number of scroll is ignored.
    const tcModRecord_t* mods =
        stage("tcMod turb 1 2 3 4; tcMod scale 5 6; tcMod scroll 7 8 9; tcMod stretch square 4 3 2 1")
            .bundle[0]
            .texMods;
    EXPECT_EQ(std::tuple(mods[0].kind, mods[0].wave), std::tuple(TCMOD_TURB, waveParams_t{WAVE_NONE, 1, 2, 3, 4}));
    EXPECT_EQ(std::tuple(mods[1].kind, mods[1].scale[0], mods[1].scale[1]), std::tuple(TCMOD_SCALE, 5, 6));
    EXPECT_EQ(std::tuple(mods[2].kind, mods[2].scroll[0], mods[2].scroll[1]), std::tuple(TCMOD_SCROLL, 7, 8));
    EXPECT_EQ(std::tuple(mods[3].kind, mods[3].wave), std::tuple(TCMOD_STRETCH, waveParams_t{WAVE_SQUARE, 4, 3, 2, 1}));

    // The scale lacks its second number, yet it keeps its slot as TCMOD_NONE, so the two that
    // follow stay at 2 and 3. The rotate line goes on for 2000 more characters, which must neither
    // overflow a buffer nor change the -30.
    mods = stage("tcMod transform 1 2 3 4 5 6; tcMod scale 1; tcMod entityTranslate; tcMod rotate -30" +
                 repeated(" 123456789", 200))
               .bundle[0]
               .texMods;
    EXPECT_THAT(mods[0].matrix, ElementsAre(ElementsAre(1, 2), ElementsAre(3, 4)));
    EXPECT_THAT(mods[0].translate, ElementsAre(5, 6));
    EXPECT_EQ(std::tuple(mods[0].kind, mods[1].kind, mods[2].kind, mods[3].kind, mods[3].rotateSpeed),
              std::tuple(TCMOD_TRANSFORM, TCMOD_NONE, TCMOD_ENTITY_TRANSLATE, TCMOD_ROTATE, -30));

    // There is room for four. The fifth raises an error that ends the load, unlike the mistakes
    // further down that only print a warning.
    EXPECT_EQ(dropText([] { stage(repeated("tcMod rotate 1;", 5)); }), "ERROR: too many tcMod stages in shader 's'\n");
}

TEST_F(ShaderScript, DeformsKeepTheirNumbersAndTheirPlaces)
{
    const auto deform = [](const std::string& words) { return general("deformVertexes " + words).deforms[0]; };
    // The text kinds start at 8 and add their digit, so TEXT7 is 15. text8 is past the last digit
    // and falls back to 8, as does a bare "text". A deform that is incomplete or unknown stays 0.
    const std::pair<const char*, int> kinds[] = {
        {"wave 1 sin 0 0 0 0", 1}, {"normal 1 1", 2},  {"bulge 1 1 1", 3}, {"move 1 1 1", 4}, {"projectionShadow", 5},
        {"autosprite", 6},         {"autoSprite2", 7}, {"text", 8},        {"TEXT7", 15},     {"text8", 8},
        {"bulge 1 1", 0},          {"wobble", 0},
    };
    for (const auto& [words, kind] : kinds)
        EXPECT_EQ(deform(words).kind, kind) << words;

    // The spread is one divided by the given number, 1 / 4 = 0.25. A zero cannot be divided by and
    // gives 100 instead.
    EXPECT_EQ(deform("wave 4 triangle 1 2 3 4").spread, 0.25f);
    EXPECT_EQ(deform("wave 0 sin 1 2 3 4").spread, 100);
    // The two numbers of normal go to the second and the fourth place of the wave, and the others
    // stay 0.
    EXPECT_EQ(deform("normal 5 6").wave, (waveParams_t{WAVE_NONE, 0, 5, 0, 6}));
    const deformRecord_t move = deform("move 1 2 3 sawtooth 4 5 6 7"), bulge = deform("bulge 1 2 3");
    EXPECT_EQ(std::tuple(move.moveVector, move.wave),
              std::tuple(vec3f_t{1, 2, 3}, waveParams_t{WAVE_SAWTOOTH, 4, 5, 6, 7}));
    EXPECT_EQ(std::tuple(bulge.bulgeWidth, bulge.bulgeHeight, bulge.bulgeSpeed), std::tuple(1, 2, 3));
    // The unknown deform still uses up slot 0, so the good one is found at 1.
    EXPECT_EQ(general("deformVertexes wobble; deformVertexes autosprite").deforms[1].kind, DEFORM_AUTOSPRITE);
}

TEST_F(ShaderScript, ImagesAreLoadedAsTheShaderAsks)
{
    const auto flagsOf = [](const imageRecord_t* image) {
        return std::tuple(std::string(image->name), image->mipmap, image->allowPicmip, image->glWrapClampMode);
    };
    // nomipmaps turns picmip off too, while nopicmip, tested next, leaves the mipmaps on.
    EXPECT_EQ(flagsOf(shader("{ nomipmaps { clampmap b.tga } }").stages[0]->bundle[0].images[0]),
              std::tuple("b.tga", false, false, GL_CLAMP));

    // Four pairs fill the eight places for frames. The ninth name has no file and must not be
    // counted; the last frame is still c.tga.
    const texBundle_t& animated =
        shader("{ nopicmip { animMap 2.5" + repeated(" a.tga c.tga", 4) + " absent.tga; } }").stages[0]->bundle[0];
    EXPECT_EQ(std::tuple(animated.numImageAnimations, animated.imageAnimationSpeed), std::tuple(8, 2.5f));
    EXPECT_EQ(flagsOf(animated.images[7]), std::tuple("c.tga", true, false, GL_REPEAT));

    // A height of 0 stands for the default of 512, and "-" means that there is no such box. The up
    // side is at index 4; a side without a file gets the default image.
    const shaderRecord_t& sky = shader("{ skyparms box 0 - }");
    EXPECT_EQ(flagsOf(sky.outerBox[4]), std::tuple("box_up.tga", true, true, GL_CLAMP_TO_EDGE));
    EXPECT_EQ(std::tuple(sky.outerBox[0], sky.innerBox[0], sky.cloudHeight, sky.stageIterator),
              std::tuple(imageRegistry.defaultImage, nullptr, 512, &RB_StageIteratorSky));

    const shaderRecord_t& video = shader("{ { videoMap 3 } }");
    EXPECT_TRUE(video.hasVideoMap);
    EXPECT_EQ(video.stages[0]->bundle[0].images[0], imageRegistry.scratchImages[3]);
    // Without a film the stage has no image, and a stage without an image is removed.
    EXPECT_EQ(shader("{ { videoMap -1 } }").stages[0], nullptr);
}

// Part of the mistakes only cost the keyword its effect. The rows marked true make the parser give
// up, and the shader becomes a default one.
TEST_F(ShaderScript, MistakesAreWarnedOfAndSomeFailTheShader)
{
    enum { WHOLE, GENERAL, STAGE };
    // Some rows lean on the text put around them. Eight stages are one too many because general()
    // adds a ninth, and the fourth deform is the first beyond the three allowed. The short
    // vkmap_sun line prints nothing itself, so the warning expected there is the one about cull.
    const struct {
        int place;
        std::string text, warning;
        bool fails = false;
    } cases[] = {
        {WHOLE, "x {", "expecting '{', found 'x' instead in shader 's'", true},
        {WHOLE, "{ { map a.tga }", "no concluding '}' in shader s", true},
        {WHOLE, "{ { map a.tga", "no matching '}' found", true},
        {WHOLE, "{ skyparms - 100; }", "'skyParms' missing parameter in shader 's'", true},
        {GENERAL, repeated("{ map a.tga } ", 8), "too many stages in shader 's'", true},
        {GENERAL, "shiny", "unknown general shader parameter 'shiny' in 's'", true},
        {GENERAL, "fogParms 1 1 1", "missing parenthesis in shader 's'", true},
        {GENERAL, "fogParms ( 1 1", "missing vector element in shader 's'", true},
        {GENERAL, "fogParms ( 1 1 1 )", "missing parm for 'fogParms' keyword in shader 's'"},
        {GENERAL, "vkmap_sun 1 1; cull", "missing cull parms in shader 's'"},
        {GENERAL, "cull front", "invalid cull parm 'front' in shader 's'"},
        {GENERAL, "sort", "missing sort parameter in shader 's'"},
        {GENERAL, "deformVertexes", "missing deform parm in shader 's'"},
        {GENERAL, repeated("deformVertexes text0;", 4), "MAX_SHADER_DEFORMS in 's'"},
        {GENERAL, "deformVertexes x", "unknown deformVertexes subtype 'x' found in shader 's'"},
        {GENERAL, "deformVertexes bulge 1", "missing deformVertexes bulge parm in shader 's'"},
        {GENERAL, "deformVertexes move 1 2", "missing deformVertexes parm in shader 's'"},
        {GENERAL, "deformVertexes wave 0 sin 0 0 0 0",
         "illegal div value of 0 in deformVertexes command for shader 's'"},
        {STAGE, "glow", "unknown parameter 'glow' in shader 's'", true},
        {STAGE, "map x.tga", "R_FindImageFile could not find 'x.tga' in shader 's'", true},
        {STAGE, "animMap 1 b.tga y.tga", "R_FindImageFile could not find 'y.tga' in shader 's'", true},
        {STAGE, "map", "missing parameter for 'map' keyword in shader 's'", true},
        {STAGE, "clampmap", "missing parameter for 'clampmap' keyword in shader 's'", true},
        {STAGE, "animMap", "missing parameter for 'animMmap' keyword in shader 's'", true},
        {STAGE, "videoMap", "missing parameter for 'videoMmap' keyword in shader 's'", true},
        {STAGE, "alphaFunc", "missing parameter for 'alphaFunc' keyword in shader 's'", true},
        {STAGE, "depthfunc", "missing parameter for 'depthfunc' keyword in shader 's'", true},
        {STAGE, "alphaFunc x", "invalid alphaFunc name 'x' in shader 's'"},
        {STAGE, "depthfunc x", "unknown depthfunc 'x' in shader 's'"},
        {STAGE, "blendfunc", "missing parm for blendFunc in shader 's'"},
        {STAGE, "blendfunc GL_ONE", "missing parm for blendFunc in shader 's'"},
        {STAGE, "blendfunc GL_ONE x", "unknown blend mode 'x' in shader 's', substituting GL_ONE"},
        {STAGE, "rgbGen", "missing parameters for rgbGen in shader 's'"},
        {STAGE, "rgbGen x", "unknown rgbGen parameter 'x' in shader 's'"},
        {STAGE, "rgbGen wave", "missing waveform parm in shader 's'"},
        {STAGE, "rgbGen wave x 0 0 0 0", "invalid genfunc name 'x' in shader 's'"},
        {STAGE, "alphaGen", "missing parameters for alphaGen in shader 's'"},
        {STAGE, "alphaGen x", "unknown alphaGen parameter 'x' in shader 's'"},
        {STAGE, "alphaGen portal", "missing range parameter for alphaGen portal in shader 's', defaulting to 256"},
        {STAGE, "tcGen", "missing texgen parm in shader 's'"},
        {STAGE, "tcGen x", "unknown texgen parm in shader 's'"},
        {STAGE, "tcMod x 1", "unknown tcMod 'x' in shader 's'"},
        {STAGE, "tcMod turb", "missing tcMod turb parms in shader 's'"},
        {STAGE, "tcMod turb 1", "missing tcMod turb in shader 's'"},
        {STAGE, "tcMod scale 1", "missing scale parms in shader 's'"},
        {STAGE, "tcMod scroll 1", "missing scale scroll parms in shader 's'"},
        {STAGE, "tcMod stretch", "missing stretch parms in shader 's'"},
        {STAGE, "tcMod transform 1 2 3 4 5", "missing transform parms in shader 's'"},
        {STAGE, "tcMod rotate", "missing tcMod rotate parms in shader 's'"},
    };
    for (const auto& [place, text, warning, fails] : cases) {
        const shaderRecord_t& s = place == GENERAL ? general(text)
                                  : place == STAGE ? shader("{ { map a.tga; " + text + "; } }")
                                                   : shader(text);
        EXPECT_EQ(s.defaultShader, fails) << text;
        std::string printed = scripted.takeOutput();
        // Drops what was printed ahead of the warning. With no warning at all, find gives npos,
        // everything is erased and the comparison fails as it should.
        printed.erase(0, printed.find("WARNING"));
        // A failed stage can be followed by a second message about its missing image, which is cut
        // off here. Any other further output makes the row fail.
        EXPECT_EQ(printed.substr(0, printed.find("Shader s has")), "WARNING: " + warning + "\n") << text;
    }
}

TEST_F(ShaderScript, TwoStagesBecomeOnePassWhenTwoUnitsCanDrawThem)
{
    // An environment of 0 means that the stages stay apart; the state is then not looked at. To
    // merge, both stages need the same colour generator, down to the numbers of a wave, and the
    // same alpha handling. An empty first stage fails against filter because their default
    // generators differ, 1 against 2. For add, equal defaults are not enough; the merged row has
    // identity on both sides. If the first stage itself blends with the frame, the merged pass
    // keeps that blending, 0x13.
    const struct {
        const char *first, *second;
        int environment;
        glStateBits state = 0;
    } cases[] = {
        {"rgbGen identity", "blendfunc filter", GL_MODULATE, 0x100},
        {"blendfunc GL_ZERO GL_SRC_COLOR", "blendfunc filter", GL_MODULATE, 0x13},
        {"rgbGen identity", "blendfunc add rgbGen identity", GL_ADD, 0x100},
        {"rgbGen wave sin 1 1 1 1", "blendfunc filter rgbGen wave sin 1 1 1 1", GL_MODULATE, 0x100},
        {"rgbGen wave sin 1 1 1 1", "blendfunc filter rgbGen wave sin 1 1 1 2", 0},
        {"rgbGen identity alphaGen vertex", "blendfunc filter", 0},
        {"rgbGen identity alphaFunc GT0", "blendfunc filter", 0},
        {"", "blendfunc filter", 0},
        {"", "blendfunc add", 0},
        {"", "blendfunc blend", 0},
    };
    for (const auto& [first, second, environment, state] : cases) {
        const shaderRecord_t& s = shader(std::string("{ { map $lightmap ") + first + " } { map a.tga " + second +
                                         "; tcMod rotate 5; } { map b.tga } }");
        EXPECT_EQ(s.multitextureEnv, environment) << first << " + " << second;
        ASSERT_EQ(s.numUnfoggedPasses, environment ? 2 : 3);
        // The last stage must move down into the gap: it is at index 1 after a merge and at 2
        // without one.
        EXPECT_STREQ(s.stages[s.numUnfoggedPasses - 1]->bundle[0].images[0]->name, "b.tga");
        if (environment) {
            // The lightmap came first in the script but ends up in the second unit. Each image
            // must take its own coordinates along, hence the rotation on one side and
            // TCGEN_LIGHTMAP on the other.
            const auto& [texture, lightmap] = s.stages[0]->bundle;
            EXPECT_EQ(std::tuple(s.stages[0]->stateBits, texture.texMods[0].rotateSpeed, lightmap.tcGen),
                      std::tuple(state, 5, TCGEN_LIGHTMAP));
        }
    }

    const char* added = "{ { map a.tga rgbGen identity } { map b.tga rgbGen identity blendfunc add } }";
    // Adding needs support from the driver. This pair would merge otherwise, as the GL_ADD row
    // above shows, so two passes mean a refusal.
    glDriverConfig.driverKind = GLDRIVER_3DFX;
    EXPECT_EQ(shader(added).numUnfoggedPasses, 2);
    // The driver kind is set back first, so that the second refusal can only come from the missing
    // texEnvAdd.
    glDriverConfig.driverKind = GLDRIVER_ICD;
    glDriverConfig.texEnvAdd = 0;
    EXPECT_EQ(shader(added).numUnfoggedPasses, 2);
}

TEST_F(ShaderScript, SettingsTakeStagesAway)
{
    const auto summary = [](const shaderRecord_t& s) {
        return std::tuple(s.numUnfoggedPasses, std::string(s.stages[0]->bundle[0].images[0]->name), s.stages[0]->rgbGen,
                          s.stages[0]->stateBits);
    };
    Cvar_SetForced("r_detailtextures", "0");
    // Two detail stages in a row: after the first is taken out the second moves into its place and
    // must not be stepped over.
    EXPECT_EQ(summary(shader("{ { map a.tga detail } { map b.tga detail } { map c.tga } }")),
              std::tuple(1, "c.tga", RGBGEN_IDENTITY_LIGHTING, 0x100u));

    // With these two settings the shaders below come down to a single pass.
    Cvar_SetForced("r_vertexLight", "1");
    Cvar_SetForced("r_uifullscreen", "0");
    // The lightmap and the environment stage are passed over in favour of b.tga, and c.tga is not
    // reached. The rgbGen of the script is replaced by one that suits the lighting: exact vertex
    // colours for LMI_VERTEX, diffuse lighting for LMI_NONE.
    const char* opaque = "{ { map $lightmap } { map a.tga tcGen environment } { map b.tga rgbGen vertex } "
                         "{ map c.tga rgbGen entity } }";
    EXPECT_EQ(summary(shader(opaque, LMI_VERTEX)), std::tuple(1, "b.tga", RGBGEN_EXACT_VERTEX, 0x100u));
    EXPECT_EQ(summary(shader(opaque)), std::tuple(1, "b.tga", RGBGEN_LIGHTING_DIFFUSE, 0x100u));
    // Without an opaque stage the chosen one keeps its own generator and its blending.
    EXPECT_EQ(summary(shader("{ { map $lightmap blendfunc filter } { map a.tga blendfunc add rgbGen entity } }")),
              std::tuple(1, "a.tga", RGBGEN_ENTITY, 0x22u));
    // The two waves run against each other, one fading in as the other fades out. A single stage
    // would be seen to pulse, so the first image is kept at a steady brightness.
    EXPECT_EQ(summary(shader("{ { map a.tga blendfunc add rgbGen wave inversesawtooth 0 1 0 1 } "
                             "{ map b.tga blendfunc add rgbGen wave sawtooth 0 1 0 1 } }")),
              std::tuple(1, "a.tga", RGBGEN_IDENTITY_LIGHTING, 0x22u));
}

TEST_F(ShaderScript, OnlyPlainShadersTakeAFastPath)
{
    const std::string lit = "{ map a.tga rgbGen lightingDiffuse }";
    const std::string lightmapped = "{ map $lightmap rgbGen identity } { map a.tga blendfunc filter }";
    // This comes before the setting is changed, so even a shader that qualifies gets the generic
    // iterator here.
    EXPECT_EQ(shader("{ " + lit + " }").stageIterator, RB_StageIteratorGeneric);

    Cvar_SetForced("r_ignoreFastPath", "0");
    // The lightmapped pair qualifies because it merges into one pass. A polygon offset, a deform
    // or a second pass each lead back to the generic iterator, as does a stage that has no image
    // and is therefore removed.
    const std::pair<std::string, stageIterator_t> cases[] = {
        {lit, RB_StageIteratorVertexLitTexturedUnfogged},
        {lightmapped, RB_StageIteratorLightmappedMultitexture},
        {"polygonOffset " + lit, RB_StageIteratorGeneric},
        {"deformVertexes autosprite " + lightmapped, RB_StageIteratorGeneric},
        {lightmapped + " " + lit, RB_StageIteratorGeneric},
        {"{ rgbGen lightingDiffuse tcGen base }", RB_StageIteratorGeneric},
    };
    for (const auto& [body, iterator] : cases)
        EXPECT_EQ(shader("{ " + body + " }").stageIterator, iterator) << body;
    // Only the row without a map prints anything.
    EXPECT_EQ(scripted.takeOutput(), "Shader s has a stage with no image\n");
}
