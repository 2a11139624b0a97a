/*
 * Recorders take the place of two driver entry points, so that the levels and parameters the image
 * code hands over can be compared with small pictures texel by texel. The fixture installs them
 * before the renderer starts; after that a test forces settings with apply, makes an image with
 * create and reads what landed in sent and parameters. Driver properties are written straight into
 * glDriverConfig, and those that feed the colour mappings must be there before apply rebuilds
 * them. Settings stay in force until the test ends, so later steps build on earlier ones.
 */
#include "renderer/resources/image.h"

#include "tests/renderer/fixture.h"
#include "tests/support/small_assets.h"

#include <map>

using testing::ElementsAre;
using testing::HasSubstr;

// What the driver was given: every level in turn, and the latest value of each parameter.
static std::vector<picture_t> sent;
static std::map<GLenum, GLfloat> parameters;

// The level number is ignored: the position in sent is the only record of it. The texels are
// copied during the call, so a test can compare them after the uploader is done with its buffer.
static void VKGL_CALL takeLevel(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum, GLenum,
                                const void* pixels)
{
    const auto* texels = static_cast<const rgbaBytes_t*>(pixels);
    sent.push_back({width, height, {texels, texels + width * height}});
}

// A later value replaces an earlier one whichever texture it was meant for, so a test has to look
// right after the call it is interested in.
static void VKGL_CALL takeParameter(GLenum, GLenum name, GLfloat value)
{
    parameters[name] = value;
}

namespace {

using settings_t = std::vector<std::pair<const char*, const char*>>;

class Images : public rendererTest_t {
protected:
    void SetUp() override
    {
        // The recorders must be in place before start, because the built-in images are uploaded
        // while the renderer starts and one test reads exactly those uploads.
        scriptedDisplay.bindDriver = [] {
            vkglTexImage2D = takeLevel;
            vkglTexParameterf = takeParameter;
        };
        start("+set r_picmip 0");
    }

    static void apply(const settings_t& settings)
    {
        for (const auto& [name, value] : settings)
            Cvar_SetForced(name, value);
        // The intensity and gamma tables are computed here from the settings and the driver's
        // properties; without this call a changed r_gamma or r_intensity would not reach the next
        // image.
        R_BuildColorMappings();
    }

    static const imageRecord_t& create(picture_t picture, bool mipmap, const char* name = "made")
    {
        // Clearing first makes sent.front() the top level of this image and sent.size() its number
        // of levels.
        sent.clear();
        return *R_CreateImage(name, {picture.texels[0].data(), picture.texels.size() * 4}, picture.width,
                              picture.height, mipmap, true, GL_REPEAT);
    }

    // Opaque, from the values of its red channel.
    static picture_t reds(int width, const std::vector<uint8_t>& values)
    {
        // The values run row by row and the height follows from their number, so that number
        // should be a multiple of the width.
        return paintPicture(width, static_cast<int>(values.size()) / width, [&](int x, int y) {
            return rgbaBytes_t{values[y * width + x], 0, 0, 255};
        });
    }
};

} // namespace

TEST_F(Images, AreBroughtToAPowerOfTwoWithinPicmipAndTheDriversLimit)
{
    const struct {
        int width, height;
        const char *roundDown, *picmip;
        int limit, uploadWidth, uploadHeight;
        size_t levels;
    } cases[] = {
        {100, 50, "0", "0", 2048, 128, 64, 8}, {100, 50, "1", "0", 2048, 64, 32, 7},
        {100, 50, "1", "2", 2048, 16, 8, 5},   {64, 2, "1", "3", 2048, 8, 1, 4},
        {64, 2, "1", "0", 4, 4, 1, 3},         {64, 2, "1", "0", 0, 64, 2, 7},
        {1, 1, "1", "16", 2048, 1, 1, 1},
    };
    // A solid colour survives resampling, so only sizes matter here. 100 by 50 becomes 128 by 64,
    // or 64 by 32 when rounded down; a picmip of 2 then divides both sides by 4, giving 16 by 8. A
    // side never falls below 1: with a limit of 4, 64 by 2 is halved four times to 4 by 1. A limit
    // of 0 counts as none. The levels run down to 1 by 1, so a width of 128 gives 8.
    for (const auto& each : cases) {
        apply({{"r_roundImagesDown", each.roundDown}, {"r_picmip", each.picmip}});
        glDriverConfig.textureSizeLimit = each.limit;
        const imageRecord_t& image = create(solidPicture(each.width, each.height, BROWN_TEXEL), true);
        EXPECT_EQ(std::pair(image.uploadWidth, image.uploadHeight), std::pair(each.uploadWidth, each.uploadHeight));
        EXPECT_EQ(sent.front(), solidPicture(each.uploadWidth, each.uploadHeight, BROWN_TEXEL));
        EXPECT_EQ(sent.size(), each.levels);
    }
    // 4097 is not a power of two, so the image has to go through the resampler, which refuses that
    // width with a drop error.
    EXPECT_EQ(dropText([] { create(solidPicture(4097, 1, RED_TEXEL), false); }), "ResampleTexture: max width");
}

