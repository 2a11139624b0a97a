// Any bytes as an image file. The last byte chooses the reader and how the picture is uploaded.
#include "renderer/resources/image_file.h"
#include "tests/fuzz/renderer_fuzz.h"

// Splits each input into a picture file and a final choice byte, loads the file under a name whose
// extension goes with the chosen reader, and uploads what was decoded. The seeds are sound
// pictures in each format, with the reader's index appended as that byte.
constexpr const char* FILE_NAMES[] = {"a.tga", "b.bmp", "c.pcx", "d.jpg"};

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    startFuzzedRenderer(engine);
    const picture_t colors = fourColorPicture();
    // The groups must stay in the order of FILE_NAMES, since the index of a group becomes the
    // choice byte of its seeds.
    const std::vector<bytes_t> filesByReader[] = {
        {writeTga(colors), writeTga(colors, 8), writeTga(colors, 24, true)},
        {writeBmp(colors), writeBmp(colors, {.bits = 8}), writeBmp(colors, {.bits = 16}),
         writeBmp(colors, {.bits = 8, .paletteColors = 4})},
        {writePcx(colors)},
        {writeJpeg(colors), writeJpeg(colors, 50, JPEG_PROGRESSIVE), writeJpeg(colors, 50, JPEG_GREY)},
    };
    std::vector<bytes_t> seeds;
    for (uint8_t reader = 0; reader < std::size(FILE_NAMES); reader++) {
        for (const bytes_t& file : filesByReader[reader])
            seeds.emplace_back(file).push_back(reader);
    }
    return seeds;
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    if (input.empty())
        return;
    // The low two bits pick the name and the next four are switches. 22, or 010110 in binary,
    // gives c.pcx with simple mipmaps, no rounding down, the first upload flag on and the second
    // off.
    const uint8_t choice = input.back();
    const char* name = FILE_NAMES[choice & 3];
    Cvar_SetForced("r_simpleMipMaps", choice & 4 ? "1" : "0");
    Cvar_SetForced("r_roundImagesDown", choice & 8 ? "1" : "0");
    runRendererOn(engine, name, input.first(input.size() - 1), [&](const testRenderer_t&) {
        if (const decodedImage_t image = R_LoadImageFile(name))
            R_CreateImage(name, image.bytes(), image.width, image.height, choice & 16, choice & 32, GL_REPEAT);
    });
}

FUZZ_TARGET(image, setUp, run);
