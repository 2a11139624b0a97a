/*
 * Asks the collision model about places instead of moves: what a point lies in, which leafs a box
 * touches, what a cluster sees and which areas are linked. The queries read the one loaded map, so
 * a test calls load() first and then asks, and the last test asks with none loaded. Open portals
 * are counted between calls, so the order of the opening and closing calls decides what later
 * checks see.
 */
#include "core/cvar.h"
#include "tests/collision/fixture.h"

using CollisionQuery = collisionTest_t;
using testing::ElementsAre;

static int clusterAt(const vec3f_t& point)
{
    return CM_LeafCluster(CM_LeafForPoint(point));
}

// Cubes of 16 units in a row along x, each a cluster and an area of its own.
static mapDescription_t rowOfAreas(int count)
{
    // Area n spans x from n * 16 to n * 16 + 16, so area 2 lies between 32 and 48 and neighbours
    // share a face.
    mapDescription_t map;
    for (int area = 0; area < count; area++) {
        const auto x = static_cast<float>(area * 16);
        map.clusters.push_back({{{x, 0, 0}, {x + 16, 16, 16}}, area});
    }
    return map;
}

TEST_F(CollisionQuery, FindsTheClusterAreaAndContentsOfAPoint)
{
    load(twoRoomMap());
    const struct {
        vec3f_t point;
        int cluster, area;
        int32_t contents;
    } cases[] = {
        {{-100, 0, 64}, 0, 0, 0},
        {{100, 0, 64}, 1, 1, 0},
        {{200, 0, 64}, 2, 1, 0},
        {{0, 0, 64}, 1, 1, 0},                    // on a node's plane is in front of it
        {{0, 64, 64}, -1, -1, CONTENTS_SOLID},    // the wall
        {{120, -100, 8}, -1, -1, CONTENTS_SOLID}, // under the ramp's slope
        {{72, -100, 40}, 1, 1, 0},                // over it
        {{-220, -100, 16}, 0, 0, CONTENTS_WATER},
        {{-256, -100, 16}, 0, 0, CONTENTS_WATER}, // on a side is inside
        {{112, 80, 8}, 1, 1, 0},                  // under the curved surface
        {{0, 0, 500}, -1, -1, 0},
    };
    for (const auto& [point, cluster, area, contents] : cases) {
        SCOPED_TRACE(testing::PrintToString(point));
        EXPECT_EQ(clusterAt(point), cluster);
        EXPECT_EQ(CM_LeafArea(CM_LeafForPoint(point)), area);
        EXPECT_EQ(CM_ContentsAtPoint(point, WORLD_HANDLE), contents);
    }
    EXPECT_EQ(dropText([] { CM_LeafCluster(-1); }), "CM_LeafCluster: bad number");
    EXPECT_EQ(dropText([] { CM_LeafArea(100000); }), "CM_LeafArea: bad number");
}

TEST_F(CollisionQuery, TurnsThePointIntoAMovedModel)
{
    load(twoRoomMap());
    const vec3f_t origin = {1000, 0, 0};
    const vec3f_t quarterTurn = {0, 90, 0};
    // Undoing a yaw of 90 takes the offset {0, 30, 8} to {30, 0, 8}, which misses the model, and
    // {30, 0, 8} to {0, -30, 8}, which is inside it.
    EXPECT_EQ(CM_ContentsAtPointMoved({1000, 30, 8}, 1, origin, {}), CONTENTS_SOLID);
    EXPECT_EQ(CM_ContentsAtPointMoved({1000, 30, 8}, 1, origin, quarterTurn), 0);
    EXPECT_EQ(CM_ContentsAtPointMoved({1030, 0, 8}, 1, origin, quarterTurn), CONTENTS_SOLID);

    // The box reaches 4 along x and 32 along y, so a turned offset of {30, 0, 8} would fall
    // outside it.
    const cmHandle_t box = CM_BoundsToTempModel({{-4, -32, 0}, {4, 32, 128}}, false);
    EXPECT_EQ(CM_ContentsAtPointMoved({1000, 30, 8}, box, origin, quarterTurn), CONTENTS_BODY) << "it never turns";

    const cmHandle_t capsule = CM_BoundsToTempModel(PLAYER_BOX, true);
    EXPECT_EQ(CM_ContentsAtPoint({10, 0, 0}, capsule), CONTENTS_BODY);
    EXPECT_EQ(CM_ContentsAtPoint({0, 30, 8}, capsule), 0) << "the box before it has no say";
}

TEST_F(CollisionQuery, ListsTheLeafsOfABoxAndKnowsTheLastOfAFullList)
{
    load(rowOfAreas(8));
    // Between x 20 and 70 the box touches cubes 1 to 4, and the list begins at the high end of the
    // row.
    const bounds_t box = {{20, 4, 4}, {70, 8, 8}};
    int leafs[8];
    const touchedLeaves_t all = CM_LeavesTouchedByBox(box, leafs);
    std::vector<int> clusters;
    for (int i = 0; i < all.count; i++)
        clusters.push_back(CM_LeafCluster(leafs[i]));
    EXPECT_THAT(clusters, ElementsAre(4, 3, 2, 1));

    // Room for two leafs ends the list early, but lastLeaf still names the last one reached, that
    // of cluster 1.
    const touchedLeaves_t two = CM_LeavesTouchedByBox(box, std::span(leafs, 2));
    EXPECT_EQ(two.count, 2);
    EXPECT_EQ(CM_LeafCluster(two.lastLeaf), 1);

    // The row begins at x 0, so the box is half outside. Two leafs count, and lastLeaf is the one
    // with a cluster.
    const touchedLeaves_t partlyOutside = CM_LeavesTouchedByBox({{-8, 4, 4}, {8, 8, 8}}, leafs);
    EXPECT_EQ(partlyOutside.count, 2);
    EXPECT_EQ(CM_LeafCluster(partlyOutside.lastLeaf), 0);
}

