#include "renderer/commands.h"
#include "renderer/resources/shader.h"
#include "tests/renderer/fixture.h"
#include "tests/support/small_assets.h"
#include "tools/pack/pack_writer.h"

using testing::HasSubstr;

namespace {

class ShaderRegistry : public rendererTest_t {
protected:
    // The renderer is not started here, because the tests need different settings, imports or
    // script files in place first.
    void SetUp() override
    {
        for (const char* name : {"pics/a.tga", "pics/b.tga"})
            engine.putFile(name, writeTga(solidPicture(2, 2, RED_TEXEL)));
    }

    // The remark stands behind the number on the sort line, so reading the number must stop before
    // it and the next line must still be seen.
    static std::string sorted(const std::string& name, int sort)
    {
        return name + "\n{\n sort " + std::to_string(sort) + " // remark\n { map $whiteimage }\n}\n";
    }

    static shaderRecord_t& find(const std::string& name, int lightmapIndex = LMI_NONE)
    {
        return R_FindShader(name.c_str(), lightmapIndex, true);
    }
};

} // namespace

// "two" is given as 12 in the first file, then as 22 and 23 in the second. 22 is expected: the
// later file wins, but within one file the first block does. "ONE" opens the second file and so
// does not replace the 11.
TEST_F(ShaderRegistry, LaterFilesWinExceptOverAFilesFirstBlock)
{
    const std::string longName(127, 'n');
    // A pack lists its files in the order of their adding.
    packWriter_t pack;
    // The long name takes the first place, so that "one" is not the first block of this file. Both
    // files end in a leftover, a name without a block and a block without a name, which the
    // reading must get past.
    pack.add("scripts/a.shader", sorted(longName, 1) + sorted("one", 11) + sorted("two", 12) + "stray");
    pack.add("scripts/b.shader", sorted("ONE", 21) + sorted("two", 22) + sorted("two", 23) + "{ nameless }");
    engine.putFile("scripts.pk3", pack.build());
    start();
    EXPECT_THAT(printedBy([&] { re().restart(); }),
                testing::AllOf(HasSubstr("Warning: Shader name too long '" + longName + "'...\n"),
                               HasSubstr("2 shader files read \n3 shaders found\n")));
    EXPECT_EQ(find("one").sort, 11);
    EXPECT_EQ(find("Two.tga").sort, 22);
}

TEST_F(ShaderRegistry, AnImageMakesOneShaderForEachWayOfLighting)
{
    // With multitexture on, the lightmap and the texture of the LMI_WHITE case could be merged
    // into one pass, and the expected two would not be there.
    start("+set r_ext_multitexture 0");
    const struct {
        int lightmapIndex, passes;
        rgbGen_t rgbGen;
        alphaGen_t alphaGen;
        glStateBits lastState;
    } cases[] = {
        {LMI_NONE, 1, RGBGEN_LIGHTING_DIFFUSE, ALPHAGEN_IDENTITY, 0x100},
        {LMI_VERTEX, 1, RGBGEN_EXACT_VERTEX, ALPHAGEN_SKIP, 0x100},
        {LMI_2D, 1, RGBGEN_VERTEX, ALPHAGEN_VERTEX, 0x10065},
        {LMI_WHITE, 2, RGBGEN_IDENTITY_LIGHTING, ALPHAGEN_IDENTITY, 0x13},
    };
    for (const auto& [lightmapIndex, passes, rgbGen, alphaGen, lastState] : cases) {
        const shaderRecord_t& s = find("pics/a", lightmapIndex);
        ASSERT_EQ(s.numUnfoggedPasses, passes);
        EXPECT_EQ(std::tuple(s.stages[0]->rgbGen, s.stages[0]->alphaGen, s.stages[passes - 1]->stateBits),
                  std::tuple(rgbGen, alphaGen, lastState));
        // Letter case and extension do not count in the lookup, so no second record is made.
        EXPECT_EQ(&find("PICS/A.jpg", lightmapIndex), &s);
    }
    EXPECT_EQ(&find("pics/a", 0), &find("pics/a", LMI_VERTEX)); // there is no such lightmap

    // pics/b has not been asked for before in this test, so its image has the flags of this
    // unmipped request and not those of an earlier mipmapped one.
    const shaderRecord_t& art = R_GetShaderByHandle(re()->RE_RegisterShaderUnmipped("pics/b"));
    const imageRecord_t& image = *art.stages[0]->bundle[0].images[0];
    EXPECT_EQ(std::tuple(image.mipmap, image.allowPicmip, image.glWrapClampMode), std::tuple(false, false, GL_CLAMP));
}

