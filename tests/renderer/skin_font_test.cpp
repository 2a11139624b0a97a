/*
 * Feeds small skin, image and font files to a renderer started by the fixture and checks what its
 * registries make of them. Files go in through engine.putFile, calls go through re(), and results
 * are read from the returned handle or record, the registry and the printed text. Handles and
 * table slots depend on what a test registered earlier, so the order of its calls matters.
 */
#include "renderer/resources/skin.h"
#include "tests/renderer/fixture.h"
#include "tests/support/small_assets.h"

using Skins = rendererTest_t;
using Fonts = rendererTest_t;

TEST_F(Skins, PairSurfacesWithShaders)
{
    start();
    std::string many;
    for (int i = 0; i < 40; i++)
        many += "a,b\n";
    std::string kept;
    for (int i = 0; i < 32; i++)
        kept += "a=b;";
    // Unquoted, the 1024 letters end the parse, so the d,e after them is lost; quoted, they are
    // cut to 63 and reading goes on.
    const std::string longWord(1024, 'w'), cutWord(63, 'w');

    // Surface names are lowered in case, tag_ entries are dropped and the image extension is
    // stripped; of the 40 pairs in the last case 32 stay.
    const std::pair<std::string, std::string> cases[] = {
        {"Head,pics/Face.tga\r\ntag_hat,\r\nlegs,cloth", "head=pics/Face;legs=cloth;"},
        {"// remark\n/* a,b */ \"left arm\", \"my skin\" hand glove /* open", "left arm=my skin;hand=glove;"},
        {"a,\"unclosed", "a=unclosed;"},
        {"a,", "a=<default>;"},
        {"a,b\n" + longWord + ",c\nd,e", "a=b;"},
        {'"' + longWord + "\",\"" + longWord + "xx\"", cutWord + '=' + cutWord + ';'},
        {many, kept},
    };
    for (const auto& [text, expected] : cases) {
        // A name built from the current count is new for each case, so no case gets the skin of an
        // earlier one.
        const std::string name = std::to_string(skinRegistry.count) + ".skin";
        engine.putFile(name, text);
        std::string found;
        for (const skinSurface_t& surface : R_GetSkinByHandle(re()->RE_RegisterSkin(name.c_str())).surfaces)
            found += std::string(surface.name) + '=' + surface.shader->name + ';';
        EXPECT_EQ(found, expected);
    }
}

TEST_F(Skins, AreRegisteredOnceUpToTheLimit)
{
    engine.putFile("a.skin", "head,face");
    engine.putFile("tags.skin", "tag_a,\ntag_b,\n");
    start();
    // A skin without surfaces returns 0 but keeps its slot: tags.skin and absent.skin take 2 and
    // 3, which is why b.SKIN gets 4.
    const std::pair<const char*, rhandle_t> requests[] = {
        {"a.skin", 1}, {"A.SKIN", 1}, {"tags.skin", 0}, {"tags.skin", 0}, {"absent.skin", 0}, {"b.SKIN", 4}, {"c", 5},
    };
    for (const auto& [name, handle] : requests)
        EXPECT_EQ(re()->RE_RegisterSkin(name), handle) << name;
    EXPECT_EQ(engine.run("skinlist"), "------------------\n  0:<default skin>\n        = <default>\n"
                                      "  1:a.skin\n       head = face\n  2:tags.skin\n  3:absent.skin\n"
                                      "  4:b.SKIN\n        = b\n  5:c\n        = c\n------------------\n");

    while (skinRegistry.count < 1024)
        re()->RE_RegisterSkin(("c." + std::to_string(skinRegistry.count)).c_str());
    EXPECT_EQ(printedBy([&] {
                  for (const std::string& name : {std::string(), std::string(64, 'n'), std::string("d")})
                      EXPECT_EQ(re()->RE_RegisterSkin(name.c_str()), 0);
              }),
              "Empty name passed to RE_RegisterSkin\nSkin name exceeds MAX_VKPATH\n"
              "WARNING: RE_RegisterSkin( 'd' ) MAX_SKINS hit\n");
}

TEST_F(Fonts, AreChosenBySizeAndSixAreKept)
{
    const std::string fullField(32, 'g');
    engine.putFile(fullField + ".tga", writeTga(solidPicture(2, 2, RED_TEXEL)));
    const auto fileOf = [](int size) { return "fonts/fontImage_" + std::to_string(size) + ".dat"; };
    for (int size = 12; size <= 18; size++)
        engine.putFile(fileOf(size), writeFont(fullField, size, 0.5f));
    engine.putFile(fileOf(11), bytes_t(20547));
    start();
    const auto load = [&](int size) {
        // Starts at -1 so that a record the call left alone can be recognised.
        fontRecord_t font{.scale = -1};
        re()->RE_RegisterFont("ignored", size, font);
        return font;
    };

    const fontRecord_t font = load(0);
    EXPECT_EQ(font.name, fileOf(12));
    const fontGlyph_t& last = font.glyphs[255];
    EXPECT_EQ(std::tuple(font.scale, last.metrics[0], last.s, last.t2), std::tuple(0.5f, 12, 0.9375f, 1));
    EXPECT_EQ(R_GetShaderByHandle(last.shader).name, fullField);
    EXPECT_EQ(last.shaderName, fullField.substr(1));

    EXPECT_EQ(load(11).scale, -1);
    EXPECT_EQ(scripted.takeOutput(), "RE_RegisterFont: FreeType code not available\n");
    // Sizes 12 to 17 fill the six places; 18 is then refused, while 12 is still found.
    for (int size = 13; size <= 17; size++)
        EXPECT_EQ(load(size).name, fileOf(size));
    EXPECT_EQ(load(18).scale, -1);
    EXPECT_EQ(load(12).name, fileOf(12));
    EXPECT_EQ(scripted.takeOutput(), "RE_RegisterFont: Too many fonts registered already.\n");

    re().restart();
    EXPECT_EQ(load(18).name, fileOf(18));
}
