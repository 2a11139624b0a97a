/*
 * Traces an upright capsule, and for contrast a box of the same extents, against a sloped brush, a
 * turned model and the temporary capsule from CM_BoundsToTempModel. Each test loads its map
 * through the fixture first, and the expected stops are worked out from radii, half heights and
 * the gap a trace keeps. The tables hold one move per row, named by SCOPED_TRACE when it fails.
 * Members left out of a row are zero or false, meaning no normal or no solid start.
 */
#include "tests/collision/fixture.h"

using CollisionCapsule = collisionTest_t;

// Radius 16, with its spheres 12 above and below the centre.
constexpr bounds_t CAPSULE = {{-16, -16, -28}, {16, 16, 28}};

TEST_F(CollisionCapsule, MeetsASlopeWithItsLowerSphere)
{
    const mapBrush_t slope = {{{-512, -512, -512}, {512, 512, 512}}, {}, {{{0.6f, 0, 0.8f}, 0}}};
    load({.world = {.brushes = {slope}}});

    // The sphere's centre stops 16.125 from the plane; the box's corner, at (-16, -28), 0.125.
    EXPECT_NEAR(traceWorld({0, 0, 100}, {}, CAPSULE, true).endPos.z, 16.125 / 0.8 + 12, 1e-3);
    EXPECT_NEAR(traceWorld({0, 0, 100}, {}, CAPSULE, false).endPos.z, (0.125 + 16 * 0.6) / 0.8 + 28, 1e-3);
    // A trace of no length tests a position. At z 31.9 the lower sphere's centre is 19.9 * 0.8 =
    // 15.92 from the plane, less than the radius; at 32.1 it is 16.08.
    EXPECT_TRUE(traceWorld({0, 0, 31.9f}, {0, 0, 31.9f}, CAPSULE, true).allSolid);
    EXPECT_FALSE(traceWorld({0, 0, 32.1f}, {0, 0, 32.1f}, CAPSULE, true).allSolid);
}

TEST_F(CollisionCapsule, StaysUprightAgainstATurnedModel)
{
    load({.models = {{.brushes = {{{{-64, -64, -64}, {64, 64, 64}}}}}}});
    const auto stopOf = [](const vec3f_t& start) {
        // Pitching the cube by 90 degrees leaves its shape unchanged, so only a capsule that
        // turned along with it would alter the stops: 16 and 28 would trade places.
        return CM_TraceBoxMoved(start, {}, CAPSULE, 1, CONTENTS_SOLID, {}, {90, 0, 0}, true).endPos;
    };
    EXPECT_THAT(stopOf({0, 0, 200}), IsNear(vec3f_t{0, 0, 64 + 28.125f}, 1e-3));
    EXPECT_THAT(stopOf({200, 0, 0}), IsNear(vec3f_t{64 + 16.125f, 0, 0}, 1e-3));
}