TEST_F(ShaderRegistry, WhatCannotBeHadIsHandleZero)
{
    start();
    const std::string longName(100, 'n');
    // 64 characters are already too many, as the terminating zero would be the 65th.
    EXPECT_EQ(re()->RE_RegisterShaderMipmapped(longName.substr(0, 64).c_str()), 0);
    // Handles 0 to 4 belong to the shaders made at the start, so 5 is the first one out of range.
    EXPECT_EQ(&R_GetShaderByHandle(5), shaderRegistry.defaultShader);
    EXPECT_EQ(scripted.takeOutput(), "Shader name exceeds MAX_VKPATH\nR_GetShaderByHandle: out of range hShader '5'\n");

    EXPECT_EQ(re()->RE_RegisterShaderMipmapped(""), 0);
    EXPECT_EQ(re()->RE_RegisterShaderMipmapped("absent"), 0);
    EXPECT_EQ(&find("absent", LMI_WHITE), &find("absent", LMI_2D));
    EXPECT_EQ(&find(longName), &find(longName));
    // Five shaders from the start, one for "absent" under whatever lighting, and one for the long
    // name. The refused names added none, and the second search for the long name found the first
    // record.
    EXPECT_EQ(shaderRegistry.count, 7);
}

TEST_F(ShaderRegistry, AFullRegistryGivesTheDefaultShader)
{
    rendererImports_t imports = testRendererImports();
    imports.readFile = [](const char*, void**) { return -1; }; // the disk would be most of the time
    start("", imports);
    // The count serves as the name, so each name is new and each search adds one record. A search
    // that added none would repeat the same name for ever.
    while (shaderRegistry.count < 16384)
        find(std::to_string(shaderRegistry.count));
    EXPECT_EQ(&find("one more"), shaderRegistry.defaultShader);
    EXPECT_TRUE(scripted.output.ends_with("WARNING: GeneratePermanentShader - MAX_SHADERS hit\n"));
}

TEST_F(ShaderRegistry, ANewShaderTakesItsPlaceInTheOrderAndInQueuedKeys)
{
    // "early" has the lower sort but is asked for last, so it must be put in ahead of "late",
    // whose key is queued by then.
    engine.putFile("scripts/a.shader", sorted("late", 10) + sorted("early", 3));
    start();
    sceneEntity_t sprite = testEntity(0, {100, 0, 0});
    sprite.reType = RETYPE_SPRITE;
    sprite.shader = re()->RE_RegisterShaderMipmapped("late");
    // Keys queued behind another kind of command are moved too.
    ASSERT_TRUE(R_QueueCommand(rcmdScreenshot_t{.width = 1, .height = 1, .fileName = "shot.tga"}));
    re()->RE_AddRefEntityToScene(sprite);
    re()->RE_RenderScene(testView(VIEWFLAG_NOWORLD));

    // "late" moves from sorted position 4 to 5, counted from zero. A key still holding 4 would
    // draw the shader that stands before it.
    find("early");
    EXPECT_EQ(shaderRegistry.sorted[R_SplitSortKey(frameBlocks.current().drawSurfs[0].key).sortedShader]->index,
              sprite.shader);
    // E marks the two shaders that came from the script.
    EXPECT_EQ(engine.run("shaderlist sorted"), "-----------------------\n"
                                               "1           gen : <default>\n"
                                               "1         E gen : early\n"
                                               "0           gen : projectionShadow (DEFAULTED)\n"
                                               "0           gen : flareShader (DEFAULTED)\n"
                                               "0           gen : sun (DEFAULTED)\n"
                                               "1         E gen : late\n"
                                               "1           gen : <stencil shadow>\n"
                                               "7 total shaders\n"
                                               "------------------\n");
}

TEST_F(ShaderRegistry, ARemapCoversEveryLightmapAndCanBeUndone)
{
    start();
    const shaderRecord_t &lit = find("pics/a"), &flat = find("pics/a", LMI_2D);
    re()->R_RemapShader("PICS/A.tga", "pics/b", "1.5");
    EXPECT_STREQ(lit.drawn().name, "pics/b");
    EXPECT_EQ(&flat.drawn(), &lit.drawn());
    EXPECT_EQ(lit.drawn().timeOffset, 1.5f);

    // The record found as the target gets no remap, and the other record of that name points to
    // it. So lit is drawn as flat here, not as itself.
    re()->R_RemapShader("pics/a", "pics/a", nullptr);
    EXPECT_EQ(flat.remappedShader, nullptr);
    EXPECT_EQ(lit.remappedShader, &flat);

    EXPECT_THAT(printedBy([&] { re()->R_RemapShader("x", "pics/b", "0"); }),
                HasSubstr("WARNING: R_RemapShader: shader x not found\n"));
    EXPECT_THAT(printedBy([&] { re()->R_RemapShader("pics/b", "y", "0"); }),
                HasSubstr("WARNING: R_RemapShader: new shader y not found\n"));
}