TEST_F(Images, AreFilteredExactly)
{
    // Three columns into two: the samples fall in columns 0 and 1, then 1 and 2.
    create(reds(3, {0, 100, 203}), false);
    // Means are cut, not rounded: (100 + 203) / 2 = 151.5 gives 151.
    EXPECT_THAT(sent, ElementsAre(reds(2, {50, 151})));

    const picture_t source = reds(4, {0, 10, 20, 30, 40, 53, 60, 250});
    create(source, true);
    // Each texel is the mean of a 2 by 2 block: (0 + 10 + 40 + 53) / 4 = 25.75 gives 25, and (20 +
    // 30 + 60 + 250) / 4 = 90. The last level is made from these cut values, 115 / 2 = 57.5, hence
    // 57.
    EXPECT_THAT(sent, ElementsAre(source, reds(2, {25, 90}), reds(1, {57})));

    // Both rows weigh 3; the columns sum to 40, 63, 80, 280 and wrap. A single row is averaged.
    apply({{"r_simpleMipMaps", "0"}});
    create(source, true);
    // Columns weigh 1, 2, 2, 1 and the total is divided by 36. The first texel is 3 (280 + 2 * 40
    // + 2 * 63 + 80) / 36 = 47.2, its left neighbour being column 3 through the wrap; the second
    // is 3 (63 + 2 * 80 + 2 * 280 + 40) / 36 = 68.6.
    EXPECT_THAT(sent, ElementsAre(source, reds(2, {47, 68}), reds(1, {57})));

    apply({{"r_colorMipLevels", "1"}});
    create(solidPicture(2, 2, {100, 200, 0, 9}), true);
    // The tint is looked for at level 1, and it leaves alpha at 9.
    EXPECT_EQ(sent.at(1).at(0, 0), (rgbaBytes_t{88, 49, 0, 9}));
}

TEST_F(Images, GetIntensityAndTheGammaThatTheDisplayCannotApply)
{
    const struct {
        bool hardwareGamma, mipmap;
        const char* picmip;
        uint8_t red; // from 64; a gamma of 2 makes 128 of it, and 181 of 128
    } cases[] = {
        {false, true, "0", 181}, {true, true, "0", 128},  {false, false, "1", 128},
        {true, false, "1", 64},  {false, false, "0", 64},
    };
    // Intensity doubles 64 to 128 for mipmapped images only. Gamma is worked into the texels when
    // the hardware cannot apply it, but an image without mipmaps that keeps its size is sent
    // untouched, as the last case shows. With a picmip of 1 the 2 by 2 image shrinks, so it does
    // get the gamma, though still no intensity.
    for (const auto& [hardwareGamma, mipmap, picmip, red] : cases) {
        glDriverConfig.hardwareGamma = hardwareGamma;
        apply({{"r_gamma", "2"}, {"r_intensity", "2"}, {"r_picmip", picmip}});
        create(solidPicture(2, 2, {64, 0, 255, 64}), mipmap);
        // Blue is already at 255 and must saturate rather than wrap when doubled; alpha stays 64
        // throughout.
        EXPECT_EQ(sent.front().at(0, 0), (rgbaBytes_t{red, 0, 255, 64})) << hardwareGamma << mipmap << picmip;
    }
}

