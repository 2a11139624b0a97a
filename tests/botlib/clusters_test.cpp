/*
 * Checks how areas are divided into clusters with portals between them. Most worlds are bare
 * graphs of areas and links, which are written to a file and loaded so that the library does the
 * clustering; the doorway tests compile real maps. The results are read from aasworld and from the
 * file that is written back. Number 0 is an unused entry among areas, portals and clusters alike,
 * so the counts are one higher than what is really there.
 */
#include "botlib/aas/area_properties.h"
#include "tests/botlib/route_fixture.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using NavigationClusters = routeFixture_t;

// One field of all areas in order. Area 0 is left out, so the value of area n stands at n - 1.
static std::vector<int> ofEachArea(int32_t aas_areaprops_t::*field)
{
    std::vector<int> values;
    for (int area = 1; area < aasworld.numAreas(); area++)
        values.push_back(aasworld.areaProps[area].*field);
    return values;
}

TEST_F(NavigationClusters, AreNumberedReportedAndWrittenBack)
{
    EXPECT_THAT(loadWorld(threeClusterWorld()),
                HasSubstr("     2 forced portal areas\n\r     0 possible portal areas\n"
                          "\r     0 removed portal areas\r     0\n     3 portals created\n     4 clusters created\n"
                          "cluster 1 has 3 reachability areas\ncluster 2 has 4 reachability areas\n"
                          "cluster 3 has 2 reachability areas\n     9 total reachability areas\n"
                          "   168 AAS memory/CPU usage (the lower the better)\nwriting maps/graph.aas\n"));
    const std::string written = engine.fileText("maps/graph.aas");

    EXPECT_THAT(reload("graph"), Not(HasSubstr("clusters created")));
    // A negative cluster is the number of a portal: areas 3 and 6 are portals 1 and 2. Area 9
    // belongs to no cluster.
    EXPECT_THAT(ofEachArea(&aas_areaprops_t::cluster), ElementsAre(1, 1, -1, 2, 2, -2, 3, 3, 0));
    // Within a cluster, areas that can be routed through are numbered first, portals included.
    // Area 8 is not one of them and gets 2, after area 7 with 0 and the portal with 1. A portal
    // has 0 here, as it keeps a number for each of its two sides in its own record.
    EXPECT_THAT(ofEachArea(&aas_areaprops_t::clusterAreaNum), ElementsAre(0, 1, 0, 0, 1, 0, 0, 2, 0));
    EXPECT_THAT(aasworld.portalList, ElementsAre(1, 2, 1, 2)); // the flood from area 4 goes through area 5 first
    EXPECT_THAT(aasworld.portals[1].clusterAreaNum, ElementsAre(2, 3));
    EXPECT_THAT(aasworld.portals[2].clusterAreaNum, ElementsAre(2, 1));

    bots.BotLibSetVariable("forceclustering", "1");
    EXPECT_THAT(reload("graph"), HasSubstr("clusters created"));
    // Forced clustering of a finished file has to give the same bytes, so nothing of the old
    // result may leak into the new one.
    EXPECT_EQ(engine.fileText("maps/graph.aas"), written);
}

TEST_F(NavigationClusters, KeepOnlyPortalsBetweenExactlyTwo)
{
    // Area 2 is marked as a portal in each case. It loses the mark when it borders three clusters,
    // when the link from 4 to 1 joins both sides, or when nothing leads back into it from 3. The
    // flood then passes through it and all become one cluster. In the last case nothing is linked
    // to it and it stays at 0.
    const struct {
        const char* what;
        graphLinks_t links;
        std::vector<int> clusters;
    } cases[] = {
        {"two", bothWays({{1, 2}, {2, 3}, {3, 4}}), {1, -1, 2, 2}},
        {"three", bothWays({{1, 2}, {2, 3}, {2, 4}}), {1, 1, 1, 1}},
        {"a way round", bothWays({{1, 2}, {2, 3}, {3, 4}}) + graphLinks_t{{4, 1}}, {1, 1, 1, 1}},
        {"one way through", {{1, 2}, {2, 3}, {3, 4}}, {1, 1, 1, 1}},
        {"none", {{1, 0}, {3, 4}}, {1, 0, 2, 2}},
    };
    for (const auto& [what, links, clusters] : cases) {
        loadWorld(graphWorld(4, links, {2}));
        EXPECT_EQ(ofEachArea(&aas_areaprops_t::cluster), clusters) << what;
        // A refused portal loses just its cluster flag; the view flag is for others to use and
        // stays.
        EXPECT_EQ(aasworld.areaProps[2].contents, ACONT_VIEWPORTAL | (clusters[1] < 0 ? ACONT_CLUSTERPORTAL : 0))
            << what;
    }
}

