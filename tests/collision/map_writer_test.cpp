#include "core/plane.h"
#include "tests/collision/fixture.h"

// What the renderer's tests take for granted.
TEST(MapWriter, MakesLitFacesOfTheSidesThatCanBeSeen)
{
    constexpr bounds_t INSIDE = {{0, 0, 0}, {128, 128, 128}};
    mapDescription_t map{.world = {roomBrushes(INSIDE)}, .clusters = {{INSIDE}}};
    map.world.brushes.push_back({{{32, 32, 0}, {96, 96, 48}}, {}, {{{-0.6f, 0, 0.8f}, -19.2f}}});
    map.lighting = {.ambient = {10, 10, 10}, .lights = {{{0, 0, 64}, {200, 0, 0}, 128}}};
    const bspFile_t file = compileMap(map);

    // Six sides of the room; the wedge's slope, back and two flanks.
    ASSERT_EQ(file.surfaces.size(), 10u);
    for (const bspSurface_t& face : file.surfaces) {
        const auto vertexes = face.vertexes.of(file.vertexes);
        const auto corner = [&](int i) { return vertexes[face.indexes.of(file.indexes)[i]].position; };
        EXPECT_THAT(Plane_FromTriangle(corner(0), corner(1), corner(2))->normal, IsNear(face.lightmapVectors[2], 1e-5));
    }

    // The floor reaches under the walls; its corner is the one nearest the light.
    const auto floor = file.surfaces[0].vertexes.of(file.vertexes);
    const bspVertex_t& corner = *std::ranges::find(floor, vec3f_t{-16, -16, 0}, &bspVertex_t::position);
    const auto texelOf = [&](int axis) { return static_cast<int>(corner.lightmapSt[axis] * BSP_LIGHTMAP_SIZE); };
    const float distance = std::sqrt(16.0f * 16 * 2 + 64 * 64);
    EXPECT_NEAR(file.lightmaps[0].texels[texelOf(1) * BSP_LIGHTMAP_SIZE + texelOf(0)][0],
                10 + 200 * (1 - distance / 128) * 64 / distance, 0.5);

    // The grid has 3 x 3 x 2 points; the first is under the light and the tenth over it.
    ASSERT_EQ(file.lightGrid.size(), 18u);
    EXPECT_THAT(Bytes_Of(file.lightGrid[0]), testing::ElementsAre(10, 10, 10, 100, 0, 0, 0, 0));
    EXPECT_THAT(Bytes_Of(file.lightGrid[9]), testing::ElementsAre(10, 10, 10, 100, 0, 0, 128, 0));
}
