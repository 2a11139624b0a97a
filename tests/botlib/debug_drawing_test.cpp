/*
 * Checks the library's debug drawing by reading back the lines and polygons that the host was
 * asked to show. The tests draw in the corridor world, take the drawings, which makes room for the
 * next step, and compare colors and points in order with values worked out from the corridor's
 * tables.
 */
#include "botlib/aas/debug_lines.h"
#include "botlib/aas/debug_world.h"
#include "tests/botlib/corridor_fixture.h"

using testing::ElementsAre;
using drawing_t = botHost_t::drawing_t;
using NavigationDrawing = corridorFixture_t;

// Copies before it clears. Lasting lines outlive the clearing.
static std::vector<drawing_t> takeDrawings()
{
    std::vector<drawing_t> drawings;
    for (const auto& [handle, drawing] : botHost.drawings)
        drawings.push_back(drawing);
    AAS_ClearDebugLines();
    AAS_ClearDebugPolygons();
    return drawings;
}

static drawing_t floorBetween(float from, float to, int color)
{
    // The corners go round as in the corridor's edge list, since points are compared in order.
    return {color, {{from, 0, 0}, {from, 100, 0}, {to, 100, 0}, {to, 0, 0}}};
}

TEST_F(NavigationDrawing, StaysWithinThePoolAndTheServersRoom)
{
    for (int line = 0; line < 1025; line++)
        AAS_ShowDebugLine({}, {}, 1);
    AAS_ShowLastingLine({}, {}, 2);
    AAS_ShowDebugPolygon(3, std::vector<vec3f_t>(200));
    const std::vector<drawing_t> drawings = takeDrawings();
    // These are 1024 of the 1025 lines, the lasting line and the polygon.
    ASSERT_EQ(drawings.size(), 1026u);
    EXPECT_EQ(drawings.back().points.size(), 128u);

    // The host throws when handle 0 is shown.
    botHost.drawingLimit = 2;
    // The lasting line from above still takes one of the two places, so only the cross's first arm
    // fits.
    AAS_DrawLastingCross({}, 4, 1);
    EXPECT_THAT(takeDrawings(), ElementsAre(drawing_t{2, {{}, {}}}, drawing_t{1, {{4, 0, 0}, {-4, 0, 0}}}));
}

TEST_F(NavigationDrawing, ShowsAnAreasLinksInTurn)
{
    runFrame(2);
    // Area 2 has links 2 and 3, to areas 1 and 3. The first still shows after one runFrame(1) and
    // gives way after the next.
    AAS_CycleAreaReachLinks(2);
    EXPECT_EQ(takeDrawings().at(0), floorBetween(0, 100, 5));
    runFrame(1);
    AAS_CycleAreaReachLinks(2);
    EXPECT_EQ(takeDrawings().at(0), floorBetween(0, 100, 5));
    runFrame(1);
    AAS_CycleAreaReachLinks(2);
    const vec3f_t tip = {145, 50, 0};
    EXPECT_THAT(takeDrawings(), ElementsAre(floorBetween(140, 240, 5), drawing_t{3, {{139, 50, 0}, tip}},
                                            drawing_t{4, {{139, 44, 0}, tip}}, drawing_t{4, {{139, 56, 0}, tip}}));
}

TEST_F(NavigationDrawing, ShowsFacesAreasAndClusters)
{
    // Face 2 has edges 2, 6, -3 and -9. They are drawn as stored whatever their sign, in colors 1
    // to 4, and then the normal, 20 up from the first corner.
    AAS_DrawFaceEdges(2);
    EXPECT_THAT(takeDrawings(),
                ElementsAre(drawing_t{1, {{100, 0, 0}, {100, 100, 0}}}, drawing_t{2, {{100, 100, 0}, {140, 100, 0}}},
                            drawing_t{3, {{140, 0, 0}, {140, 100, 0}}}, drawing_t{4, {{100, 0, 0}, {140, 0, 0}}},
                            drawing_t{1, {{100, 0, 0}, {100, 0, 20}}}));
    AAS_DrawAreaEdges(4, false);
    AAS_DrawFacePolygon(-1, 1, false);
    EXPECT_EQ(botHost.takePrints(), "Error: area 4 out of range [0, 4]\nError: facenum -1 out of range\n");

    // Area 2 is a portal, so the flood stays in area 1.
    AAS_DrawClusterFlood({50, 50, 50});
    EXPECT_THAT(takeDrawings(), ElementsAre(floorBetween(0, 100, 1)));

    // Without the portal the three areas are one cluster, and the flood from area 2 follows its
    // links to 1, then 3.
    worldLumps_t undivided = corridorWorld();
    for (int area = 1; area <= 3; area++) {
        undivided.areaProps[area].contents = 0;
        undivided.areaProps[area].cluster = 1;
        undivided.areaProps[area].clusterAreaNum = area - 1;
    }
    undivided.portals.resize(1);
    undivided.portalList.clear();
    undivided.clusters = {{}, {3, 3}};
    loadCorridor(undivided);
    AAS_DrawClusterFlood({120, 50, 50});
    EXPECT_THAT(takeDrawings(),
                ElementsAre(floorBetween(100, 140, 1), floorBetween(0, 100, 1), floorBetween(140, 240, 1)));
}