// Areas 1 and 2 lead into each of the marked areas that follow them, and each marked area is a portal between them.
static worldLumps_t doorwaysWorld(int doorways)
{
    worldLumps_t world = graphWorld(2, {});
    for (int from = 1; from <= 2; from++) {
        // The first link is the size of the list before this area's links are added, which keeps
        // them in one run.
        world.areaProps[from] = {.reachCount = doorways, .firstReach = static_cast<int32_t>(world.reach.size())};
        for (int to = 3; to < 3 + doorways; to++)
            world.reach.push_back({.areaNum = to, .travelType = TT_WALK});
    }
    for (int area = 3; area < 3 + doorways; area++) {
        world.areas.push_back({area});
        world.areaProps.push_back({.contents = ACONT_CLUSTERPORTAL});
    }
    return world;
}

// Areas that each lead only to themselves, so that each starts a cluster of its own.
static worldLumps_t loneAreasWorld(int areas)
{
    // The first area brings link 1 after the unused link 0, so from there on area n has link n.
    worldLumps_t world = graphWorld(1, {{1, 1}});
    for (int area = 2; area <= areas; area++) {
        world.areas.push_back({area});
        world.areaProps.push_back({.reachCount = 1, .firstReach = area});
        world.reach.push_back({.areaNum = area, .travelType = TT_WALK});
    }
    return world;
}

TEST_F(NavigationClusters, FailTheSetupUnwrittenWhenThereAreTooMany)
{
    const struct {
        worldLumps_t world;
        const char* limit;
    } cases[] = {
        {loneAreasWorld(65536), "AAS_MAX_CLUSTERS"},
        {doorwaysWorld(65536), "AAS_MAX_PORTALS"},
        {doorwaysWorld(32769), "AAS_MAX_PORTALINDEXSIZE"}, // each doorway takes a place in the lists of two clusters
    };
    for (const auto& [world, limit] : cases) {
        const bytes_t file = corridorFile(world);
        ASSERT_EQ(loadNavigation("graph", file), BOTERR_NONE);
        // A single frame is run, since a world whose setup fails does not become ready and waiting
        // for it would not end well.
        runFrame();
        EXPECT_THAT(botHost.prints, testing::EndsWith("Fatal: " + std::string(limit) + "\n"));
        EXPECT_FALSE(AAS_WorldLoaded()) << limit;
        // The file has to be byte for byte what was loaded, as half finished clusters must not be
        // saved.
        EXPECT_EQ(engine.fileText("maps/graph.aas"), std::string(file.begin(), file.end())) << limit;
    }

    // One doorway less fits.
    ASSERT_EQ(loadNavigation("graph", corridorFile(doorwaysWorld(32768))), BOTERR_NONE);
    runUntilReady();
    // 32768 doorways in the lists of two clusters make 65536 places, which is exactly the limit.
    // The case above, with 32769, needs 65538.
    EXPECT_EQ(aasworld.portalList.size(), 65536);
}

// Two halls, with a wall from x = 0 to 16 between them whose opening is centred on y = 0.
static mapDescription_t hallsWithDoor()
{
    // The two pieces of wall leave an opening 96 wide and 16 deep, over the full height of the
    // halls.
    mapDescription_t map{.world = {.brushes = roomBrushes({{-200, -200, 0}, {200, 200, 128}})}};
    map.world.brushes.push_back({{{0, -200, 0}, {16, -48, 128}}});
    map.world.brushes.push_back({{{0, 48, 0}, {16, 200, 128}}});
    return map;
}