TEST_F(CollisionQuery, GivesVisibilityRows)
{
    bspFile_t file = compileMap(twoRoomMap());
    // Three clusters have rows of two bytes, and bit n of a row stands for cluster n. A cluster
    // number outside 0 to 2 gets row 0.
    file.visibility = {3, 2, {0b011, 0, 0b111, 0, 0b110, 0}};
    load(serializeMap(file));
    EXPECT_THAT(CM_ClusterVisRow(2), ElementsAre(0b110, 0));
    for (const int cluster : {0, -1, 3})
        EXPECT_THAT(CM_ClusterVisRow(cluster), ElementsAre(0b011, 0));
    EXPECT_TRUE(CM_RowHasCluster(CM_ClusterVisRow(0), 1));
    for (const int cluster : {2, -1, 16})
        EXPECT_FALSE(CM_RowHasCluster(CM_ClusterVisRow(0), cluster));

    file.visibility.reset();
    load(serializeMap(file));
    EXPECT_THAT(CM_ClusterVisRow(2), testing::ElementsAreArray(bytes_t(32, 0xFF)));
}

TEST_F(CollisionQuery, CountsPortalsOpenAndClosed)
{
    load(rowOfAreas(9));
    const auto maskOf = [](int area) {
        // The bit set beforehand shows that filling adds to a mask without clearing it, and the
        // third byte that nine areas take just two.
        bytes_t mask = {0x80, 0, 0};
        EXPECT_EQ(CM_FillAreaMask(mask, area), 2);
        return mask;
    };
    EXPECT_TRUE(CM_AreasLinked(2, 2));
    EXPECT_FALSE(CM_AreasLinked(0, 2));

    // Openings are counted for a pair in either order, so 0 and 2 need two closings. Area 8
    // reaches 0 by way of 2, and its mask is the preset 0x80 plus bits 0, 2 and 8.
    CM_AdjustAreaPortalState(0, 2, true);
    CM_AdjustAreaPortalState(2, 0, true);
    CM_AdjustAreaPortalState(8, 2, true);
    CM_AdjustAreaPortalState(-1, 3, true);
    EXPECT_THAT(maskOf(8), ElementsAre(0x85, 0x01, 0));
    CM_AdjustAreaPortalState(0, 2, false);
    EXPECT_TRUE(CM_AreasLinked(8, 0));
    CM_AdjustAreaPortalState(0, 2, false);
    EXPECT_FALSE(CM_AreasLinked(8, 0));
    EXPECT_THAT(maskOf(8), ElementsAre(0x84, 0x01, 0));

    EXPECT_EQ(dropText([] { CM_AdjustAreaPortalState(0, 2, false); }),
              "CM_AdjustAreaPortalState: negative reference count");
    EXPECT_EQ(dropText([] { CM_AdjustAreaPortalState(0, 9, true); }), "CM_ChangeAreaPortalState: bad area number");
    EXPECT_EQ(dropText([] { CM_AreasLinked(9, 0); }), "area >= cm.numAreas");
    EXPECT_FALSE(CM_AreasLinked(-1, -1));
    for (const int noArea : {-1, -2, 9})
        EXPECT_THAT(maskOf(noArea), ElementsAre(0xFF, 0xFF, 0));

    Cvar_SetForced("cm_noAreas", "1");
    // Area 100 is not in the map, yet with the cvar set the range check no longer drops.
    EXPECT_TRUE(CM_AreasLinked(0, 100));
    EXPECT_THAT(maskOf(0), ElementsAre(0xFF, 0xFF, 0));
}

TEST_F(CollisionQuery, NeverFillsMoreThanASnapshotsMask)
{
    // Bits for 300 areas would need 38 bytes, but filling ends after 32. Area 255 is the top bit
    // of byte 31, hence 0x80, and area 299 has no bit of its own.
    load(rowOfAreas(300));
    CM_AdjustAreaPortalState(255, 299, true);
    bytes_t mask(64), expected(64);
    expected[31] = 0x80;
    EXPECT_EQ(CM_FillAreaMask(mask, 299), 32);
    EXPECT_EQ(mask, expected);
    EXPECT_EQ(CM_FillAreaMask(mask, -1), 32);
    EXPECT_EQ(mask[32], 0);
}

TEST_F(CollisionQuery, AnswersWithoutAMap)
{
    int leafs[4];
    uint8_t mask[MAX_AREA_MASK_BYTES];
    for (const cmHandle_t model : {WORLD_HANDLE, CM_BoundsToTempModel(PLAYER_BOX, false), TEMP_CAPSULE_HANDLE}) {
        EXPECT_EQ(CM_TraceBox({100, 0, 0}, {}, {}, model, CONTENTS_ANY, false).fraction, 1);
        EXPECT_EQ(CM_ContentsAtPoint({}, model), 0);
    }
    // The temporary box keeps its bounds without a map, although traces and contents queries find
    // nothing in it.
    EXPECT_EQ(CM_GetModelBounds(TEMP_BOX_HANDLE), PLAYER_BOX);
    EXPECT_EQ(CM_LeafForPoint({}), 0);
    EXPECT_EQ(CM_LeavesTouchedByBox(PLAYER_BOX, leafs).count, 0);
    EXPECT_TRUE(CM_ClusterVisRow(0).empty());
    EXPECT_EQ(CM_FillAreaMask(mask, 0), 0);
    EXPECT_STREQ(CM_GetEntityString(), "");
}
