/*
 * Pins down the conventions and exact results of the vector, plane, rounding and random helpers.
 * Directions go through angles and back, frames are checked by cross products, and box sides are
 * compared with a test of all eight corners.
 */
#include "core/numeric.h"
#include "core/plane.h"
#include "core/random.h"

#include <gtest/gtest.h>

static testing::AssertionResult isNear(const vec3f_t& actual, const vec3f_t& expected)
{
    if (Vec3_Distance(actual, expected) < 1e-4f)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual.x << " " << actual.y << " " << actual.z;
}

TEST(VectorMath, TurnsDirectionsIntoAnglesAndBack)
{
    // Positive pitch looks down, and the results lie between -360 and 0, so 45 degrees down is
    // -315. Yaw runs from 0 up to 360, so {1, -1, 0} gives 315.
    const std::pair<vec3f_t, vec3f_t> cases[] = {
        {{0, 0, 1}, {-90, 0, 0}},  {{0, 0, -1}, {-270, 0, 0}}, {{0, 1, 0}, {0, 90, 0}},
        {{-1, 0, 0}, {0, 180, 0}}, {{1, 0, -1}, {-315, 0, 0}}, {{1, -1, 0}, {0, 315, 0}},
    };
    for (const auto& [direction, angles] : cases) {
        EXPECT_TRUE(isNear(Vec3_ToAngles(direction), angles));
        EXPECT_TRUE(isNear(Vec3_FromAngles(angles).forward, Vec3_Normalized(direction)));
    }
}

TEST(VectorMath, BuildsFramesOfTheSameHandedness)
{
    EXPECT_TRUE(isNear(Vec3_FromAngles({0, 0, 0}).right, {0, -1, 0}));
    EXPECT_TRUE(isNear(Vec3_FromAngles({0, 0, 90}).right, {0, 0, -1}));
    const directions_t turned = Vec3_FromAngles({20, 130, -50});
    for (const auto& [forward, right, up] : {turned, Vec3_MakeNormals(turned.forward)}) {
        EXPECT_TRUE(isNear(Vec3_Cross(right, forward), up));
        EXPECT_TRUE(isNear(Vec3_Cross(forward, up), right));
    }
    EXPECT_TRUE(isNear(Vec3_Perpendicular({0, 0.6f, 0.8f}), {1, 0, 0}));
    EXPECT_TRUE(isNear(Vec3_RotateAroundAxis({0, 0, 1}, {2, 0, 5}, 90), {0, 2, 5}));
    EXPECT_TRUE(isNear(Vec3_RotateAroundAxis(Vec3_Normalized({1, 1, 1}), {1, 0, 0}, 120), {0, 1, 0}));
}

TEST(VectorMath, BoxSideAgreesWithTheCorners)
{
    const bounds_t box = {{-1, 0, 2}, {3, 2, 3}};
    for (int signs = 0; signs < 8; signs++) {
        // The corners reach at most 3 + 2 * 2 + 3 * 3 = 16 from the origin along these normals, so
        // distances up to 20 put the box wholly on either side as well as across.
        for (float dist = -20; dist <= 20; dist++) {
            clipPlane_t plane = {{signs & 1 ? -1.0f : 1, signs & 2 ? -2.0f : 2, signs & 4 ? -3.0f : 3}, dist};
            Plane_SetSignBits(plane);
            int sides = 0;
            for (int corner = 0; corner < 8; corner++) {
                const auto end = [&](int bit) { return corner & bit ? box.maxs : box.mins; };
                // A corner on the plane counts as in front, and a box across it collects both
                // flags.
                sides |= Plane_Distance(plane, {end(1).x, end(2).y, end(4).z}) >= 0 ? BOX_IN_FRONT : BOX_BEHIND;
            }
            EXPECT_EQ(Plane_BoxSide(box, plane), sides);
        }
    }
    EXPECT_EQ(Plane_FromTriangle({0, 0, 4}, {0, 1, 4}, {1, 0, 4})->dist, 4);
    EXPECT_FALSE(Plane_FromTriangle({0, 0, 0}, {1, 1, 1}, {2, 2, 2}));
}

TEST(VectorMath, GivesTheSameNumbersEverywhere)
{
    uint32_t seed = 0;
    EXPECT_EQ(Math_Random(seed), 1 / 65536.0f);
    // The low 16 bits of 69070 are 3534, the numerator here.
    EXPECT_EQ(Math_Random(seed), (69070 - 65536) / 65536.0f);
    randomSource_t source{1001};
    EXPECT_EQ((std::array{source.next(), source.next(), source.next()}), (std::array{3307, 18970, 11945}));

    EXPECT_NEAR(Math_FastInvSqrt(4), 0.5f, 0.001f);
    // The first component is the lowest byte. 0.5 gives 127.5, cut to 0x7F, and 2 gives 510, of
    // which the low byte 0xFE remains.
    EXPECT_EQ(Color_PackBytes4(1, 0.5f, 0, 2), 0xFE007FFFu);
    EXPECT_EQ(Com_ClampedAcos(-1.5f), MATH_PI);
    EXPECT_EQ(Math_FloatToInt(3e9f), INT32_MIN);
    EXPECT_EQ(Math_RoundToInt(2.5f), 2);
    // The farthest corner is {-3, 4, 12}, and 9 + 16 + 144 = 169.
    EXPECT_EQ(Bounds_Radius({{-3, 0, -1}, {1, 4, 12}}), 13);
}
