/*
 * Holds traces against answers found in other ways: fractions worked out by hand, a slow clipper
 * in double precision, and the same brushes traced as an inline model. Random moves go both to the
 * collision code and to tracePlainly, and expectSame compares the two within small tolerances. The
 * remaining tests count work and allocations and record a checksum of the exact bits, which
 * depends on the order of random draws and traces.
 */
#include "filesystem/md4.h"
#include "tests/collision/fixture.h"

#include <numbers>

using CollisionTrace = collisionTest_t;

constexpr bounds_t SPACE = {{-400, -400, -200}, {400, 400, 200}};

// Its top is at z 0.
static const mapBrush_t FLOOR = {{{-512, -512, -64}, {512, 512, 0}}, {.surfaceFlags = SURFACE_SLICK}};

TEST_F(CollisionTrace, StopsShortOfAFloorAndKnowsWhenItIsInside)
{
    load({.world = {.brushes = {FLOOR}}});
    // A move stops 0.125 short of the surface, so from 100 to -100 the fraction is (100 - 0.125) /
    // 200 = 0.499375. PLAYER_BOX reaches 24 below its origin, so from 124 its feet start at 100
    // and the fraction is the same. Feet at exactly 0 count as inside, and feet at 0.01 do not.
    const struct {
        const char* what;
        float from, to;
        bounds_t box;
        float fraction;
        bool startSolid, allSolid;
    } cases[] = {
        {"through it", 100, -100, {}, 0.499375f},
        {"onto it", 1, 0, {}, 0.875f},
        {"to the epsilon's edge", 1, 0.125f, {}, 1},
        {"up from within the epsilon", 0.1f, 10, {}, 1},
        {"down from within the epsilon", 0.1f, -10, {}, 0},
        {"a box, by its feet", 124, -76, PLAYER_BOX, 0.499375f},
        {"a box, by its head", -196, 4, PLAYER_BOX, 0.499375f},
        {"out of it", 10, 100, PLAYER_BOX, 1, true},
        {"within it", -10, -20, PLAYER_BOX, 0, true, true},
        {"resting on it", 24, 24, PLAYER_BOX, 0, true, true},
        {"just over it", 24.01f, 24.01f, PLAYER_BOX, 1},
    };
    for (const auto& [what, from, to, box, fraction, startSolid, allSolid] : cases) {
        SCOPED_TRACE(what);
        const traceResult_t trace = traceWorld({0, 0, from}, {0, 0, to}, box);
        EXPECT_FLOAT_EQ(trace.fraction, fraction);
        EXPECT_THAT(trace.endPos, IsNear(vec3f_t{0, 0, from + fraction * (to - from)}, 1e-4));
        EXPECT_EQ(trace.startSolid, startSolid);
        EXPECT_EQ(trace.allSolid, allSolid);
        EXPECT_EQ(trace.contents, fraction < 1 ? CONTENTS_SOLID : 0);
        // A move that stays inside reports contents but no surface flags, as it enters through no
        // face.
        EXPECT_EQ(trace.surfaceFlags, fraction < 1 && !allSolid ? SURFACE_SLICK : 0);
    }
    EXPECT_EQ(CM_TraceBox({0, 0, 9}, {0, 0, -9}, {}, WORLD_HANDLE, CONTENTS_WATER, false).fraction, 1);
}

TEST_F(CollisionTrace, HitsTheTemporaryBoxOnEachSide)
{
    load(mapDescription_t{});
    const cmHandle_t box = CM_BoundsToTempModel({{-1, -2, -3}, {4, 5, 6}}, false);
    // After the normal and distance come the axis, plus 3 if the normal is negative, and a bit for
    // the negative component: {0, -1, 0} gives 4 and 2.
    const clipPlane_t sides[] = {{{1, 0, 0}, 4, 0, 0},  {{-1, 0, 0}, 1, 3, 1}, {{0, 1, 0}, 5, 1, 0},
                                 {{0, -1, 0}, 2, 4, 2}, {{0, 0, 1}, 6, 2, 0},  {{0, 0, -1}, 3, 5, 4}};
    for (const clipPlane_t& side : sides) {
        const vec3f_t origin = {100, 0, 0};
        const traceResult_t trace =
            CM_TraceBoxMoved(origin + side.normal * 64, origin, {}, box, CONTENTS_BODY, origin, {30, 40, 50}, false);
        // The angles have no effect on a temporary box. The end position is in world space, while
        // the plane keeps the box's own distance: 4 for the face that stands at x 104.
        EXPECT_EQ(trace.endPos, origin + side.normal * (side.dist + 0.125f));
        EXPECT_THAT(Bytes_Of(trace.plane), testing::ElementsAreArray(Bytes_Of(side)));
    }
}

