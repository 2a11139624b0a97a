// The navigation writer's worlds against the collision model of the same brushes.
#include "botlib/aas/area_properties.h"
#include "botlib/aas/measures.h"
#include "botlib/aas/sampling.h"
#include "tests/botlib/fixture.h"

#include <random>

using NavigationWriter = botFixture_t;

constexpr bounds_t ROOM = {{-256, -256, 0}, {256, 256, 256}};

// Picks a multiple of grain on each axis, counted from the lower corner. The upper bound itself is
// left out: along x in ROOM a grain of 16 gives 512 / 16 = 32 choices, from -256 to 240. The
// bounds must be at least one grain wide, since the remainder is taken by that count.
static vec3f_t randomPoint(std::mt19937& random, const bounds_t& bounds, float grain)
{
    vec3f_t point;
    for (int axis = 0; axis < 3; axis++) {
        const auto choices = static_cast<uint32_t>((bounds.maxs[axis] - bounds.mins[axis]) / grain);
        point[axis] = bounds.mins[axis] + static_cast<float>(random() % choices) * grain;
    }
    return point;
}

// Adds ten boxes, 16 to 112 units wide and 16 to 80 high. They may overlap or reach past the
// walls: a corner at 240 plus 112 ends at 352.
static mapDescription_t clutteredRoom(std::mt19937& random)
{
    mapDescription_t map{.world = {.brushes = roomBrushes(ROOM)}};
    for (int i = 0; i < 10; i++) {
        const vec3f_t corner = randomPoint(random, ROOM, 16);
        map.world.brushes.push_back({{corner, corner + randomPoint(random, {{16, 16, 16}, {128, 128, 96}}, 16)}});
    }
    return map;
}

// Both models stop a little short of what they hit, and cut corners by as much. So the navigation trace must end
// between the collision traces of a box that is larger and one that is smaller by the tolerance.
TEST_F(NavigationWriter, TracesAgreeWithTheCollisionModel)
{
    constexpr float TOLERANCE = 0.5f;
    std::mt19937 random(11);
    startLibrary();
    ASSERT_EQ(loadBareMap("room", clutteredRoom(random), {.keepsCrouchBands = true}), BOTERR_NONE) << botHost.prints;

    int clear = 0, hits = 0, inSolid = 0;
    for (int i = 0; i < 4000; i++) {
        const vec3f_t start = randomPoint(random, ROOM, 0.01f);
        const vec3f_t end = randomPoint(random, ROOM, 0.01f);
        const int posture = i % 2 ? PRES_NORMAL : PRES_CROUCH;
        const auto collide = [&](float margin) {
            const bounds_t box = Bounds_Widened(AAS_PresenceTypeBoundingBox(posture), margin);
            return CM_TraceBox(start, end, box, WORLD_HANDLE, CONTENTS_SOLID, false);
        };
        const traceResult_t larger = collide(TOLERANCE), smaller = collide(-TOLERANCE);
        // The start is so near a surface here that the tolerance decides whether it is in solid,
        // so neither answer can be demanded.
        if (larger.startSolid != smaller.startSolid)
            continue;

        SCOPED_TRACE(pointText(start) + " to " + pointText(end));
        const aas_traceresult_t trace = AAS_TraceBoundingBox(start, end, posture, AAS_NO_ENTITIES);
        ASSERT_EQ(!!trace.startSolid, !!larger.startSolid);
        (trace.startSolid ? inSolid : trace.fraction < 1 ? hits : clear)++;
        if (!trace.startSolid) {
            ASSERT_GE(trace.fraction, larger.fraction);
            ASSERT_LE(trace.fraction, smaller.fraction);
        }
    }
    // Keeps the test from passing on one kind of trace alone: each of the three outcomes must come
    // up more than 500 times.
    EXPECT_GT(std::min({clear, hits, inSolid}), 500);
}

TEST_F(NavigationWriter, AreasAreClosedBoxesWithFacesWoundInward)
{
    std::mt19937 random(12);
    startLibrary();
    ASSERT_EQ(loadBareMap("room", clutteredRoom(random)), BOTERR_NONE) << botHost.prints;
    ASSERT_GT(aasworld.numAreas(), 100);

    for (int area = 1; area < aasworld.numAreas(); area++) {
        const aas_area_t& shape = aasworld.areas[area];
        const vec3f_t size = shape.maxs - shape.mins;
        ASSERT_EQ(AAS_PointAreaNum(shape.center), area);
        // Only a box fills the whole of its bounds, so a ratio of 1 proves the shape.
        ASSERT_NEAR(AAS_AreaConvexVolume(area) / (size.x * size.y * size.z), 1, 1e-4);
        ASSERT_EQ(AAS_AreaFloorArea(area), AAS_AreaIsGrounded(area) ? size.x * size.y : 0);
        for (const int number : AAS_AreaFaces(area)) {
            const aas_face_t& face = AAS_Face(number);
            const vec3f_t middle = AAS_FaceMidpoint(number);
            const vec3f_t step = aasworld.planes[face.plane].normal * 0.25f;
            // The sign of the number tells the side: positive where this area is in front of the
            // face, negative where it is behind. The normal leads into the front area, so a
            // quarter unit along it or against it must land in the two areas that the face names.
            ASSERT_EQ(number > 0 ? face.frontArea : face.backArea, area);
            ASSERT_EQ(AAS_PointAreaNum(middle + step), face.frontArea);
            ASSERT_EQ(AAS_PointAreaNum(middle - step), face.backArea);
            ASSERT_TRUE(AAS_PointInsideFaceNum(number, middle, 0));
        }
    }
}

TEST(NavigationWriterInput, RefusesALeakAndAnAreaTooLowForTheFinders)
{
    mapDescription_t leaky{.world = {.brushes = roomBrushes(ROOM)}};
    leaky.world.brushes.pop_back();
    EXPECT_THROW(compileNavigation(leaky), std::invalid_argument);

    const mapDescription_t room{.world = {.brushes = roomBrushes(ROOM)}};
    // The third list cuts across z and the floor is at 0, so the lower area is 29 high here and
    // refused, while 30 passes. The three entries then are the unused number 0 and the two halves.
    EXPECT_THROW(compileNavigation(room, {.extraCuts = {{{}, {}, {29}}}}), std::invalid_argument);
    EXPECT_EQ(compileNavigation(room, {.extraCuts = {{{}, {}, {30}}}}).areas.size(), 3u);
}