TEST_F(CollisionCapsule, StopsAtTheTemporaryCapsule)
{
    load(mapDescription_t{});
    // Two capsules stop with their axes 16 + 16 + 1 apart; 19.8 and 26.4 are 0.6 and 0.8 of that.
    const struct {
        const char* what;
        bool capsule;
        // Between upright capsules the spheres' centres add 12 + 12 = 24 in height, hence 24 +
        // 26.4 = 50.4 over the shoulder. A move that keeps 32.5 away is free although it enters
        // the extra 1, as the radii only make 32.
        vec3f_t start, end, stop, normal;
    } cases[] = {
        {"side by side", true, {100, 0, 10}, {0, 0, 10}, {33, 0, 10}, {1, 0, 0}},
        {"glancing", true, {100, 19.8f, 0}, {-100, 19.8f, 0}, {26.4f, 19.8f, 0}, {0.8f, 0.6f, 0}},
        {"from above", true, {0, 0, 100}, {0, 0, 0}, {0, 0, 24 + 33}, {0, 0, 1}},
        {"from below", true, {19.8f, 0, -100}, {19.8f, 0, 0}, {19.8f, 0, -24 - 26.4f}, {0.6f, 0, -0.8f}},
        {"over its shoulder", true, {100, 0, 50.4f}, {0, 0, 50.4f}, {19.8f, 0, 50.4f}, {0.6f, 0, 0.8f}},
        {"past it", true, {100, 32.5f, 0}, {-100, 32.5f, 0}, {-100, 32.5f, 0}},
        {"away from it", true, {32.5f, 0, 0}, {100, 0, 0}, {100, 0, 0}},
        {"ending just short", true, {100, 0, 0}, {32.5f, 0, 0}, {32.5f, 0, 0}},
        {"a box at its side", false, {100, 0, 0}, {0, 0, 0}, {32.125f, 0, 0}, {1, 0, 0}},
        {"a box from below", false, {0, 0, -100}, {0, 0, 0}, {0, 0, -56.125f}, {0, 0, -1}},
    };
    // The capsule's centre is not its origin.
    const vec3f_t lift = {0, 0, 28};
    // The model's bounds run from z 0 to 56, so this origin puts its middle at z 0. The table is
    // relative to that middle.
    const vec3f_t origin = {500, 0, -28};
    const vec3f_t centre = origin + lift;
    for (const auto& [what, capsule, start, end, stop, normal] : cases) {
        SCOPED_TRACE(what);
        const cmHandle_t model = CM_BoundsToTempModel({CAPSULE.mins + lift, CAPSULE.maxs + lift}, true);
        const traceResult_t trace =
            CM_TraceBoxMoved(centre + start, centre + end, CAPSULE, model, CONTENTS_BODY, origin, {}, capsule);
        EXPECT_THAT(trace.endPos - centre, IsNear(stop, 2e-3));
        EXPECT_THAT(trace.plane.normal, IsNear(normal, 1e-4));
        EXPECT_EQ(trace.contents, stop == end ? 0 : CONTENTS_BODY);
        EXPECT_FALSE(trace.startSolid);
    }
}

TEST_F(CollisionCapsule, KnowsWhenItStartsInTheTemporaryCapsule)
{
    load(mapDescription_t{});
    constexpr bounds_t TALL = {{-16, -16, -100}, {16, 16, 100}};
    const struct {
        const char* what;
        bool capsule;
        bounds_t box;
        // Exactly 32 between the axes is free. At (25, 49) the nearest sphere centres are 25 apart
        // both ways, or 35.4, though boxes would overlap there. The tall capsule's sphere centres
        // are 84 from its middle, so beside it only the straight parts meet.
        vec3f_t start, end;
        bool startSolid, allSolid;
    } cases[] = {
        {"beside it", true, CAPSULE, {31, 0, 5}, {31, 0, 5}, true, true},
        {"touching it", true, CAPSULE, {32, 0, 5}, {32, 0, 5}},
        {"on its head", true, CAPSULE, {0, 0, 55}, {0, 0, 55}, true, true},
        {"off its shoulder", true, CAPSULE, {25, 0, 49}, {25, 0, 49}},
        {"a tall one's middle beside it", true, TALL, {31, 0, 0}, {31, 0, 0}, true, true},
        {"a box beside it", false, CAPSULE, {31, 0, 0}, {31, 0, 0}, true, true},
        {"a box under it", false, CAPSULE, {0, 0, -57}, {0, 0, -57}},
        {"a tall box over it", false, TALL, {0, 0, 127}, {0, 0, 127}, true, true},
        {"a tall box clear of it", false, TALL, {0, 0, 129}, {0, 0, 129}},
        {"moving out", true, CAPSULE, {20, 0, 0}, {100, 0, 0}, true},
        {"moving within", true, CAPSULE, {0, 0, 40}, {0, 0, 30}, true, true},
    };
    for (const auto& [what, capsule, box, start, end, startSolid, allSolid] : cases) {
        SCOPED_TRACE(what);
        const traceResult_t trace =
            CM_TraceBox(start, end, box, CM_BoundsToTempModel(CAPSULE, true), CONTENTS_BODY, capsule);
        EXPECT_EQ(trace.startSolid, startSolid);
        EXPECT_EQ(trace.allSolid, allSolid);
        // A solid start gives fraction 0 even to the move that gets out.
        EXPECT_EQ(trace.fraction, startSolid ? 0 : 1);
    }
}