namespace {

struct move_t {
    vec3f_t start, end;
    bounds_t box;
};

// A fraction of 1 means that nothing was hit, and the normal is then zero.
struct plainResult_t {
    double fraction = 1;
    bool startSolid = false;
    vec3f_t normal{};
};

} // namespace

// Points and boxes; short, long and axial moves, and positions.
static move_t randomMove(randomShapes_t& random, int kind)
{
    // Members in braces are evaluated from left to right, so the draws come in the same order with
    // any compiler; the checksum at the end relies on that. The kinds repeat after 15 moves, since
    // the box depends on kind % 3 and the path on kind % 5.
    move_t move{random.pointIn(SPACE), random.pointIn(SPACE)};
    if (kind % 3 != 0)
        move.box = {random.pointIn({{-40, -40, -40}, {-1, -1, -1}}), random.pointIn({{1, 1, 1}, {40, 40, 40}})};
    if (kind % 5 == 0)
        move.end = move.start;
    if (kind % 5 == 1)
        move.end = move.start + random.direction() * 40;
    if (kind % 5 == 2)
        move.end = {move.start.x, move.start.y, move.end.z};
    return move;
}

// In double precision, trying all eight corners of the box against every plane.
static void clipPlainly(plainResult_t& result, const move_t& move, const mapBrush_t& brush)
{
    // Gives the distance of the corner nearest to the plane's back, so a positive gap means that
    // the whole box is in front.
    const auto gap = [&](const vec3f_t& position, const bspPlane_t& plane) {
        double nearest = INFINITY;
        for (int corner = 0; corner < 8; corner++) {
            double distance = -plane.dist;
            for (int axis = 0; axis < 3; axis++) {
                const double reach = corner >> axis & 1 ? move.box.maxs[axis] : move.box.mins[axis];
                distance += (position[axis] + reach) * plane.normal[axis];
            }
            nearest = std::min(nearest, distance);
        }
        return nearest;
    };

    // enter stays -1 unless some plane has the start in front of it, which is how a start inside
    // the brush is recognised below.
    double enter = -1, leave = 1;
    bool endsInside = true;
    vec3f_t normal{};
    for (const bspPlane_t& plane : brushPlanes(brush)) {
        const double before = gap(move.start, plane), after = gap(move.end, plane);
        // One plane rules out a hit if the box starts in front of it and ends no nearer than it
        // began, or at least 0.125 away, as from 0.1 to 10 or from 1 to 0.125. Past this test a
        // positive before is larger than after, so the division for entering cannot be by zero.
        if (before > 0 && after >= std::min(before, 0.125))
            return;
        endsInside &= after <= 0;
        // The plane crossed last on the way in decides the hit. From 0.1 to -10 the quotient is
        // negative and is raised to 0, so the move ends where it starts.
        if (const double at = std::max((before - 0.125) / (before - after), 0.0); before > 0 && at > enter) {
            enter = at;
            normal = plane.normal;
        }
        // The epsilon makes the box leave early: from -1 to 1 it leaves at -0.875 / -2 = 0.4375,
        // not at 0.5.
        if (before <= 0 && after > 0)
            leave = std::min(leave, (before + 0.125) / (before - after));
    }
    result.startSolid |= enter < 0;
    if (enter < 0 && endsInside)
        result.fraction = 0;
    // A hit needs all entering planes crossed before the first leaving one. With equal fractions
    // the earlier brush keeps its normal.
    if (enter >= 0 && enter < leave && enter < result.fraction)
        result = {enter, result.startSolid, normal};
}

