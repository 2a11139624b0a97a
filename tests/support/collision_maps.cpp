/*
 * Builds test maps in two ways: shapes drawn from a seeded source of numbers, and one hand-made
 * map whose parts have fixed places. In the random shapes, pointIn draws coordinates, direction
 * scales such a point to a unit normal, and brushesIn combines both into boxes with cut corners.
 * All of them advance the same source, so the order of calls decides the shapes. twoRoomMap draws
 * nothing at random and uses heightPatch for its curved surface.
 */
#include "tests/support/collision_maps.h"

vec3f_t randomShapes_t::pointIn(const bounds_t& box)
{
    // Braces evaluate their items from left to right, so x, y and z take their numbers in the same
    // order under every compiler; function arguments would not promise that.
    return {between(box.mins.x, box.maxs.x), between(box.mins.y, box.maxs.y), between(box.mins.z, box.maxs.z)};
}

vec3f_t randomShapes_t::direction()
{
    return Vec3_Normalized(pointIn(Bounds_Widened({}, 1)));
}

std::vector<mapBrush_t> randomShapes_t::brushesIn(const bounds_t& space, int count)
{
    constexpr int32_t KINDS[] = {CONTENTS_SOLID, CONTENTS_SOLID, CONTENTS_SOLID, CONTENTS_SOLID | CONTENTS_DETAIL,
                                 CONTENTS_WATER};
    std::vector<mapBrush_t> brushes;
    for (int i = 0; i < count; i++) {
        const vec3f_t centre = pointIn(space);
        const vec3f_t half = pointIn({{8, 8, 8}, {80, 80, 80}});
        mapBrush_t brush{{centre - half, centre + half},
                         {.contents = KINDS[i % std::size(KINDS)], .surfaceFlags = SURFACE_NO_DRAW | (i & 7)}};
        // Even brushes stay whole, and odd ones get one to three cuts: i = 1 gives 2, i = 3 gives
        // 1, i = 5 gives 3.
        for (int cuts = i % 2 * (1 + i % 3); cuts > 0; cuts--) {
            const vec3f_t normal = direction();
            // The plane lies 4 to 24 units from the centre along its normal, so no cut reaches the
            // centre.
            brush.cuts.push_back({normal, Vec3_Dot(normal, centre) + between(4, 24)});
        }
        brushes.push_back(brush);
    }
    return brushes;
}

// Points go in row by row. Dividing by width - 1 and height - 1 puts the last ones on the far
// edges, so both must be at least 2. From x = 64 to 160 with width 3, column 1 is at 64 + 96 * 1 /
// 2 = 112. Heights add to mins.z, and maxs.z plays no part.
mapPatch_t heightPatch(const bounds_t& bounds, int width, int height, float (*heightAt)(int column, int row))
{
    mapPatch_t patch{width, height};
    const vec3f_t size = bounds.maxs - bounds.mins;
    for (int row = 0; row < height; row++) {
        for (int column = 0; column < width; column++) {
            patch.points.push_back(bounds.mins +
                                   vec3f_t{size.x * static_cast<float>(column) / static_cast<float>(width - 1),
                                           size.y * static_cast<float>(row) / static_cast<float>(height - 1),
                                           heightAt(column, row)});
        }
    }
    return patch;
}

mapDescription_t twoRoomMap()
{
    mapDescription_t map{.world = {.brushes = roomBrushes({{-256, -128, 0}, {256, 128, 128}})}};
    // The first two brushes leave the doorway between y = -32 and 32. The third is a ramp: its
    // plane -0.6x + 0.8z = -38.4 gives z = 0 at x = 64 and z = 48 at x = 128.
    map.world.brushes.insert(map.world.brushes.end(),
                             {{{{-16, -128, 0}, {16, -32, 128}}},
                              {{{-16, 32, 0}, {16, 128, 128}}},
                              {{{64, -128, 0}, {128, -64, 64}}, {}, {{{-0.6f, 0, 0.8f}, -38.4f}}},
                              {{{-256, -128, 0}, {-192, -64, 32}}, {"textures/water", CONTENTS_WATER}},
                              {{{-256, 64, 0}, {-192, 128, 32}}, {"textures/fog", CONTENTS_FOG, SURFACE_NO_LIGHTMAP}}});
    map.world.patches = {
        heightPatch({{64, 32, 0}, {160, 128, 0}}, 3, 3, [](int column, int) { return column == 1 ? 64.0f : 0.0f; })};
    map.world.soups = {{{{{-128, 0, 8}}, {{-128, 16, 8}}, {{-112, 0, 8}}}, {0, 1, 2}}};
    map.world.flares = {{{-128, 0, 120}, {0, 0, -1}, {1, 1, 1}}};
    // This slab fills the doorway from side to side and from floor to ceiling.
    map.models = {{.brushes = {{{{-4, -32, 0}, {4, 32, 128}}}}}};
    map.clusters = {{{{-256, -128, 0}, {0, 128, 128}}, 0, {2}},
                    {{{0, -128, 0}, {192, 128, 128}}, 1},
                    {{{192, -128, 0}, {256, 128, 128}}, 1}};
    map.entities = {{{"classname", "func_door"}, {"model", "*1"}}};
    map.lighting.lights = {{{-128, 0, 64}, {128, 64, 0}, 256}};
    return map;
}
