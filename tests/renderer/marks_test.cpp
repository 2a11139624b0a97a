/*
 * Polygons are projected onto a small world and the pieces that come back are judged by their
 * number or their total area. A test starts the world, places surfaces in its leaves and calls
 * project, which leaves the result in points and fragments for areaOf to add up. Comparing areas
 * keeps the coverage tests independent of how a surface happens to be split into triangles.
 */
#include "collision/contents.h"
#include "tests/renderer/frontend_fixture.h"

class Marks : public frontEndTest_t {
protected:
    // Horizontal, and clockwise from above.
    static std::vector<vec3f_t> square(const vec3f_t& center, float half)
    {
        return {center + vec3f_t{-half, -half, 0}, center + vec3f_t{-half, half, 0}, center + vec3f_t{half, half, 0},
                center + vec3f_t{half, -half, 0}};
    }

    int project(const std::vector<vec3f_t>& polygon, const vec3f_t& projection = DOWN, size_t maxPoints = 512,
                size_t maxFragments = 32)
    {
        // Both buffers are made anew at the capacity under test, since their sizes are the limits
        // the renderer sees. Afterwards fragments shrinks to the number returned, while points
        // keeps its full size and is read through the first and count of each fragment.
        points.assign(maxPoints, {});
        fragments.assign(maxFragments, {});
        fragments.resize(re()->RE_ProjectMarkFragments(polygon, projection, points, fragments));
        return static_cast<int>(fragments.size());
    }

    float areaOf(const std::vector<vec3f_t>& polygon, const vec3f_t& projection = DOWN)
    {
        project(polygon, projection);
        // Each fragment is a convex polygon, measured as a fan of triangles around its first
        // point: half the length of the cross product of two edges is the area of one.
        float area = 0;
        for (const auto& [first, count] : fragments)
            for (int i = first + 2; i < first + count; i++)
                area += Vec3_Length(Vec3_Cross(points[i - 1] - points[first], points[i] - points[first])) / 2;
        return area;
    }

    static constexpr vec3f_t UP = {0, 0, 1};
    // The length matters as well as the direction, as it sets how far the projection reaches.
    static constexpr vec3f_t DOWN = {0, 0, -100};

    std::vector<vec3f_t> points;
    std::vector<decalFragment_t> fragments;
};

TEST_F(Marks, CoverWhatLiesUnderThePolygon)
{
    startWithWorld();
    // A surface in two leaves must be marked once; a second visit would give 800 in the first
    // case.
    place(makeFace({200, 0, 0}, UP), {HOME, HALL});
    place(makeGrid({300, 0, 0}), {HALL});
    place(makeSoup({{0, -50, 0}, {100, 50, 0}}), {HOME});

    const struct {
        const char* what;
        vec3f_t center, projection;
        float area;
    } cases[] = {
        {"on a face that two leaves share", {200, 0, 5}, DOWN, 400}, {"over its edge", {200, 45, 5}, DOWN, 300},
        {"from the face onto the grid", {252, 3, 5}, DOWN, 400},     {"on the soup", {50, 0, 5}, DOWN, 0},
        {"as high as a mark reaches", {200, 0, 19}, DOWN, 400},      {"higher", {200, 0, 21}, DOWN, 0},
        {"sunk below the grid", {300, 0, -31}, DOWN, 400},           {"sunk deeper", {300, 0, -33}, DOWN, 0},
        {"along the face", {200, 0, 1}, {100, 0, -10}, 0},           {"at the grid's back", {300, 0, -5}, -DOWN, 0},
    };
    // A whole mark is 20 by 20 = 400. Centred at y = 45 it runs from 35 to 55, but the face ends
    // at 50, which leaves 15 * 20 = 300. Centred at x = 252 it puts 8 columns on the face and 12
    // on the grid, 160 + 240.
    for (const auto& [what, center, projection, area] : cases)
        EXPECT_NEAR(areaOf(square(center, 10), projection), area, 0.01) << what;
}

TEST_F(Marks, SomeShadersTakeNone)
{
    startWithWorld();
    shaderRecord_t& shader = addShader();
    place(makeFace({}, UP), {HOME}, &shader);
    const std::tuple<int32_t, int32_t, int> cases[] = {
        {SURFACE_SLICK, CONTENTS_WATER, 2}, {SURFACE_NO_MARKS, 0, 0}, {SURFACE_NO_IMPACT, 0, 0}, {0, CONTENTS_FOG, 0}};
    for (const auto& [surfaceFlags, contentFlags, pieces] : cases) {
        // The flags are changed after the face was placed, so they have to be read anew at each
        // projection. Slick and water surfaces still take both triangles.
        shader.surfaceFlags = surfaceFlags;
        shader.contentFlags = contentFlags;
        EXPECT_EQ(project(square({0, 0, 1}, 10)), pieces);
    }
}

TEST_F(Marks, StayWithinTheirBuffers)
{
    startWithWorld();
    place(makeFace({}, UP), {HOME});

    // The mark falls into two triangles, one on each half of the face.
    const std::vector<vec3f_t> mark = square({0, 0, 1}, 10);
    // Each triangle needs three points and one fragment. With 5 points the second no longer fits
    // and is left out whole, not cut short.
    EXPECT_EQ(project(mark, DOWN, 6, 2), 2);
    EXPECT_EQ(project(mark, DOWN, 5, 2), 1);
    EXPECT_EQ(project(mark, DOWN, 6, 1), 1);
    EXPECT_EQ(project(mark, DOWN, 6, 0), 0);
    EXPECT_EQ(project({}), 0);
    EXPECT_EQ(project(square({NAN, 0, INFINITY}, 10)), 0);

    // Of a circle of 70 points, the first 64 are used: the rest give way to a chord over 36 degrees.
    std::vector<vec3f_t> circle;
    for (int i = 0; i < 70; i++)
        circle.push_back({45 * std::sin(i * 2 * MATH_PI / 70), 45 * std::cos(i * 2 * MATH_PI / 70), 1});
    // The 63 kept steps of 360 / 70 degrees and the chord give 45 * 45 / 2 * (63 sin 5.14 + sin
    // 36) = 6313. The full polygon would have about 6353.2, just outside the tolerance.
    EXPECT_NEAR(areaOf(circle), 6313, 40);

    for (int i = 0; i < 100; i++)
        place(makeFace({}, UP), {HOME});
    // There are now 101 faces under the mark and ample room in the buffers, so the 128 pieces show
    // the cap of 64 surfaces for one projection.
    EXPECT_EQ(project(mark, DOWN, 1000, 1000), 2 * 64);

    worldState.map = nullptr;
    EXPECT_EQ(project(mark), 0);
}