static plainResult_t tracePlainly(const move_t& move, const std::vector<mapBrush_t>& brushes)
{
    plainResult_t result;
    for (const mapBrush_t& brush : brushes) {
        if (brush.material.contents & CONTENTS_SOLID)
            clipPlainly(result, move, brush);
    }
    return result;
}

// A trace gives up at fraction 0, so what else it reports there depends on the brushes' order.
static void expectSame(const traceResult_t& trace, const plainResult_t& plain, const move_t& move)
{
    // The tolerance is 0.02 units along the path, or 0.000025 of a move of 800. Without the
    // minimum length of 1, a position test would compare 0 with 0 and accept any fraction.
    const float length = std::max(Vec3_Distance(move.start, move.end), 1.0f);
    EXPECT_NEAR(trace.fraction * length, plain.fraction * length, 0.02);
    if (plain.fraction == 0)
        return;
    EXPECT_EQ(trace.startSolid, plain.startSolid);
    EXPECT_THAT(trace.plane.normal, IsNear(plain.normal, 1e-5));
}

// The same brushes as the world and as an inline model.
static mapDescription_t randomMap(randomShapes_t& random, int brushes)
{
    const mapModel_t model{.brushes = random.brushesIn(SPACE, brushes)};
    return {.world = model, .models = {model}};
}

TEST_F(CollisionTrace, WalksTheTreeToWhatClippingEveryBrushFinds)
{
    for (const uint32_t seed : {1, 2, 3}) {
        randomShapes_t random{{seed}};
        const mapDescription_t map = randomMap(random, 60);
        load(map);
        int hits = 0;
        for (int i = 0; i < 20000 && !HasFailure(); i++) {
            const move_t move = randomMove(random, i);
            const bool capsule = i % 7 == 0;
            const traceResult_t walked = traceWorld(move.start, move.end, move.box, capsule);
            // The plain clipper tries every solid brush with eight corners a plane, so just the
            // first 300 moves of a seed go through it.
            if (!capsule && i < 300)
                expectSame(walked, tracePlainly(move, map.world.brushes), move);

            // The walk takes a capsule to be inside its box, which holds when it is no wider than the box is deep.
            const vec3f_t size = move.box.maxs - move.box.mins;
            if (capsule && std::min(size.x, size.z) > size.y)
                continue;
            const traceResult_t clipped = CM_TraceBox(move.start, move.end, move.box, 1, CONTENTS_SOLID, capsule);
            EXPECT_EQ(walked.fraction, clipped.fraction) << "seed " << seed << ", move " << i;
            if (walked.fraction > 0) {
                EXPECT_TRUE(std::ranges::equal(Bytes_Of(walked), Bytes_Of(clipped)))
                    << "seed " << seed << ", move " << i;
            }
            hits += walked.fraction > 0 && walked.fraction < 1;
        }
        // Keeps the comparison from passing on moves that mostly miss or start stuck.
        EXPECT_GT(hits, 2000);
    }
}

// About one of the world's axes, counter-clockwise seen from its positive end.
static vec3f_t turned(vec3f_t v, int axis, double degrees)
{
    const double radians = degrees * std::numbers::pi / 180;
    // The two axes that follow in cyclic order: about z they are x and y, so 90 degrees take {1,
    // 0, 0} to {0, 1, 0}.
    float& a = v[(axis + 1) % 3];
    float& b = v[(axis + 2) % 3];
    // a and b refer into v, so both results go into the pair before either is overwritten.
    std::tie(a, b) = std::pair(static_cast<float>(a * std::cos(radians) - b * std::sin(radians)),
                               static_cast<float>(a * std::sin(radians) + b * std::cos(radians)));
    return v;
}

