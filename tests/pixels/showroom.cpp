/*
 * Builds the test map and its assets in memory and writes them under basevk of a scratch
 * directory. Pictures go through the TGA writer, models through the MD3 and MD4 writers, and the
 * brushes, patches, clusters and lights are gathered into one description before the map is
 * written. Names alone join the results: a brush's material name matches a shader in the script or
 * an image, so a rename has to be made on both sides.
 */
#include "tests/pixels/showroom.h"

// The sky, haze and mirror shaders are named by brushes below, and curve by the skeletal model.
// "day" after skyparms is the common start of the six day_* image names, so those images have to
// keep that prefix.
constexpr char SHADERS[] = R"(
sky
{
    surfaceparm sky
    skyparms day 512 -
    {
        map cloud.tga
        blendfunc add
    }
}
haze
{
    surfaceparm fog
    fogparms ( 0 0 1 ) 192
}
mirror
{
    portal
    {
        map $whiteimage
        blendfunc GL_ZERO GL_ONE
        alphaGen portal 1024
        depthwrite
    }
}
curve
{
    {
        map green.tga
    }
}
scorch
{
    polygonOffset
    {
        map $whiteimage
        blendfunc filter
        rgbGen exactVertex
    }
}
projectionShadow
{
    polygonOffset
    deformVertexes projectionShadow
    {
        map $whiteimage
        rgbGen const ( 0 0 0 )
    }
}
)";

static picture_t quartersPicture()
{
    return paintPicture(64, 64, [](int x, int y) {
        return y < 32 ? (x < 32 ? RED_TEXEL : GREEN_TEXEL) : (x < 32 ? BLUE_TEXEL : BROWN_TEXEL);
    });
}

// Cells of 8 x 8 texels. A letter is 3 x 5, one octal digit a row, and begins one texel into its cell.
static picture_t fontPicture()
{
    // Each number has five octal digits, top row first, and a digit's high bit is the left texel.
    // 'A' is 2 5 7 5 5, which draws as 010, 101, 111, 101, 101.
    const std::map<int, int> letters = {{'A', 025755}, {'B', 065656}, {'K', 055655}, {'R', 065655}};
    return paintPicture(128, 128, [&](int x, int y) {
        // The picture holds 16 cells a row, in order of character code. 'A' is 65, so it lies in
        // cell row 4, column 1, with x from 8 to 15 and y from 32 to 39.
        const auto letter = letters.find(y / 8 * 16 + x / 8);
        const int column = x % 8 - 1, row = y % 8 - 1;
        // The range tests have to stand before the shift. They keep its count between 0 and 14,
        // while the last texel of a cell, with row and column 6, would make it -10. The first test
        // likewise keeps the end iterator from being read.
        const bool inked = letter != letters.end() && column >= 0 && column < 3 && row >= 0 && row < 5 &&
                           (letter->second >> (14 - 3 * row - column) & 1);
        return rgbaBytes_t{255, 255, 255, static_cast<uint8_t>(inked ? 255 : 0)};
    });
}

static std::vector<mapBrush_t> hallBrushes()
{
    // The +x side is made of two brushes that stop at y = 64 and y = -64. The gap of 128 between
    // them is the way into the yard.
    const mapMaterial_t white = {.name = "white"};
    return {{{{-272, -272, -16}, {272, 272, 0}}, {.name = "floor"}},
            {{{-272, -272, 192}, {272, 272, 208}}, {.name = "sky", .surfaceFlags = SURFACE_SKY | SURFACE_NO_LIGHTMAP}},
            {{{-272, -256, 0}, {-256, 256, 192}}, {.name = "white", .light = mapColor_t{40, 20, 10}}},
            {{{-272, -272, 0}, {272, -256, 192}}, white},
            {{{-272, 256, 0}, {-96, 272, 192}}, white},
            {{{-96, 256, 0}, {96, 272, 192}}, {.name = "mirror", .surfaceFlags = SURFACE_NO_LIGHTMAP}},
            {{{96, 256, 0}, {272, 272, 192}}, white},
            {{{256, 64, 0}, {272, 256, 192}}, {.name = "quarters", .repeat = 128}},
            {{{256, -256, 0}, {272, -64, 192}}, {.name = "white", .light = mapColor_t{100, 50, 25}}}};
}

static std::vector<mapBrush_t> yardBrushes()
{
    // There is no brush for the -x side, because the hall's +x brushes end at x = 272 and close it
    // there, apart from the gap.
    const mapMaterial_t white = {.name = "white"};
    return {{{{272, -272, -16}, {800, 272, 0}}, {.name = "floor"}},
            {{{272, -272, 192}, {800, 272, 208}}, white},
            {{{272, -272, 0}, {800, -256, 192}}, white},
            {{{272, 256, 0}, {800, 272, 192}}, white},
            {{{784, -256, 0}, {800, 256, 192}}, white},
            {{{272, -256, 0}, {784, 256, 48}},
             {.name = "haze", .contents = CONTENTS_FOG, .surfaceFlags = SURFACE_NO_LIGHTMAP}}};
}

