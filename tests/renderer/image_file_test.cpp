/*
 * Loads small pictures in TGA, BMP, PCX and JPEG form and checks the pixels, the printed warnings,
 * the drop errors and the memory left behind. Files are made in memory by the write functions,
 * often bent at chosen offsets with patched, and stored by the two-argument load, which then reads
 * them back as RGBA texels. A load ends in a picture, in an empty picture with a warning, or in a
 * drop error. The last test goes the other way and saves a JPEG.
 */
#include "renderer/resources/image_file.h"

#include "core/zone.h"
#include "renderer/resources/image.h"
#include "tests/renderer/fixture.h"
#include "tests/support/small_assets.h"

using testing::HasSubstr;
using testing::IsEmpty;

namespace {

class ImageFile : public rendererTest_t {
protected:
    void SetUp() override { start("+set developer 1"); }

    // Empty when there are no pixels.
    static picture_t load(const std::string& name)
    {
        const decodedImage_t image = R_LoadImageFile(name.c_str());
        // Copies the texels out, so the picture outlives the decoded image. A load without pixels
        // has no size and yields an empty picture.
        return paintPicture(image.width, image.height, [&](int x, int y) {
            const uint8_t* texel = image.row(y) + x * 4;
            return rgbaBytes_t{texel[0], texel[1], texel[2], texel[3]};
        });
    }

    picture_t load(const std::string& name, const bytes_t& file)
    {
        engine.putFile(name, file);
        return load(name);
    }

    static int largestDifference(const picture_t& a, const picture_t& b)
    {
        // Different sizes count as 255, the greatest difference there is, so they fail whatever
        // the tolerance.
        int largest = a.width == b.width && a.height == b.height ? 0 : 255;
        for (size_t i = 0; i < std::min(a.texels.size(), b.texels.size()) * 4; i++)
            largest = std::max(largest, std::abs(a.texels[i / 4][i % 4] - b.texels[i / 4][i % 4]));
        return largest;
    }

    // As image editors write true colour: 8 bits in each of three planes, each line of the picture a run-length row of
    // red, one of green and one of blue, and no palette.
    static bytes_t trueColorPcx(const picture_t& picture)
    {
        bytes_t out = {0x0A, 5, 1, 8};
        out.resize(128);
        patchRecord(out, 8,
                    std::array{static_cast<uint16_t>(picture.width - 1), static_cast<uint16_t>(picture.height - 1)});
        out[65] = 3;
        patchRecord(out, 66, static_cast<uint16_t>(picture.width));
        for (int y = 0; y < picture.height; y++) {
            for (size_t channel = 0; channel < 3; channel++) {
                for (int x = 0; x < picture.width; x++) {
                    const uint8_t value = picture.at(x, y)[channel];
                    // A byte with both top bits set starts a run, so such a value goes out as a
                    // run of one: 0xC8 becomes 0xC1 0xC8.
                    if (value >= 0xC0)
                        out.push_back(0xC1);
                    out.push_back(value);
                }
            }
        }
        return out;
    }

    // Declared before everyFormat, whose initializers read it; members are initialized in that
    // order.
    const picture_t colors = fourColorPicture();
    const std::vector<std::pair<std::string, bytes_t>> everyFormat = {
        {"32.tga", writeTga(colors)},
        {"24.TGA", writeTga(colors, 24)},
        {"packed32.tga", writeTga(colors, 32, true)},
        {"packed24.tga", writeTga(colors, 24, true)},
        {"8.bmp", writeBmp(colors, {.bits = 8})},
        {"16.bmp", writeBmp(colors, {.bits = 16})},
        {"32.bmp", writeBmp(colors, {.bits = 32})},
        {"padded.bmp", writeBmp(colors)},
        {"unpadded.bmp", writeBmp(colors, {.padRows = false})},
        {"v5.bmp", writeBmp(colors, {.headerBytes = 124})},
        {"v4.bmp", writeBmp(colors, {.bits = 8, .headerBytes = 108})},
        {"used.bmp", writeBmp(colors, {.bits = 8, .paletteColors = 4})},
        {"a.pcx", writePcx(colors)},
        {"baseline.jpg", writeJpeg(colors, 100)},
        {"progressive.jpg", writeJpeg(colors, 100, JPEG_PROGRESSIVE)},
    };
};

} // namespace

TEST_F(ImageFile, EveryFormatGivesTheSamePicture)
{
    // JPEG is lossy even at quality 100, so its channels may be off by 4; the other formats have
    // to match exactly.
    for (const auto& [name, file] : everyFormat)
        EXPECT_LE(largestDifference(load(name, file), colors), name.ends_with(".jpg") ? 4 : 0) << name;
}

