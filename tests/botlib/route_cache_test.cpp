/*
 * Tests the cache of routes, both in memory and in its file. The tests load a world through the
 * fixture, ask for routes and read the library's own counters back through cacheStats, so that a
 * query answered from a cache can be told from one that had to fill it. Crowding the zone forces
 * caches out and shows that answers don't depend on them. corridorCacheFile builds the expected
 * file by hand; one test compares it with a saved one, and another spoils a byte at a time.
 */
#include "botlib/crc.h"
#include "tests/botlib/maze.h"
#include "tests/botlib/route_fixture.h"

constexpr int RESERVE = 1 << 20; // of the zone, which routing tries to keep free

class RouteCache : public routeFixture_t {
protected:
    // The variable is acted on in the next frame. Messages not yet taken would come back along
    // with those of the save.
    std::string save()
    {
        bots.BotLibSetVariable("saveroutingcache", "1");
        runFrame();
        return botHost.takePrints();
    }
};

TEST_F(RouteCache, AnswersSurviveSavingEvictionAndOptimising)
{
    const maze_t maze({.seed = 5, .roomsAlong = 3, .raisedPercent = 15});
    ASSERT_EQ(loadBareMap("maze", maze.map, maze.options), BOTERR_NONE);
    runUntilReady();
    ASSERT_GT(aasworld.numPortals(), 3);
    const auto answers = allAnswers();
    const int bytes = cacheStats().bytes;
    EXPECT_EQ(save(),
              "\nroute cache written to maps/maze.rcd\nwritten " + std::to_string(bytes) + " bytes of routing cache\n");

    reload("maze");
    EXPECT_EQ(allAnswers(), answers);
    // No fills, yet the same number of bytes: the answers came from the file and not from a new
    // search.
    EXPECT_EQ(cacheStats(), (cacheStats_t{0, 0, bytes}));
    {
        // Leaves at most 948576 bytes free, under the reserve, so that caches are evicted while
        // the answers are being asked for.
        const auto ballast = crowdZone(RESERVE - 100000);
        EXPECT_EQ(allAnswers(), answers);
        EXPECT_LT(cacheStats().bytes, bytes / 4);
    }

    // The file no longer fits the areas, and is passed over in silence.
    bots.BotLibSetVariable("forcewrite", "1");
    bots.BotLibSetVariable("aasoptimize", "1");
    reload("maze");
    bots.BotLibSetVariable("forcewrite", "0");
    EXPECT_THAT(reload("maze"), testing::EndsWith("---\nAAS initialized.\n"));
    EXPECT_EQ(aasworld.numFaces(), 1);
    EXPECT_EQ(cacheStats().bytes, 0);
    // With the caches filled beforehand, equal counters after the queries show that none of them
    // had to fill one again.
    AAS_CreateAllRoutingCache();
    const cacheStats_t filled = cacheStats();
    EXPECT_EQ(allAnswers(), answers);
    EXPECT_EQ(cacheStats(), filled);
}

TEST_F(RouteCache, DropsTheLeastRecentlyUsedButNeverThoseToPortals)
{
    loadWorld(threeClusterWorld());
    const auto fillsFor = [](int area, int goal) {
        const int before = cacheStats().areaFills;
        EXPECT_GT(timeOf(area, goal), 0);
        return cacheStats().areaFills - before;
    };
    // The goals 3, 2 and 1 take a fill each, and the repeated query for goal 2 takes none.
    EXPECT_EQ(fillsFor(1, 3) + fillsFor(1, 2) + fillsFor(2, 1) + fillsFor(1, 2), 3);
    {
        const auto ballast = crowdZone(RESERVE - 1);
        EXPECT_EQ(fillsFor(1, 3), 0);
    }
    EXPECT_EQ(fillsFor(1, 2), 0);
    EXPECT_EQ(fillsFor(2, 1), 1);
}