static mapSoup_t pennant()
{
    // Only the position and the colour are given; the three members between them stay empty. The
    // triangle hangs in the plane x = 240, 16 units in front of the hall's +x wall.
    const auto corner = [](const vec3f_t& position) { return bspVertex_t{position, {}, {}, {}, {10, 20, 30, 255}}; };
    return {{corner({240, -200, 180}), corner({240, -230, 130}), corner({240, -170, 130})}, {0, 1, 2}, {"white"}};
}

static mapDescription_t showroomMap()
{
    const bounds_t closet = {{832, -128, 0}, {1024, 128, 192}};
    // The first light is so far off, by equal amounts in -x and +z, that its rays arrive almost
    // parallel at 45 degrees. Its 20 is worth 80, of which a floor gets 80 * 0.707, about 56; with
    // 128 of ambient light that makes 184.
    mapDescription_t map{
        .lighting = {.lights = {{{-1e6f, 0, 1e6f}, {20, 20, 20}, 1e12f}, {LAMP, {0, 0, 30}, 96}}, .tileSize = 32}};
    for (const auto& brushes : {hallBrushes(), yardBrushes(), roomBrushes(closet, {.name = "white"})})
        map.world.brushes.insert(map.world.brushes.end(), brushes.begin(), brushes.end());

    // The first two origins differ only by 64 in y, which puts the patches side by side along the
    // edge through PATCH_SEAM.
    map.world.patches = {archPatch(PATCH_SEAM - vec3f_t{32, 64, 0}, 10, 3),
                         archPatch(PATCH_SEAM - vec3f_t{32, 0, 0}, 3, 3), archPatch({160, 120, 0}, 48, 48)};
    // Both neighbours carry the same bounds around their common edge, so a level of detail worked
    // out from the bounds has the same input for both. The third patch goes without.
    map.world.patches[0].lodBounds = map.world.patches[1].lodBounds = Bounds_Widened({PATCH_SEAM, PATCH_SEAM}, 64);
    map.world.patches[2].lodBounds.reset();
    map.world.patches[2].material.name = "quarters";
    map.world.soups = {pennant()};
    map.models = {{.brushes = {{{{0, -16, 0}, {8, 16, 64}}, {.name = "white", .light = mapColor_t{10, 40, 40}}}}}};
    // The hall's cluster reaches to x = 272, where the yard's begins, so the gap in the wall
    // belongs to the hall and no space is left between the two.
    map.clusters = {{{{-256, -256, 0}, {272, 256, 192}}}, {{{272, -256, 0}, {784, 256, 192}}, 1}, {closet, 0, {0, 1}}};
    return map;
}

static bytes_t cubeModel(const std::string& shader)
{
    return writeMd3({.surfaces = {boxSurface("body", shader, {{{-8, -8, -8}, {8, 8, 8}}})}});
}

void putShowroom(const scratchDirectory_t& root)
{
    const auto put = [&](const std::string& name, const bytes_t& contents) {
        root.putFile("basevk/" + name, contents);
    };
    // The four sides of the sky differ by 20 in red or green, so a swapped side shows in a pixel's
    // value. day_up is missing here because it gets the four-coloured picture, which also shows
    // how it is turned.
    const std::pair<std::string, rgbaBytes_t> plainImages[] = {
        {"white", {255, 255, 255, 255}}, {"floor", {200, 200, 200, 255}}, {"box", {255, 255, 0, 255}},
        {"red", {255, 0, 0, 255}},       {"green", {0, 255, 0, 255}},     {"blue", {0, 0, 255, 255}},
        {"cloud", {0, 0, 40, 255}},      {"day_rt", {60, 120, 200, 255}}, {"day_lf", {80, 120, 200, 255}},
        {"day_bk", {60, 140, 200, 255}}, {"day_ft", {80, 140, 200, 255}}, {"day_dn", {0, 0, 0, 255}},
    };
    for (const auto& [name, color] : plainImages)
        put(name + ".tga", writeTga(solidPicture(64, 64, color)));
    put("quarters.tga", writeTga(quartersPicture()));
    put("day_up.tga", writeTga(quartersPicture()));
    put("letters.tga", writeTga(fontPicture()));
    put("fonts/fontImage_8.dat", writeFont("letters", 8));
    put("scripts/showroom.shader", toBytes(SHADERS));
    put("maps/showroom.bsp", writeMap(showroomMap()));

    md4Description_t skeleton = twoBoneModel();
    // The replaced shader draws green.tga, so the model's colour is known in advance.
    skeleton.levels[0][0].shader = "curve";
    put("bones.md4", writeMd4(skeleton));
    put("box.md3", writeMd3(growingBoxModel()));
    // The three files hold the same cube in different colours, so the colour on screen tells which
    // level of detail was drawn.
    put("levels.md3", cubeModel("red"));
    put("levels_1.md3", cubeModel("green"));
    put("levels_2.md3", cubeModel("blue"));
}