TEST_F(Images, OverbrightNeedsARampAndTheWholeDisplay)
{
    const struct {
        int hardwareGamma, fullscreen, colorBits, bits, lightByte;
    } cases[] = {{0, 1, 32, 0, 255}, {1, 0, 32, 0, 255}, {1, 1, 16, 1, 127}, {1, 1, 32, 2, 63}};
    // The 5 bits asked for are cut to 2 at 32 bit colour, to 1 at 16 bit, and to 0 in a window or
    // without hardware gamma. White is 255 shifted right by the bits granted, and the table shifts
    // left by as many: with 2 bits 63 and min(400, 255).
    for (const auto& each : cases) {
        glDriverConfig.hardwareGamma = each.hardwareGamma;
        glDriverConfig.fullscreen = each.fullscreen;
        glDriverConfig.colorBits = each.colorBits;
        apply({{"r_overBrightBits", "5"}});
        EXPECT_EQ(colorMappings.identityLightByte, each.lightByte);
        EXPECT_EQ(colorMappings.gammaTable[100], std::min(100 << each.bits, 255));
    }

    // Values out of range are corrected in the settings themselves: gamma comes down to 3,
    // intensity up to 1.
    apply({{"r_gamma", "5"}, {"r_intensity", "0.5"}});
    EXPECT_EQ(std::pair(Cvar_IntOf("r_gamma"), Cvar_IntOf("r_intensity")), std::pair(3, 1));
}

TEST_F(Images, TakeTheirInternalFormatFromAlphaAndSettings)
{
    const struct {
        const char *name, *bits;
        uint8_t alpha;
        textureCompression_t compression;
        int format;
    } cases[] = {
        {"a", "0", 255, TEXCOMP_NONE, 3},        {"a", "0", 254, TEXCOMP_NONE, 4},
        {"a", "16", 255, TEXCOMP_NONE, GL_RGB5}, {"a", "16", 0, TEXCOMP_NONE, GL_RGBA4},
        {"a", "32", 255, TEXCOMP_NONE, GL_RGB8}, {"a", "32", 0, TEXCOMP_S3TC, GL_RGBA8},
        {"a", "32", 255, TEXCOMP_S3TC, 0x83A1},  {"*lightmap7", "32", 0, TEXCOMP_S3TC, 3},
    };
    // The translucent texel is the second one, so the choice cannot rest on the first alone; an
    // alpha of 254 is already enough. Compression applies to the opaque image and not to the one
    // with alpha. A lightmap gets 3 whatever its alpha, the bit setting or the compression.
    for (const auto& [name, bits, alpha, compression, format] : cases) {
        apply({{"r_texturebits", bits}});
        glDriverConfig.textureCompression = compression;
        const imageRecord_t& image = create({2, 1, {RED_TEXEL, {0, 0, 0, alpha}}}, false, name);
        EXPECT_EQ(image.internalFormat, format);
        // In this table the star tells the lightmap, which belongs to unit 1, from the images on
        // unit 0.
        EXPECT_EQ(image.tmu, name[0] == '*');
    }
}

TEST_F(Images, BuiltInOnesAreMadeAtTheStart)
{
    // The default image has five levels; the two and the 32 that follow have one each.
    ASSERT_EQ(sent.size(), 41u);
    // 5 + 2 + 32 = 39 levels come first, so the light is at index 39 and the fog at 40.
    const picture_t &frame = sent[0], &light = sent[39], &fog = sent[40];
    EXPECT_EQ(frame.at(15, 3), (rgbaBytes_t{255, 255, 255, 255}));
    EXPECT_EQ(frame.at(14, 1), (rgbaBytes_t{32, 32, 32, 32}));
    EXPECT_THAT((std::array{light.at(7, 7)[0], light.at(2, 7)[0], light.at(0, 7)[0]}), ElementsAre(255, 131, 0));
    // Column 8 is a quarter of the way to opaque, whose root is a half.
    EXPECT_THAT((std::array{fog.at(255, 0)[3], fog.at(8, 31)[3], fog.at(32, 31)[3]}), ElementsAre(0, 126, 255));

    // Bad coordinates must still give a usable factor: NaN counts as no fog, and infinity is
    // capped at full fog.
    EXPECT_EQ(R_FogFactor(NAN, 1), 0);
    EXPECT_EQ(R_FogFactor(INFINITY, 1.0f / 32), 1);
}