TEST_F(CollisionTrace, FollowsAMovedAndTurnedModel)
{
    randomShapes_t random;
    const mapDescription_t map = randomMap(random, 40);
    load(map);
    for (int i = 0; i < 900 && !HasFailure(); i++) {
        SCOPED_TRACE(i);
        const vec3f_t origin = random.pointIn(SPACE) * 0.25f;
        const vec3f_t angles = i % 4 == 0 ? vec3f_t{} : random.pointIn(Bounds_Widened({}, 180));
        const move_t move = randomMove(random, i);

        // The box is shifted to be symmetric about its centre and the path is shifted by the same
        // amount. In the model's space it then keeps its axes, and only the path is turned.
        const vec3f_t centre = (move.box.mins + move.box.maxs) * 0.5f;
        const auto local = [&](const vec3f_t& point) {
            return turned(turned(turned(point + centre - origin, 2, -angles[YAW]), 1, -angles[PITCH]), 0,
                          -angles[ROLL]);
        };
        plainResult_t plain = tracePlainly(
            {local(move.start), local(move.end), {move.box.mins - centre, move.box.maxs - centre}}, map.world.brushes);
        // Back to world space, with the turns of local undone in reverse order: roll, pitch, yaw.
        plain.normal = turned(turned(turned(plain.normal, 0, angles[ROLL]), 1, angles[PITCH]), 2, angles[YAW]);

        const traceResult_t trace =
            CM_TraceBoxMoved(move.start, move.end, move.box, 1, CONTENTS_SOLID, origin, angles, false);
        expectSame(trace, plain, move);
        EXPECT_THAT(trace.endPos, IsNear(move.start + trace.fraction * (move.end - move.start), 1e-3));
    }
}

TEST_F(CollisionTrace, TriesEachBrushOnceAndAllocatesNothing)
{
    mapDescription_t map = twoRoomMap();
    map.world.brushes.resize(1);
    load(map);
    const auto sweep = [] { return traceWorld({-240, 80, 30}, {240, 80, 30}, PLAYER_BOX); };
    ASSERT_LT(sweep().fraction, 1) << "the first hit of a curved surface registers a cvar";

    // Clears what the warm-up sweep has counted.
    cm_counters = {};
    const auto queries = [&] {
        sweep();
        traceWorld({0, 0, 0}, {0, 0, 0}, PLAYER_BOX);
        CM_ContentsAtPoint({}, WORLD_HANDLE);
    };
    EXPECT_EQ(allocationsBy(queries), 0);
    traceWorld({-240, 0, 24.5f}, {240, 0, 24.5f}, PLAYER_BOX); // skims the floor through all three clusters
    // The two traces in queries and the skimming one make three. The single brush left is tried
    // once, although the skimming move passes through three clusters.
    EXPECT_EQ(cm_counters.traces, 3u);
    EXPECT_EQ(cm_counters.brushTraces, 1u);
    EXPECT_EQ(cm_counters.patchTraces, 2u);
    EXPECT_EQ(cm_counters.pointSearches, 1u);
}

// A client predicts what its server will compute, so every build must agree to the last bit. The other tests show that
// the results are right; this number only records them, and changes only with a deliberate change of the arithmetic.
TEST_F(CollisionTrace, GivesTheSameBitsInEveryBuild)
{
    randomShapes_t random{{7}};
    mapDescription_t map = randomMap(random, 50);
    map.world.patches = {heightPatch({{-400, -400, -100}, {400, 400, -100}}, 5, 5, [](int column, int row) {
        return static_cast<float>((column * 7 + row * 3) % 5 * 40);
    })};
    load(map);

    bytes_t results;
    // Three records a move go into the checksum in this order, so another draw, trace or change of
    // order here gives a different number even if the traces themselves are unchanged.
    for (int i = 0; i < 6000; i++) {
        const auto [start, end, box] = randomMove(random, i);
        const vec3f_t angles = random.pointIn(Bounds_Widened({}, 180));
        const bool capsule = i % 2 != 0;
        appendRecord(results, traceWorld(start, end, box, capsule));
        appendRecord(results, CM_TraceBoxMoved(start, end, box, 1, CONTENTS_ANY, {8, 16, 24}, angles, capsule));
        const cmHandle_t body = CM_BoundsToTempModel({{-90, -90, -100}, {90, 90, 150}}, i % 7 != 0);
        appendRecord(results, CM_TraceBox(start, end, box, body, CONTENTS_BODY, capsule));
    }
    EXPECT_EQ(MD4_FoldedChecksum(results), 1507746266);
}