TEST_F(ImageFile, ReadsATgaBottomUpWhateverItDeclares)
{
    // One column of two texels behind a one-byte comment, declared top-down.
    const bytes_t file = {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 32, 0x20, 'c', 1, 2, 3, 4, 5, 6, 7, 8};
    // Texels are stored blue, green, red, alpha, and the rows from the bottom: 5, 6, 7, 8 comes
    // last in the file and so becomes the top texel {7, 6, 5, 8}. The 0x20 that declares top-down
    // only brings the warning.
    EXPECT_EQ(load("a.tga", file), (picture_t{1, 2, {{7, 6, 5, 8}, {3, 2, 1, 4}}}));
    EXPECT_EQ(scripted.takeOutput(), "WARNING: 'a.tga' TGA file header declares top-down image, ignoring\n");

    EXPECT_EQ(load("grey.tga", writeTga(colors, 8)).at(1, 1), (rgbaBytes_t{128, 128, 128, 255}));
}

TEST_F(ImageFile, TakesTheBmpPixelsFromWhereTheHeaderPutsThem)
{
    // Behind a colour profile that follows the header.
    bytes_t file = writeBmp(colors, {.bits = 32, .headerBytes = 124});
    // The file header has 14 bytes, so the pixels began at 138 and now begin at 154. The size at
    // offset 2 must grow as well, or the loader stops with a size mismatch. Reading on at 138
    // would give the 0xAA filler.
    const int32_t pixelsStart = 14 + 124;
    file.insert(file.begin() + pixelsStart, 16, 0xAA);
    patchRecord(file, 2, countOf(file));
    patchRecord(file, 10, pixelsStart + 16);
    EXPECT_EQ(load("profiled.bmp", file), colors);
}

// A palette of 8 bits as the tools lay it out: all 256 entries, counted or not, or only those that the picture uses.
TEST_F(ImageFile, ReadsTheBmpPaletteEntriesThatTheHeaderCounts)
{
    // Offset 46 holds the number of palette entries. 257 and -1 are no usable counts, and the full
    // table of 256 is read.
    const struct {
        const char* writer;
        bytes_t file;
    } cases[] = {
        {"ImageMagick, BMP3:", writeBmp(colors, {.bits = 8, .paletteColors = 256})},
        {"ImageMagick, BMP:", writeBmp(colors, {.bits = 8, .headerBytes = 124, .paletteColors = 256})},
        {"ppmtobmp", writeBmp(colors, {.bits = 8})},
        {"Pillow", writeBmp(colors, {.bits = 8, .paletteColors = 5})},
        {"108-byte header, colours used", writeBmp(colors, {.bits = 8, .headerBytes = 108, .paletteColors = 4})},
        {"124-byte header, colours used", writeBmp(colors, {.bits = 8, .headerBytes = 124, .paletteColors = 4})},
        {"a count past 256", patched(writeBmp(colors, {.bits = 8, .paletteColors = 256}), 46, 257)},
        {"a negative count", patched(writeBmp(colors, {.bits = 8}), 46, -1)},
    };
    for (const auto& [writer, file] : cases) {
        EXPECT_EQ(load("a.bmp", file), colors) << writer;
        EXPECT_THAT(scripted.takeOutput(), IsEmpty()) << writer;
    }

    // Entries in the order of first use from the bottom row: blue, brown, red, green. Those not stored are black.
    const rgbaBytes_t black = {0, 0, 0, 255};
    // Four entries are stored but two are counted, so the indexes of red and green point past the
    // count and come out black.
    EXPECT_EQ(load("two.bmp", patched(writeBmp(colors, {.bits = 8, .paletteColors = 4}), 46, 2)),
              (picture_t{3, 2, {black, black, black, BLUE_TEXEL, BROWN_TEXEL, black}}));
}

// An offset that the file cannot hold is no place for the pixels: they are where they would be without one.
TEST_F(ImageFile, ReadsBmpPixelsFromBehindThePaletteWhenTheDataOffsetLiesOutsideTheFile)
{
    const bytes_t full = writeBmp(colors, {.bits = 8}), used = writeBmp(colors, {.bits = 8, .paletteColors = 4});
    // An offset equal to the file's length is the first one outside, since it leaves no byte to
    // read.
    const struct {
        bytes_t file;
        int32_t dataOffset;
    } cases[] = {
        {full, countOf(full)},
        {full, INT32_MAX},
        {used, countOf(used)},
        {writeBmp(colors, {.headerBytes = 124}), countOf(writeBmp(colors, {.headerBytes = 124})) + 1},
    };
    for (const auto& [file, dataOffset] : cases) {
        EXPECT_EQ(load("far.bmp", patched(file, 10, dataOffset)), colors) << dataOffset;
        EXPECT_EQ(scripted.takeOutput(), "WARNING: data offset " + std::to_string(dataOffset) +
                                             " of 'far.bmp' lies outside the file; its pixels are read from behind "
                                             "its palette\n");
    }
}

