/*
 * Checks point, trace, box and face queries against a small corridor whose coordinates can be
 * worked out by hand. Along x, area 1 runs from 0 to 100, area 2 to 140 and area 3 to 240, where
 * only a crouched player fits. The fixture loads that world before each test; two tests then
 * replace it, one with a very deep tree and one with no world at all. Errors are read back from
 * the host's prints.
 */
#include "botlib/aas/area_links.h"
#include "botlib/aas/sampling.h"
#include "botlib/aas/world.h"
#include "tests/botlib/corridor_fixture.h"

using testing::ElementsAre;
using NavigationSampling = corridorFixture_t;

TEST_F(NavigationSampling, FindsTheAreaOfAPoint)
{
    // A point on a dividing plane belongs to the side with the lower x: 100 is in area 1, and 0 is
    // outside. Ordinals count from 0, so 0 means area 1 as well as no area.
    const struct {
        float x;
        int area, presence, ordinal;
    } cases[] = {{0, 0, PRES_NONE, 0}, {1, 1, 6, 0},   {100, 1, 6, 0},
                 {101, 2, 6, 1},       {240, 3, 4, 2}, {241, 0, PRES_NONE, 0}};
    for (const auto& [x, area, presence, ordinal] : cases) {
        const vec3f_t point = {x, 50, 50};
        EXPECT_EQ(AAS_PointAreaNum(point), area) << x;
        EXPECT_EQ(AAS_PointPresenceType(point), presence) << x;
        EXPECT_EQ(AAS_ReachAreaOrdinalOfPoint(&point), ordinal) << x;
    }
    // Without a point the answer is the number of areas, with the unused area 0 counted in.
    EXPECT_EQ(AAS_ReachAreaOrdinalOfPoint(nullptr), 4);

    aas_areasummary_t summary{};
    // The return value is the size of the summary: four integers and three vectors, 16 + 36 bytes.
    EXPECT_EQ(AAS_AreaInfo(2, &summary), 52);
    EXPECT_THAT(summary, testing::FieldsAre(0x208, AFL_GROUNDED, 6, -1, vec3f_t{100, 0, 0}, vec3f_t{140, 100, 100},
                                            vec3f_t{120, 50, 50}));
    EXPECT_EQ(AAS_AreaInfo(4, &summary) + AAS_AreaCluster(0) + AAS_AreaPresenceType(-1), 0);
    EXPECT_THAT(botHost.prints, testing::HasSubstr("Error: AAS_AreaInfo: areanum 4 out of range\n"));
}

TEST_F(NavigationSampling, TracesABoxUpToWhatItsPostureCannotEnter)
{
    // A hit lies an eighth of a unit short of the plane, and the end another eighth before that.
    const struct {
        // From 40 to 240 a standing box meets the plane at 140 after 100 units. The hit is at
        // 99.875 of 200, and the end at 139.75. A start where the posture does not fit gives
        // startSolid and fraction 0.
        vec3f_t start, end;
        int presence;
        aas_traceresult_t result;
    } cases[] = {
        {{10, 50, 50}, {200, 50, 50}, PRES_CROUCH, {false, 1, {200, 50, 50}, 0, 3, 0, 0}},
        {{40, 50, 50}, {240, 50, 50}, PRES_NORMAL, {false, 99.875f / 200, {139.75f, 50, 50}, 0, 2, 3, X_140 + 1}},
        {{120, 50, 50}, {120, 50, -50}, PRES_NORMAL, {false, 49.875f / 100, {120, 50, 0.25f}, 0, 2, 0, Z_0}},
        {{200, 50, 50}, {-200, 50, 50}, PRES_CROUCH, {false, 199.875f / 400, {0.25f, 50, 50}, 0, 1, 0, X_0}},
        {{200, 50, 50}, {10, 50, 50}, PRES_NORMAL, {true, 0, {200, 50, 50}, 0, 0, 3, 0}},
        {{50, 50, -5}, {50, 50, 50}, PRES_NORMAL, {true, 0, {50, 50, -5}, 0, 0, 0, 0}},
        {{20, 50, 0}, {20, 50, 0}, PRES_NORMAL, {false, 1, {20, 50, 0}, 0, 1, 0, 0}},
    };
    for (const auto& [start, end, presence, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(start) + " to " + testing::PrintToString(end));
        const aas_traceresult_t trace = AAS_TraceBoundingBox(start, end, presence, AAS_NO_ENTITIES);
        // The end position is left open here and compared by distance below, which allows for
        // rounding.
        EXPECT_THAT(trace, testing::FieldsAre(expected.startSolid, testing::FloatNear(expected.fraction, 1e-5f),
                                              testing::_, 0, expected.lastArea, expected.area, expected.planeNum));
        EXPECT_LT(Vec3_Distance(trace.endPos, expected.endPos), 1e-3f);
    }
}

static std::vector<int32_t> areasAlong(float from, float to, size_t room = 8)
{
    std::vector<int32_t> areas(room);
    // The call returns how many entries it filled, at most the room it was given.
    areas.resize(static_cast<size_t>(AAS_TraceAreas({from, 50, 50}, {to, 50, 50}, areas)));
    return areas;
}

