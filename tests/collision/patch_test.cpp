/*
 * Tests curved surfaces step by step: cutting a winding, subdividing a patch into a grid, building
 * facets with their bevels, and tracing points, boxes and capsules against loaded patches. Control
 * points come from heightPatch with a height function such as level or rolling, from pillar, or
 * are written out by the test. Some tests compare exact stops; others send thousands of rays or
 * steps and count failures, to find gaps that a few chosen traces would miss. Where a test sets
 * cvars it does so between traces, so the order of its statements matters.
 */
#include "collision/patch_facet.h"
#include "collision/patch_grid.h"
#include "collision/winding.h"
#include "core/cvar.h"
#include "tests/collision/fixture.h"

using CollisionPatch = collisionTest_t;
using testing::ElementsAre;

constexpr bounds_t SQUARE = {{-128, -128, 0}, {128, 128, 0}};

static float level(int, int)
{
    return 0;
}

// Heights step through 0, 30, 60 and 90, and no two neighbours in a row or column are alike:
// column 1 of row 0 gives 5 % 4 * 30 = 30, and of row 1 gives 8 % 4 * 30 = 0.
static float rolling(int column, int row)
{
    return static_cast<float>((column * 5 + row * 3) % 4 * 30);
}

// Upright about the z axis, facing outward; its last column is its first.
static mapPatch_t pillar(float radius, float height)
{
    mapPatch_t patch{9, 3};
    // Every second point is a corner of the square around the circle and pulls the curve outward.
    // From (1, 0) by (1, 1) to (0, 1) it passes through (0.75, 0.75), about 1.06 radii out, so the
    // pillar is only nearly round.
    constexpr float RING[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    for (const float z : {0.0f, height / 2, height}) {
        for (const auto& [x, y] : RING)
            patch.points.push_back({x * radius, y * radius, z});
    }
    return patch;
}

TEST(Winding, IsCutToWhatLiesInFront)
{
    constexpr float EDGE = 65535;
    // In front means that the dot product with normal is more than dist, so {-1, 0, 0} with 0.3
    // keeps what has x below -0.3.
    const auto cut = [](const vec3f_t& normal, float dist) {
        winding_t winding = BaseWindingForPlane({0, 0, 1}, 0);
        ClipWindingToFront(winding, normal, dist, 0.1f);
        return std::vector(winding.corners().begin(), winding.corners().end());
    };
    using points_t = std::vector<vec3f_t>;
    EXPECT_EQ(cut({-1, 0, 0}, 0.3f),
              (points_t{{-0.3f, -EDGE, 0}, {-EDGE, -EDGE, 0}, {-EDGE, EDGE, 0}, {-0.3f, EDGE, 0}}));
    // Two corners lie exactly on this diagonal cut. They are kept, once each, beside the one in
    // front.
    EXPECT_EQ(cut({0.5f, 0.5f, 0}, 0), (points_t{{EDGE, EDGE, 0}, {EDGE, -EDGE, 0}, {-EDGE, EDGE, 0}}));
    EXPECT_EQ(cut({0, 0, 1}, -1).size(), 4u);
    // The winding is 0.05 in front, within the tolerance of 0.1. With no corner clearly in front,
    // nothing is kept.
    EXPECT_EQ(cut({0, 0, 1}, -0.05f), points_t{}) << "all on the plane";
    EXPECT_EQ(cut({0, 0, 1}, 1), points_t{});
}

TEST(PatchGrid, HalvesBentCurvesAndDropsStraightOnes)
{
    // The arch's middle strays 64 from its chord; that of each half 16, which is still too far; of each quarter 4.
    const mapPatch_t arch = heightPatch(SQUARE, 3, 5, [](int column, int) { return column == 1 ? 128.0f : 0.0f; });
    const curveGrid_t grid = CM_SubdividePatch(arch.width, arch.height, arch.points);
    // The grid comes out turned: its width counts the patch's five rows, less the two that were
    // middles of straight curves. So points[1] is the row at y 0, and runs along the arch.
    ASSERT_EQ(grid.width(), 3);
    EXPECT_THAT(grid.points[1], ElementsAre(vec3f_t{-128, 0, 0}, vec3f_t{-64, 0, 48}, vec3f_t{0, 0, 64},
                                            vec3f_t{64, 0, 48}, vec3f_t{128, 0, 0}));
    EXPECT_FALSE(grid.wrapWidth || grid.wrapHeight);

    const curveGrid_t round = CM_SubdividePatch(9, 3, pillar(64, 128).points);
    // The pillar closes round its columns, which the turned grid holds as its height.
    EXPECT_TRUE(round.wrapHeight);
    EXPECT_FALSE(round.wrapWidth);
}

TEST_F(CollisionPatch, StopsWhatComesFromItsFront)
{
    mapPatch_t sheet = heightPatch(SQUARE, 3, 3, level);
    sheet.material = {.contents = CONTENTS_SOLID | CONTENTS_DETAIL, .surfaceFlags = SURFACE_DUST};
    // The same sheet is both in the world and model 1, and each case must give the same result
    // against either.
    load({.world = {.patches = {sheet}}, .models = {{.patches = {sheet}}}});

    const struct {
        const char* what;
        vec3f_t start, end;
        // PLAYER_BOX reaches 15 sideways and 24 down. At x 142 its side is at 127, still over the
        // sheet; at 144 it is at 129, past it. From behind, even a box passes straight through.
        bounds_t box;
        bool capsule;
        vec3f_t stop, normal;
    } cases[] = {
        {"a point", {9, 9, 64}, {9, 9, -64}, {}, false, {9, 9, 0.125f}, {0, 0, 1}},
        {"a point from over its rim", {128, 0, 64}, {0, 0, -64}, {}, false, {64.125f, 0, 0.125f}, {0, 0, 1}},
        {"a point from over its other rim", {-128, 0, 64}, {0, 0, -64}, {}, false, {-64.125f, 0, 0.125f}, {0, 0, 1}},
        {"a point from behind", {9, 9, -64}, {9, 9, 64}, {}, false, {9, 9, 64}},
        {"a point beside it", {128.2f, 0, 64}, {128.2f, 0, -64}, {}, false, {128.2f, 0, -64}},
        {"a box on its rim", {142, 0, 64}, {142, 0, -64}, PLAYER_BOX, false, {142, 0, 24.125f}, {0, 0, 1}},
        {"a box beside it", {144, 0, 64}, {144, 0, -64}, PLAYER_BOX, false, {144, 0, -64}},
        {"a box from behind", {0, 0, -64}, {0, 0, 64}, PLAYER_BOX, false, {0, 0, 64}},
        {"a box at its edge", {0, -256, 0}, {0, 0, 0}, PLAYER_BOX, false, {0, -143.125f, 0}, {0, -1, 0}},
        {"a capsule", {0, 0, 64}, {0, 0, -64}, PLAYER_BOX, true, {0, 0, 24.125f}, {0, 0, 1}},
    };
    for (const auto& [what, start, end, box, capsule, stop, normal] : cases) {
        for (const cmHandle_t model : {WORLD_HANDLE, 1}) {
            SCOPED_TRACE(what);
            const traceResult_t trace = CM_TraceBox(start, end, box, model, CONTENTS_SOLID, capsule);
            EXPECT_THAT(trace.endPos, IsNear(stop, 1e-4));
            EXPECT_EQ(trace.plane.normal, normal);
            EXPECT_EQ(trace.surfaceFlags, stop == end ? 0 : SURFACE_DUST);
            EXPECT_EQ(trace.contents, stop == end ? 0 : sheet.material.contents);
        }
    }

    const auto blocked = [] {
        // In this order: a moving point, a moving box, and a box tested where it stands.
        return std::array{traceWorld({0, 0, 64}, {0, 0, -64}).fraction < 1,
                          traceWorld({0, 0, 64}, {0, 0, -64}, PLAYER_BOX).fraction < 1,
                          traceWorld({}, {}, PLAYER_BOX).allSolid != 0};
    };
    EXPECT_THAT(blocked(), ElementsAre(true, true, true));
    // Without this cvar points pass through while boxes are still stopped. cm_noCurves then lets
    // all three through.
    Cvar_SetForced("cm_playerCurveClip", "0");
    EXPECT_THAT(blocked(), ElementsAre(false, true, true));
    Cvar_SetForced("cm_noCurves", "1");
    EXPECT_THAT(blocked(), ElementsAre(false, false, false));
}

TEST_F(CollisionPatch, BevelsKeepABoxOffTheCornersOfASlantedFacet)
{
    // A square in the plane x + y + z = 0, whose edges run along (1, -1, 0) and (1, 1, -2).
    mapPatch_t slanted{3, 3};
    for (const float up : {32.0f, 0.0f, -32.0f}) {
        for (const float across : {64.0f, 0.0f, -64.0f})
            slanted.points.push_back(across * vec3f_t{1, -1, 0} + up * vec3f_t{1, 1, -2});
    }
    load({.world = {.patches = {slanted}}});
    // A trace of no length with a box reaching 8 each way, so contact begins 8 from an edge that
    // faces an axis.
    const auto touches = [](const vec3f_t& at) { return traceWorld(at, at, Bounds_Widened({}, 8)).allSolid != 0; };

    // Its top edge is at z 64, and the far end of that edge at x -96.
    EXPECT_TRUE(touches({-32, -32, 71.5f}));
    EXPECT_FALSE(touches({-32, -32, 72.5f}));
    EXPECT_TRUE(touches({-103.5f, 32, 64}));
    EXPECT_FALSE(touches({-104.5f, 32, 64}));

    // The edge through (64, -64, 0) and the y axis span the plane 2x + z = 128, which the box reaches from 24 further.
    EXPECT_TRUE(touches({71.5f, -64, 7.5f}));
    // 2 * 72.5 + 8.5 = 153.5 is past 128 + 24 = 152, so the bevel clears the box. The surface
    // plane alone wouldn't: 72.5 - 64 + 8.5 = 17 is within the 24 that the box reaches there too.
    EXPECT_FALSE(touches({72.5f, -64, 8.5f}));
}

TEST_F(CollisionPatch, LetsNoRayThroughItsSeams)
{
    // Far from the origin, where rounding is coarse.
    const vec3f_t middle = {3000, -2000, 1000};
    const mapPatch_t hills = heightPatch({SQUARE.mins + middle, SQUARE.maxs + middle}, 7, 7, rolling);
    load({.world = {.patches = {hills}}, .models = {{.patches = {pillar(128, 256)}}}});
    const auto leaksThroughHills = [&](const vec3f_t& from, const vec3f_t& to) {
        return traceWorld(middle + from, middle + to).fraction == 1;
    };

    // The facets' corners, edges and diagonals lie on this lattice.
    randomShapes_t random;
    int straightLeaks = 0, slantedLeaks = 0, pillarLeaks = 0;
    for (int x = -44; x <= 44; x++) {
        for (int y = -44; y <= 44; y++) {
            // Control points are 256 / 6 = 42.67 apart, which is sixteen steps of 8 / 3, so the
            // vertical rays land right on the seams. 44 steps come to 117.3 and stay inside the
            // rim at 128.
            const vec3f_t at = vec3f_t{static_cast<float>(x), static_cast<float>(y), 0} * (8.0f / 3);
            const vec3f_t below = at - vec3f_t{0, 0, 100};
            straightLeaks += leaksThroughHills(at + vec3f_t{0, 0, 200}, below);
            // No hill is higher than 90, so a start at 100 or more is above them all.
            slantedLeaks += leaksThroughHills(random.pointIn({{-120, -120, 100}, {120, 120, 200}}), below);
        }
    }
    for (int degrees = 0; degrees < 360; degrees++) {
        // Heights from 1 to 255 keep the ray off the pillar's open ends at 0 and 256.
        const vec3f_t axis = {0, 0, random.between(1, 255)};
        const vec3f_t outward = Vec3_FromAngles({0, static_cast<float>(degrees), 0}).forward;
        // The ray starts outside and ends on the axis, so a full fraction means that it slipped
        // through the outward face.
        pillarLeaks += CM_TraceBox(axis + outward * 300, axis, {}, 1, CONTENTS_SOLID, false).fraction == 1;
    }
    EXPECT_EQ(straightLeaks, 0);
    EXPECT_EQ(slantedLeaks, 0);
    EXPECT_EQ(pillarLeaks, 0);
}

TEST_F(CollisionPatch, ABoxSlidingOverItAndAlongWallsNeverStartsSolid)
{
    constexpr bounds_t ROOM = {{-256, -256, -16}, {256, 256, 256}};
    mapDescription_t map{.world = {roomBrushes(ROOM), {heightPatch({{-256, -256, 0}, {256, 256, 0}}, 7, 7, rolling)}}};
    map.world.brushes.push_back({{{64, 64, -16}, {256, 256, 256}}, {}, {{{-0.6f, -0.8f, 0}, -240}}});
    load(map);

    for (const bool capsule : {false, true}) {
        randomShapes_t random;
        vec3f_t position = {0, 0, 200};
        vec3f_t heading{};
        int wallHits = 0, floorHits = 0;
        for (int step = 0; step < 5000; step++) {
            if (step % 50 == 0)
                heading = random.direction() * 16;
            // Only the heading's x and y are used. The steady 8 down keeps pressing the box onto
            // the floor.
            vec3f_t move = {heading.x, heading.y, -8};
            for (int bump = 0; bump < 4 && Vec3_Length(move) > 0.01f; bump++) {
                const traceResult_t trace = traceWorld(position, position + move, PLAYER_BOX, capsule);
                // The rule under test: where one trace ends, the next must be able to start.
                ASSERT_FALSE(trace.startSolid) << step;
                position = trace.endPos;
                wallHits += trace.fraction < 1 && trace.plane.normal.z == 0;
                floorHits += trace.plane.normal.z > 0;
                move *= 1 - trace.fraction;
                // Takes out the part of the move that goes into the plane, and a little more. A
                // part of -8 along the normal becomes +0.008, so rounding doesn't send the next
                // trace back into the same plane.
                move -= trace.plane.normal * (1.001f * Vec3_Dot(move, trace.plane.normal));
            }
            ASSERT_FALSE(traceWorld(position, position, PLAYER_BOX, capsule).startSolid) << step;
            // The patch is nowhere below 0 and the box reaches 24 down. Had it fallen through, it
            // would rest on the room's floor at -16, with its centre near 8.
            ASSERT_GT(position.z, 24) << "fell through at step " << step;
        }
        // Keeps the test from passing on a walk that hardly touched anything.
        EXPECT_GT(wallHits, 500);
        EXPECT_GT(floorHits, 2500);
    }
}

TEST_F(CollisionPatch, CopesWithCellsThatHaveNoArea)
{
    // Its first row is one point, so its sides curve out through x 0, 96 and 128.
    mapPatch_t fan = heightPatch(SQUARE, 3, 3, level);
    std::fill_n(fan.points.begin(), 3, vec3f_t{0, -128, 0});
    load({.world = {.patches = {fan}}});
    // At y 0 the side is at 128 / 2 + 128 / 4 = 96, so 95 is just on the fan and 97 just off it.
    EXPECT_LT(traceWorld({95, 0, 64}, {95, 0, -64}).fraction, 1);
    EXPECT_EQ(traceWorld({97, 0, 64}, {97, 0, -64}).fraction, 1);

    std::vector<vec3f_t> line;
    for (float x = 0; x < 25; x++)
        line.push_back({x, 0, 0});
    // Points on one line span no plane. The build still has to succeed, with a warning and no
    // facets.
    const auto build = [&] { EXPECT_TRUE(CM_GeneratePatchFacets(5, 5, line)->facets.empty()); };
    EXPECT_EQ(printedBy(build), "WARNING: CM_GridPlane unresolvable\n");
}

TEST_F(CollisionPatch, KeepsTheBackOfAFacetWhenBevelsAreLeftOver)
{
    // A slanted polygon of twenty sides would like two bevels or more for each.
    const vec3f_t normal = Vec3_Normalized({1, 2, 3});
    const vec3f_t start = Vec3_Perpendicular(normal);
    planeTable_t planes = {{normal, 0}};
    curveFacet_t facet{};
    for (int16_t side = 1; side <= 20; side++) {
        // Twenty turns of 18 degrees go full circle, each side 100 from the middle, so the facet
        // is a closed polygon. Plane 0 is its surface, which is why sides count from 1.
        planes.push_back({Vec3_RotateAroundAxis(normal, start, static_cast<float>(side) * 18), 100});
        facet.slots[facet.numBorders++] = {side, false};
    }
    ASSERT_TRUE(CM_FacetIsValid(planes, facet));
    EXPECT_THAT(printedBy([&] { CM_AddFacetBevels(planes, facet); }), testing::HasSubstr("ERROR: too many bevels\n"));
    ASSERT_EQ(facet.numBorders, MAX_FACET_BORDERS);
    // The back is the facet's own surface plane turned inward. It must hold the last slot even
    // when the bevels fill the rest, or the facet would have no back.
    EXPECT_EQ(facet.borders().back().planeNum, facet.surfacePlane);
    EXPECT_TRUE(facet.borders().back().inward);
}

TEST_F(CollisionPatch, DrawsTheSurfaceHitLast)
{
    // Static, so that the drawing callback can reach them without capturing anything.
    static std::vector<int> colors;
    static bounds_t drawn;
    const auto draw = [] {
        colors.clear();
        drawn = EMPTY_BOUNDS;
        CM_DebugDrawPatchSurface([](int color, std::span<const vec3f_t> points) {
            colors.push_back(color);
            for (const vec3f_t& point : points)
                Bounds_AddPoint(drawn, point);
        });
        return colors;
    };
    load({.world = {.patches = {heightPatch(SQUARE, 5, 3, level)}}});
    Cvar_SetForced("r_debugSurface", "1");
    // Nothing is drawn until a trace has hit a patch.
    EXPECT_THAT(draw(), ElementsAre());

    // Two facets of six sides, grown by a player's box and two units more.
    traceWorld({64, 0, 64}, {64, 0, -64});
    EXPECT_THAT(draw(), ElementsAre(1, 1, 1, 1, 1, 1, 4, 4, 4, 4, 4, 4));
    // 128 + 15 + 2 = 145 sideways; upright, half the player's height of 56 and 2 more make 30.
    EXPECT_EQ(drawn, (bounds_t{{-145, -145, -30}, {145, 145, 30}}));

    Cvar_SetForced("r_debugSurfaceUpdate", "0");
    // This hits the other half of the sheet. With updates off the earlier hit stays marked, so the
    // last colour is still 4.
    traceWorld({-64, 0, 64}, {-64, 0, -64});
    EXPECT_EQ(draw().back(), 4);

    // Unloading must also forget the hit, or drawing would go on using a surface whose map is
    // gone.
    CM_UnloadMap();
    EXPECT_THAT(draw(), ElementsAre());
}