// A positive height stores the rows from the bottom of the picture up, a negative one from the top down.
TEST_F(ImageFile, ReadsBmpRowsInTheOrderThatTheSignOfTheHeightGives)
{
    // The two rows of colors exchanged, which is what results when the height at offset 22 changes
    // its sign and the rows stay.
    const picture_t upsideDown = {3, 2, {BLUE_TEXEL, BROWN_TEXEL, RED_TEXEL, RED_TEXEL, RED_TEXEL, GREEN_TEXEL}};
    const bmpLayout_t layouts[] = {
        {.bits = 8, .headerBytes = 40},
        {.bits = 8, .headerBytes = 124},
        {.bits = 24, .headerBytes = 40},
        {.bits = 24, .headerBytes = 124},
    };
    for (const bmpLayout_t& bottomUp : layouts) {
        bmpLayout_t topDown = bottomUp;
        topDown.topDown = true;
        const std::string layout =
            std::to_string(bottomUp.bits) + " bits, " + std::to_string(bottomUp.headerBytes) + "-byte header";
        EXPECT_EQ(load("up.bmp", writeBmp(colors, bottomUp)), colors) << layout;
        EXPECT_EQ(load("down.bmp", writeBmp(colors, topDown)), colors) << layout;
        // The same rows under the other sign.
        EXPECT_EQ(load("up.bmp", patched(writeBmp(colors, bottomUp), 22, -2)), upsideDown) << layout;
        EXPECT_EQ(load("down.bmp", patched(writeBmp(colors, topDown), 22, 2)), upsideDown) << layout;
    }
}

TEST_F(ImageFile, ForgivesWhatContentReliesOn)
{
    // Only the M of BM is wrong here; the test below zeroes both letters and gets an error.
    EXPECT_EQ(load("half.bmp", patched(writeBmp(colors), 1, 'x')), colors);
    engine.putFile("other.jpg", writeJpeg(colors));
    // No other.tga was put in place, so the loader has to find the JPEG of the same base name.
    EXPECT_EQ(load("other.tga").width, 3);

    // A packet or a run longer than the picture is cut.
    const picture_t red = solidPicture(2, 1, RED_TEXEL);
    // In a TGA, 0xFF at offset 18 is a run of 128 texels; in a PCX, 0xFF at offset 128 is a run of
    // 63. The picture has two.
    EXPECT_EQ(load("long.tga", patched(writeTga(red, 32, true), 18, uint8_t{0xFF})), red);
    EXPECT_EQ(load("long.pcx", patched(writePcx(red), 128, uint8_t{0xFF})), red);
}

TEST_F(ImageFile, UnsupportedVariantsAreDropErrors)
{
    // The type of a patch sets how many bytes it covers: a char one, an int16_t two, a plain
    // number four. The escapes are octal, so '\10' is 8, '\20' is 16 and '\17' is 15. The
    // untouched BMP has 78 bytes: 54 of headers and two rows of 9, each padded to 12.
    const bytes_t tga = writeTga(colors), bmp = writeBmp(colors);
    const struct {
        const char* name;
        bytes_t file;
        const char* error;
    } cases[] = {
        {"a.tga", patched(tga, 2, '\1'), "LoadTGA: Only type 2 (RGB), 3 (gray), and 10 (RGB) TGA images supported\n"},
        {"a.tga", patched(tga, 1, '\1'), "LoadTGA: colormaps not supported\n"},
        {"a.tga", patched(tga, 16, '\10'), "LoadTGA: Only 32 or 24 bit images supported (no colormaps)\n"},
        {"a.tga", patched(writeTga(colors, 8), 16, '\20'), "LoadTGA: illegal pixel_size '16' in file 'a.tga'\n"},
        {"a.bmp", patched(bmp, 0, int16_t{0}), "LoadBMP: only Windows-style BMP files supported (a.bmp)\n"},
        {"a.bmp", patched(bmp, 2, 79), "LoadBMP: header size does not match file size (79 vs. 78) (a.bmp)\n"},
        {"a.bmp", patched(bmp, 30, 1), "LoadBMP: only uncompressed BMP files supported (a.bmp)\n"},
        {"a.bmp", patched(bmp, 28, '\4'), "LoadBMP: monochrome and 4-bit BMP files not supported (a.bmp)\n"},
        {"a.bmp", patched(bmp, 28, '\17'), "LoadBMP: illegal pixel_size '15' in file 'a.bmp'\n"},
        {"a.jpg", toBytes("nonsense"), "Not a JPEG file: starts with 0x6e 0x6f\n"},
    };
    const int hunkSpace = Hunk_FreeSpace();
    for (const auto& each : cases)
        EXPECT_EQ(dropText([&] { load(each.name, each.file); }), each.error);
    // A drop error leaves the loader in the middle of its work, and the hunk must still have as
    // much room as before.
    EXPECT_EQ(Hunk_FreeSpace(), hunkSpace);
}