TEST_F(Images, AreFoundByNameAndKeepTheFlagsOfTheFirstRequest)
{
    engine.putFile("pics/a.tga", writeTga(solidPicture(4, 2, RED_TEXEL)));
    const imageRecord_t* image = R_FindImageFile("pics/a.tga", true, true, GL_CLAMP_TO_EDGE);
    ASSERT_TRUE(image);
    EXPECT_EQ(parameters[GL_TEXTURE_WRAP_T], GL_CLAMP_TO_EDGE);
    // The first record is returned although every flag differs. The wrap mode alone causes a
    // warning here, and *white is exempt even from that.
    EXPECT_EQ(R_FindImageFile("pics/a.tga", false, false, GL_REPEAT), image);
    EXPECT_EQ(R_FindImageFile("*white", true, true, GL_CLAMP), imageRegistry.whiteImage);
    // A file that is not found is tried again in capitals, which touches just the extension if
    // there is one: pics/a.BMP, but A for the bare name.
    EXPECT_FALSE(R_FindImageFile("pics/a.bmp", true, true, GL_REPEAT));
    EXPECT_FALSE(R_FindImageFile("a", true, true, GL_REPEAT));
    EXPECT_EQ(scripted.takeOutput(), "WARNING: reused image pics/a.tga with mixed glWrapClampMode parm\n"
                                     "trying pics/a.BMP...\ntrying A...\n");

    // The new image takes number 37 and adds 4 * 2 = 8 texels to the total. 33071 is
    // GL_CLAMP_TO_EDGE, printed as a number where GL_CLAMP has the short form clmp.
    EXPECT_THAT(engine.run("imagelist"), HasSubstr("  36:  256   32  no    0   RGBA clmp  *fog\n"
                                                   "  37:    4    2  yes   0   RGB  33071  pics/a.tga\n"
                                                   " ---------\n"
                                                   " 17032 total texels (not including mipmaps)\n"
                                                   " 38 total images\n\n"));
}

TEST_F(Images, AreLimitedInNameAndNumber)
{
    const picture_t dot = solidPicture(1, 1, RED_TEXEL);
    const std::string name(64, 'n');
    EXPECT_EQ(dropText([&] { create(dot, false, name.c_str()); }), "R_CreateImage: \"" + name + "\" is too long\n");
    // R_CreateImage does not look for an existing name, so the same one can be used to fill the
    // table. The last free slot is 2047, and texture numbers start at 1024.
    while (imageRegistry.imageCount < 2047)
        create(dot, false);
    EXPECT_EQ(create(dot, false).texNum, 1024u + 2047);
    EXPECT_EQ(dropText([&] { create(dot, false); }), "R_CreateImage: MAX_DRAWIMAGES hit\n");
}

TEST_F(Images, FollowTheTextureModeWhenMipmapped)
{
    const auto filters = [] {
        return std::pair<int, int>(parameters[GL_TEXTURE_MIN_FILTER], parameters[GL_TEXTURE_MAG_FILTER]);
    };
    GL_ApplyTextureMode("gl_nearest_mipmap_linear");
    GL_ApplyTextureMode("blurry");
    // The lower case name was accepted, and the unknown one left the filters as they were.
    EXPECT_EQ(filters(), std::pair(GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST));
    create(solidPicture(1, 1, RED_TEXEL), false);
    // An image without mipmaps gets GL_LINEAR both ways, whatever the mode in force.
    EXPECT_EQ(filters(), std::pair(GL_LINEAR, GL_LINEAR));

    glDriverConfig.cardKind = GLCARD_3DFX_2D3D;
    GL_ApplyTextureMode("GL_LINEAR_MIPMAP_LINEAR");
    // Setting the mode goes over the existing mipmapped images again, which replaces the values
    // left by the image just made. On this card trilinear filtering is lowered to the nearest
    // mipmap.
    EXPECT_EQ(filters(), std::pair(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR));
    EXPECT_EQ(scripted.takeOutput(), "bad filter name\nRefusing to set trilinear on a voodoo.\n");
}