TEST_F(NavigationSampling, ListsTheAreasAlongASegment)
{
    // A start outside the corridor lists the first area twice.
    EXPECT_THAT(areasAlong(-50, 300), ElementsAre(1, 1, 2, 3));
    EXPECT_THAT(areasAlong(200, 60), ElementsAre(3, 2, 1));
    // The start lies on the plane at 100 and so still counts as area 1.
    EXPECT_THAT(areasAlong(100, 200), ElementsAre(1, 2, 3));
    EXPECT_THAT(areasAlong(200, 60, 1), ElementsAre(3));
    EXPECT_THAT(areasAlong(200, 60, 0), ElementsAre());

    int32_t areas[3];
    vec3f_t points[3];
    EXPECT_EQ(allocationsBy([&] { AAS_TraceAreas({60, 10, 50}, {220, 90, 50}, areas, points); }), 0);
    // Each point is where the segment enters the area. It gains 80 in y over 160 in x, so at x =
    // 100 it has y = 10 + 40 / 2 = 30.
    EXPECT_THAT(points, ElementsAre(vec3f_t{60, 10, 50}, vec3f_t{100, 30, 50}, vec3f_t{140, 50, 50}));
}

TEST_F(NavigationSampling, GivesUpOnATreeThatIsTooDeep)
{
    // Each node cuts one unit off the far end and leaves that piece waiting.
    worldLumps_t world = corridorWorld();
    world.nodes.resize(1);
    for (int node = 1; node <= 200; node++) {
        // The index has to be taken before the pair of planes is added. Negative children are
        // areas, positive ones further nodes.
        world.nodes.push_back({static_cast<int32_t>(world.planes.size()), {-1, node < 200 ? node + 1 : -2}});
        world.planes.push_back({{1, 0, 0}, static_cast<float>(-node)});
        world.planes.push_back({{-1, 0, 0}, static_cast<float>(node)});
    }
    loadCorridor(world);

    int32_t areas[4];
    // From -125.5 the segment crosses 125 planes, which still fits; from -126.5 it crosses 126 and
    // gives up with fraction 0.
    EXPECT_EQ(AAS_TraceBoundingBox({-125.5f, 0, 0}, {}, PRES_NORMAL, AAS_NO_ENTITIES).fraction, 1);
    EXPECT_EQ(AAS_TraceBoundingBox({-126.5f, 0, 0}, {}, PRES_NORMAL, AAS_NO_ENTITIES).fraction, 0);
    EXPECT_EQ(AAS_TraceAreas({-300, 0, 0}, {}, areas), 0);
    EXPECT_EQ(AAS_AreasInBox({-300, 0, 0}, {}, areas), 0);
    EXPECT_EQ(botHost.takePrints(), "Error: AAS_TraceBoundingBox: stack overflow\n"
                                    "Error: AAS_TraceAreas: stack overflow\nError: AAS_LinkEntity: stack overflow\n");
}

TEST_F(NavigationSampling, TestsPointsAgainstFaces)
{
    // Height does not matter, only the outline of the face: 70 above the floor is still inside.
    EXPECT_TRUE(AAS_PointInsideFaceNum(2, {139, 1, 70}, 0));
    for (const vec3f_t& outside : {vec3f_t{99, 50, 0}, {141, 50, 0}, {120, -1, 0}, {120, 101, 0}})
        EXPECT_FALSE(AAS_PointInsideFaceNum(2, outside, 0.1f)) << testing::PrintToString(outside);

    EXPECT_EQ(AAS_AreaGroundFaceAt(3, {200, 50, 50}), &aasworld.faces[3]);
    EXPECT_EQ(AAS_AreaGroundFaceAt(3, {120, 50, 50}), nullptr);
    // The trace starts over area 1 but reaches the floor at x = 110, on the face of area 2.
    EXPECT_EQ(AAS_TraceEndFace(AAS_TraceBoundingBox({90, 50, 20}, {130, 50, -20}, PRES_NORMAL, -1)),
              &aasworld.faces[2]);

    // The line has no ends, so x = 9 is kept beyond 5. Two equal points give that point.
    EXPECT_EQ(AAS_ProjectPointOnLine({9, 5, 5}, {1, 2, 3}, {5, 2, 3}), (vec3f_t{9, 2, 3}));
    EXPECT_EQ(AAS_ProjectPointOnLine({9, 5, 5}, {1, 2, 3}, {1, 2, 3}), (vec3f_t{1, 2, 3}));
}

TEST_F(NavigationSampling, AnswersNothingWithoutAWorld)
{
    bots.BotLoadMap("none");
    botHost.takePrints();
    int32_t areas[2] = {7, 7};
    const vec3f_t point = {50, 50, 50};
    EXPECT_EQ(AAS_TraceAreas(point, {}, areas), 0);
    // The first entry is cleared even though the count is 0; the second stays as it was.
    EXPECT_THAT(areas, ElementsAre(0, 7));
    EXPECT_EQ(AAS_TraceBoundingBox(point, {}, PRES_NORMAL, 0).fraction, 0);
    EXPECT_EQ(AAS_PointPresenceType(point) + AAS_ReachAreaOrdinalOfPoint(&point) + AAS_AreaPresenceType(1), 0);
    EXPECT_EQ(AAS_PointAreaNum(point), 0);
    EXPECT_EQ(AAS_AreasInBox(point, point, areas), 0);
    EXPECT_EQ(botHost.takePrints(), "Error: AAS_PointAreaNum: aas not loaded\nError: AAS_LinkEntity: aas not loaded\n");
}
