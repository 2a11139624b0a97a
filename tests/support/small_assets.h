// The smallest files that still have one of everything, for the loaders' tests and as seeds for the fuzzer.
#pragma once

#include "tools/image/image_writer.h"
#include "tools/map/map_writer.h"
#include "tools/model/model_writer.h"

constexpr rgbaBytes_t RED_TEXEL = {248, 0, 0, 255};
constexpr rgbaBytes_t GREEN_TEXEL = {0, 248, 0, 255};
constexpr rgbaBytes_t BLUE_TEXEL = {0, 0, 248, 255};
constexpr rgbaBytes_t BROWN_TEXEL = {128, 64, 8, 255};

// An odd width, so that rows need padding; a TGA's run crosses from the bottom row into the top one.
inline picture_t fourColorPicture()
{
    return {3, 2, {RED_TEXEL, RED_TEXEL, GREEN_TEXEL, BLUE_TEXEL, BROWN_TEXEL, RED_TEXEL}};
}

// A box that grows from the given half-size to twice that, and a tag that moves and makes a quarter turn.
inline md3Description_t growingBoxModel(float size = 8)
{
    const vec3f_t corner = {size, size, size};
    const tagOrientation_t turned = {{10, 20, 0}, {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}};
    return {.surfaces = {boxSurface("Body_1", "box", {{-corner, corner}, {corner * -2, corner * 2}})},
            .tags = {{"tag_hand", {{{2, 0, 0}, Axis_Identity()}, turned}}}};
}

// One triangle on two bones, in two frames and two levels.
inline md4Description_t twoBoneModel()
{
    const std::vector<md4VertexDescription_t> vertexes = {
        {{{0, 1, {0, 0, 0}}}}, {{{1, 1, {0, 8, 0}}}}, {{{0, 0.25f, {8, 0, 0}}, {1, 0.75f, {8, 0, 0}}}}};
    return {.frames = {{shiftedBone({}), shiftedBone({})}, {shiftedBone({}), shiftedBone({0, 0, 16})}},
            .levels = {{{"near", "box", {0, 1, 2}, vertexes}}, {{"far", "farBox", {2, 1, 0}, vertexes}}}};
}

// 64 along x and y from the corner; the middles of its near and far edges rise by that much.
inline mapPatch_t archPatch(const vec3f_t& corner, float nearRise, float farRise)
{
    mapPatch_t patch{3, 3, {}, {.name = "curve"}, bounds_t{{0, 0, 0}, {60, 80, 0}}};
    for (const float along : {0.0f, 0.5f, 1.0f}) {
        const float rise = nearRise + (farRise - nearRise) * along;
        for (const vec3f_t point : {vec3f_t{0, 0, 0}, {32, 0, 2 * rise}, {64, 0, 0}})
            patch.points.push_back(corner + point + vec3f_t{0, 64 * along, 0});
    }
    return patch;
}

// A room around the origin, in two clusters, with a pool of fog, two patches with a crack between them, a soup, a flare
// and a door. Its shaders are "wall", "haze", "curve" and "glow"; its light is the same everywhere.
inline mapDescription_t furnishedRoomMap()
{
    mapDescription_t map{.lighting = {.ambient = {10, 20, 100}}};
    map.world.brushes = roomBrushes({{-128, -128, -64}, {128, 128, 64}}, {.name = "wall"});
    map.world.brushes.push_back({{{-128, -128, -64}, {128, 128, -32}}, {.name = "haze", .contents = CONTENTS_FOG}});
    map.world.patches = {archPatch({32, -64, -16}, 10, 3), archPatch({32, 0, -16}, 3, 3)};
    map.world.soups = {{{{{96, 0, 40}, {}, {}, {}, {1, 2, 3, 4}}, {{96, -8, 20}}, {{96, 8, 20}}}, {0, 1, 2}, {"wall"}}};
    map.world.flares = {{{100, 1, 2}, {-1, 0, 0}, {1, 0.5f, 0}, {"glow"}}};
    map.models = {{.brushes = {{{{64, 70, -8}, {72, 90, 8}}, {.name = "wall"}}}}};
    map.clusters = {{{{-128, -128, -64}, {16, 128, 64}}}, {{{16, -128, -64}, {128, 128, 64}}, 1}};
    return map;
}

// The file with one number or record overwritten.
template <typename T>
bytes_t patched(bytes_t file, size_t offset, const T& value)
{
    patchRecord(file, offset, value);
    return file;
}