// What the query from area 1 to area 3 of the corridor leaves, at the time 0.1.
static bytes_t corridorCacheFile()
{
    const worldLumps_t world = corridorWorld();
    bytes_t file = toBytes("MERC");
    appendRecord(file, std::array<int32_t, 7>{2, 4, 3, BotCrc_Block(std::as_bytes(std::span(world.areas))),
                                              BotCrc_Block(std::as_bytes(std::span(world.clusters))), 1, 2});
    // A goal counts 1 for itself, so area 1 is 2 from the portal. The link from 2 to 3 adds 301,
    // which gives 302, and the portal record holds 1 more.
    const struct {
        int32_t kind, cluster, goal;
        uint16_t times[2];
        uint8_t firstLinks[2];
    } caches[] = {{0, 2, 3, {0, 303}}, {1, 1, 2, {2, 1}}, {1, 2, 3, {1, 302}, {0, 1}}};
    for (const auto& [kind, cluster, goal, times, firstLinks] : caches) {
        appendRecord(file, kind);
        appendRecord(file, 0.1f);
        // 70 is the length of the whole record: 4 + 4 + 12 + 12 + 4 + 24 + 4 + 4 + 2.
        appendRecord(file, std::array{70, cluster, goal});
        appendRecord(file, world.areas[goal].center);
        appendRecord(file, 1.0f);
        appendRecord(file, std::array<int32_t, 6>{TRAVFL_DEFAULT});
        appendRecord(file, times);
        appendRecord(file, int32_t{0});
        appendRecord(file, firstLinks);
    }
    return file;
}

TEST_F(RouteCache, FileHasItsLayout)
{
    loadWorld(corridorWorld());
    timeOf(1, 3);
    save();
    EXPECT_EQ(toBytes(engine.fileText("maps/graph.rcd")), corridorCacheFile());

    // The file takes 32 + 3 * 70 = 242 bytes.
    botHost.diskSpace = 100;
    EXPECT_EQ(save(), "Error: couldn't write maps/graph.rcd\n");
    std::filesystem::remove(engine.root() / "basevk/maps/graph.rcd");
    std::filesystem::create_directory(engine.root() / "basevk/maps/graph.rcd");
    EXPECT_EQ(save(), "Fatal: Unable to open file: maps/graph.rcd\n");
}

TEST_F(RouteCache, FileIsIgnoredWholeOnAnyFault)
{
    constexpr char DAMAGED[] = "Warning: route cache dump maps/graph.rcd is damaged\n";
    // The header is 32 bytes long, and the last record follows two others of 70.
    constexpr size_t PORTAL_RECORD = 32, LAST_RECORD = 32 + 2 * 70;
    const struct {
        const char* what;
        size_t offset;
        uint8_t byte;
        const char* message;
    } cases[] = {
        {"ident", 0, 'X', "Fatal: maps/graph.rcd is not a route cache dump\n"},
        {"version", 4, 1, "Fatal: route cache dump has wrong version 1, should be 2"},
        {"number of areas", 8, 5, ""},
        {"cluster CRC", 22, 1, ""},
        {"more records than there are", 28, 3, DAMAGED},
        {"negative count", 27, 0x80, DAMAGED},
        {"kind", PORTAL_RECORD, 1, DAMAGED},
        {"size", LAST_RECORD + 8, 73, DAMAGED},
        {"cluster out of range", LAST_RECORD + 12, 3, DAMAGED},
        {"goal in another cluster", LAST_RECORD + 16, 1, DAMAGED},
        {"goal out of range", PORTAL_RECORD + 16, 4, DAMAGED},
        {"first link", LAST_RECORD + 69, 2, DAMAGED},
    };
    const auto load = [&](const bytes_t& file, const std::string& message) {
        engine.putFile("maps/graph.rcd", file);
        EXPECT_THAT(loadWorld(corridorWorld()), testing::EndsWith("---\n" + message + "AAS initialized.\n"));
        return cacheStats().bytes;
    };
    bytes_t file = corridorCacheFile();
    EXPECT_EQ(load(file, ""), 3 * 70);
    // One missing byte spoils the last record, and the two intact ones before it are not kept
    // either.
    file.pop_back();
    EXPECT_EQ(load(file, DAMAGED), 0);
    for (const auto& [what, offset, byte, message] : cases) {
        SCOPED_TRACE(what);
        file = corridorCacheFile();
        file[offset] = byte;
        EXPECT_EQ(load(file, message), 0);
    }
}