TEST_F(NavigationClusters, FindDoorwaysByTheirShape)
{
    const struct {
        const char* what;
        navigationOptions_t options;
        std::vector<mapBrush_t> more;
        int candidates;
    } cases[] = {
        {"a door, but no corner, whose two open sides share an edge", {.extraCuts = {{{-100}, {}, {}}}}, {}, 1},
        {"cut lengthwise, so that each half has three open sides", {.extraCuts = {{{}, {0}, {}}}}, {}, 0},
        {"cut across, and the second half touches the first", {.extraCuts = {{{8}, {}, {}}}}, {}, 1},
        {"under a lintel, with its crouch band", {.keepsCrouchBands = true}, {{{{0, -200, 96}, {16, 200, 128}}}}, 2},
    };
    for (const auto& [what, options, more, candidates] : cases) {
        mapDescription_t map = hallsWithDoor();
        map.world.brushes.insert(map.world.brushes.end(), more.begin(), more.end());
        ASSERT_EQ(loadBareMap("halls", map, options), BOTERR_NONE);
        runUntilReady();

        int found = 0;
        for (int area = 1; area < aasworld.numAreas(); area++) {
            if (AAS_AreaHasContents(area, ACONT_ROUTEPORTAL)) {
                // The wall reaches from 0 to 16, so a portal has to lie around x = 8. This tells
                // the door from the areas made by the cut at -100.
                EXPECT_NEAR(aasworld.areas[area].center.x, 8, 12) << what;
                found++;
            }
        }
        EXPECT_EQ(found, candidates) << what;
        // A door splits the halls into two clusters, also when its standing and its crouching area
        // are both portals. Without one they are a single cluster.
        EXPECT_EQ(aasworld.numClusters() - 1, candidates ? 2 : 1) << what;
    }
}

TEST_F(NavigationClusters, AreRebuiltForNewLinks)
{
    // Loaded once for the checksum of the map, which the stale file has to carry to be accepted.
    ASSERT_EQ(loadBareMap("halls", hallsWithDoor()), BOTERR_NONE);
    navigationLumps_t stale = compileNavigation(hallsWithDoor());
    // Just the unused entry is left, so the file has links but no clusters, and those have to be
    // built on loading.
    stale.clusters.resize(1);
    ASSERT_EQ(loadNavigation("halls", serializeNavigation(stale, aasworld.mapChecksum)), BOTERR_NONE);
    runUntilReady();
    EXPECT_EQ(aasworld.numClusters(), 3);
}

TEST_F(NavigationClusters, OptimisingKeepsOnlyLadderFaces)
{
    // The floors of areas 2 and 3, which share edge 3, become ladders; area 1 lists the first of them from behind.
    worldLumps_t world = corridorWorld();
    world.faces[2].faceFlags = world.faces[3].faceFlags = FACEFL_LADDER;
    world.faceList = {1, -2, 2, 3};
    world.areas[1].faceCount = 2;
    world.areas[2].firstFace = 2;
    world.areas[3].firstFace = 3;
    world.reach[1].faceNum = 1;
    world.reach[1].edgeNum = 5;
    world.reach[2].faceNum = -3;
    world.reach[2].edgeNum = -3;
    world.reach[3] = {3, 500, -700, {}, {}, TT_JUMPPAD | TT_NOTTEAM1};
    // Written and then loaded again, so that the checks below see the optimised data as it stands
    // in the file.
    bots.BotLibSetVariable("forcewrite", "1");
    bots.BotLibSetVariable("aasoptimize", "1");
    EXPECT_THAT(loadWorld(world), HasSubstr("AAS data optimized.\n"));
    reload("graph");

    // Face 1 is no ladder and goes, so 2 and 3 become 1 and 2. The signs, which tell the side a
    // face is seen from, are kept.
    EXPECT_THAT(aasworld.faceList, ElementsAre(-1, 1, 2));
    EXPECT_THAT(AAS_AreaFaces(1), ElementsAre(-1));
    EXPECT_THAT(AAS_AreaFaces(3), ElementsAre(2));
    // The two faces have four edges each and share edge 3, which is listed once in each direction.
    // That leaves 7 edges and 6 vertexes.
    EXPECT_THAT(aasworld.edgeList, ElementsAre(1, 2, -3, -4, 3, 5, -6, -7));
    EXPECT_EQ(aasworld.faces[2].firstEdge, 4);
    EXPECT_EQ(aasworld.vertexes.size(), 6);
    EXPECT_EQ(AAS_EdgeStart(-6), (vec3f_t{240, 100, 0}));
    // Indexed by link. A link that names a dropped face or edge gets 0, and one that names a kept
    // one gets its new number with the old sign: face -3 becomes -2. A jump pad stores other
    // values in these fields, so 500 and -700 must stay, and the team flag in its type must not
    // hide that it is a jump pad.
    const std::pair<int, int> crossed[] = {{0, 0}, {0, 0}, {-2, -3}, {500, -700}, {0, 3}};
    for (int link = 1; link < aasworld.numReach(); link++)
        EXPECT_EQ(std::pair(aasworld.reach[link].faceNum, aasworld.reach[link].edgeNum), crossed[link]) << link;
}