TEST_F(ImageFile, ImpossiblePicturesGiveAWarningAndNoPixels)
{
    const bytes_t jpeg = writeJpeg(colors);
    const bytes_t frameMarker = {0xFF, 0xC0};
    // Past two marker bytes, two of length and one of precision stand the height and the width,
    // each with its high byte first. 0x00F000F0 is stored low byte first as F0 00 F0 00, which
    // reads as 0xF000 = 61440 twice.
    const size_t jpegSize = std::ranges::search(jpeg, frameMarker).begin() - jpeg.begin() + 5;
    // Long enough to end in what a palette picture keeps in its last 768 bytes.
    const picture_t shades = paintPicture(16, 16, [](int x, int y) {
        return rgbaBytes_t{static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), 200, 255};
    });
    // At offset 12 a TGA keeps its width and height as two 16-bit numbers, so 0x00020000 is 0 by
    // 2. For the BMP, 0x40000000 * 4 does not fit in 32 bits and INT32_MIN has no positive
    // counterpart there, which would fool a size check done in 32 bits.
    const struct {
        const char* name;
        bytes_t file;
        const char* message;
    } cases[] = {
        {"a.tga", patched(writeTga(colors), 12, -1), "65535 x 65535"},
        {"a.tga", patched(writeTga(colors), 12, 0x10001000), "4096 x 4096"}, // more than the zone
        {"a.tga", patched(writeTga(colors), 12, 0x00020000), "0 x 2"},
        {"a.bmp", patched(writeBmp(colors), 18, std::array{0x40000000, INT32_MIN}), "1073741824 x 2147483648"},
        {"a.bmp", patched(writeBmp(colors), 18, -3), "-3 x 2"},
        {"a.pcx", patched(writePcx(colors), 8, int16_t{1024}), "Bad pcx file a.pcx (1025 x 2) (1024 x 1)\n"},
        {"a.pcx", patched(writePcx(colors), 10, int16_t{1023}), "PCX file a.pcx was malformed"},
        {"a.pcx", trueColorPcx(shades), "Bad pcx file a.pcx (16 x 16) (15 x 15)\n"},
        {"b.jpg", patched(jpeg, jpegSize, 0x00F000F0), "61440 x 61440"},
        {"b.jpg", writeJpeg(colors, 90, JPEG_GREY), "LoadJPG: illegal bytes per pixel '1' in file 'b.jpg'\n"},
    };
    for (const auto& [name, file, message] : cases) {
        EXPECT_EQ(load(name, file), picture_t{}) << message;
        EXPECT_THAT(scripted.takeOutput(), HasSubstr(message));
    }
}

TEST_F(ImageFile, AFileCutShortGivesAWarningAndKeepsNoMemory)
{
    const int zoneBytes = Z_Usage().mainBytes;
    for (const auto& [name, whole] : everyFormat) {
        if (name == "padded.bmp")
            continue; // passes for one without padding
        for (const size_t length : {size_t{0}, size_t{10}, whole.size() / 2, whole.size() - 7}) {
            if (name.ends_with(".pcx") && length > whole.size() / 2)
                continue; // its palette is whatever comes last
            bytes_t file(whole.begin(), whole.begin() + length);
            // The size field at offset 2 takes four bytes and must match the shortened file, as a
            // mismatch would be a drop error before the missing pixels could matter.
            if (name.ends_with(".bmp") && length > 6)
                patchRecord(file, 2, static_cast<int32_t>(length));
            EXPECT_EQ(load(name, file), picture_t{}) << name << " at " << length;
            EXPECT_THAT(scripted.takeOutput(), HasSubstr(name));
        }
    }
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);
}

TEST_F(ImageFile, SavesAJpegFromBottomUpRowsEvenWhenItOutgrowsThem)
{
    // The first 16 rows are the bottom half. An edge at 16 falls between JPEG blocks of 8 or 16
    // rows, so the colours do not bleed into each other.
    const picture_t bottomUp = paintPicture(2, 32, [](int, int y) { return y < 16 ? RED_TEXEL : BLUE_TEXEL; });
    // 2 * 32 * 4 = 256 bytes of pixels go in and a longer file comes out, so the output needs more
    // room than the input has.
    SaveJPG("shot.jpg", 95, 2, 32, {bottomUp.texels[0].data(), 256});
    EXPECT_GT(engine.fileText("shot.jpg").size(), 256u);

    const picture_t saved = load("shot.jpg");
    // The top of the saved picture shows the last row given, which is blue.
    EXPECT_LE(largestDifference({2, 1, {saved.at(0, 0), saved.at(1, 31)}}, {2, 1, {BLUE_TEXEL, RED_TEXEL}}), 4);
}
