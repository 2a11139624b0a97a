/*
 * Checks that a navigation file is either loaded, refused without a trace of the old world, or
 * written back exactly. The tests begin with a sound corridor world and spoil it in one of two
 * ways: as records before the file is built, for faults in content, or as raw bytes afterwards,
 * for faults in the header and lump table. The result goes into the engine's files and is loaded
 * as a map; return code, printed lines and world state are then compared. Loading alone does not
 * make a world ready: a frame has to run after it.
 */
#include "botlib/aas/sampling.h"
#include "botlib/aas/world.h"
#include "botlib/variables.h"
#include "tests/botlib/corridor.h"
#include "tests/botlib/fixture.h"
#include "tools/pack/pack_writer.h"

using testing::HasSubstr;

namespace {

class NavigationFile : public botFixture_t {
protected:
    void SetUp() override { startLibrary(); }

    // Also replaces a good world, of which nothing may remain.
    void expectRefusal(const bytes_t& file, botError_t error, const std::string& message)
    {
        // The good world must be loaded and ready first, or the checks at the end would pass even
        // if a refusal left the old world in place.
        ASSERT_EQ(loadNavigation("good", corridorFile()), BOTERR_NONE);
        runUntilReady();
        botHost.takePrints();
        EXPECT_EQ(loadNavigation("bad", file), error) << message;
        EXPECT_THAT(botHost.takePrints(), testing::EndsWith("Fatal: " + message + "\n"));
        // Readiness comes with a frame, so one is run to show that a refused world does not become
        // ready later.
        runFrame();
        EXPECT_FALSE(AAS_WorldLoaded() || AAS_WorldReady() || AAS_IsArea(1)) << message;
    }
};

} // namespace

// Overwrites four bytes of an otherwise sound file, so the refusal can only come from that one
// number.
static bytes_t patched(size_t offset, int32_t value)
{
    bytes_t file = corridorFile();
    patchRecord(file, offset, value);
    return file;
}

static bytes_t cutTo(size_t length)
{
    bytes_t file = corridorFile();
    file.resize(length);
    return file;
}

TEST_F(NavigationFile, IsReadyInOneFrameWhenComplete)
{
    ASSERT_EQ(loadNavigation("Corridor", corridorFile()), BOTERR_NONE);
    EXPECT_THAT(botHost.takePrints(), HasSubstr("trying to load maps/Corridor.aas\nloaded maps/Corridor.aas\n"));
    // Counts frames: the first one after loading has to finish the job.
    EXPECT_EQ(runUntilReady(), 1);
    EXPECT_EQ(botHost.takePrints(), "AAS initialized.\n");

    // A null map name is no error and leaves the loaded world in use.
    EXPECT_EQ(bots.BotLoadMap(nullptr), BOTERR_NONE);
    EXPECT_TRUE(AAS_WorldReady());
}

TEST_F(NavigationFile, RefusesBadHeaders)
{
    // Twelve bytes come before the lump table, and each entry takes eight: the offset, then the
    // length four bytes further on.
    constexpr size_t NODE_OFFSET = 12 + 8 * AASLUMP_NODES;
    expectRefusal({}, BOTERR_AAS_FORMAT, "maps/bad.aas is not an AAS file");
    expectRefusal(patched(0, 1), BOTERR_AAS_FORMAT, "maps/bad.aas is not an AAS file");
    expectRefusal(patched(4, 3), BOTERR_AAS_VERSION, "aas file maps/bad.aas is version 3, not 5");
    // Version 5 itself is accepted, but its header bytes from 8 on are masked. Unmasking this
    // plain header spoils the checksum, hence "out of date" and not a version error.
    expectRefusal(patched(4, 5), BOTERR_AAS_VERSION, "aas file maps/bad.aas is out of date");
    expectRefusal(patched(8, 1), BOTERR_AAS_VERSION, "aas file maps/bad.aas is out of date");
    // The header is 124 bytes long, so this file lacks its last byte.
    expectRefusal(cutTo(123), BOTERR_AAS_LUMP, "can't read maps/bad.aas");
    // In turn: data one byte short, an offset before the file, an offset far past its end, and a
    // negative length.
    for (const bytes_t& file : {cutTo(corridorFile().size() - 1), patched(NODE_OFFSET, -4),
                                patched(NODE_OFFSET, INT32_MAX), patched(NODE_OFFSET + 4, -12)})
        expectRefusal(file, BOTERR_AAS_LUMP, "can't seek to aas lump");

    EXPECT_EQ(bots.BotLoadMap("none"), BOTERR_AAS_OPEN);
    EXPECT_THAT(botHost.takePrints(), HasSubstr("Fatal: can't open maps/none.aas\n"));

    // A path that was cut to fit would name this file.
    engine.putFile("maps/" + std::string(55, 'm') + ".aa", corridorFile());
    // The path has 5 + 55 + 4 = 64 characters, and cutting it to 63 would leave exactly the .aa
    // file above. With 54 letters it has 63, which still fits.
    EXPECT_EQ(bots.BotLoadMap(std::string(55, 'm').c_str()), BOTERR_AAS_OPEN);
    EXPECT_EQ(loadNavigation(std::string(54, 'm'), corridorFile()), BOTERR_NONE);
}

TEST_F(NavigationFile, RefusesEveryUnsoundNumber)
{
// Turns a change into a table row: the records to be blamed, the change's own text for the failure
// trace, and a lambda without captures, which converts to the plain function pointer. Commas in a
// change must stay inside parentheses, or the preprocessor takes them for further arguments.
#define FAULT(records, change)                                                                                         \
    {                                                                                                                  \
        records, #change, [](worldLumps_t& w) { change; }                                                              \
    }
    // The first column names the check that must object, not always the lump that was altered: a
    // missing areaProps record is blamed on areas. Many values sit on an edge. There are 18
    // planes, so index 18 is the first one beyond. INT32_MIN has no positive counterpart, so
    // flipping its sign before testing it would overflow, and INT32_MAX overflows once another
    // count is added.
    const struct {
        std::string records;
        const char* description;
        void (*spoil)(worldLumps_t&);
    } faults[] = {
        FAULT("vertexes", w.vertexes[1].y = INFINITY),
        FAULT("planes", w.planes[3].dist = NAN),
        FAULT("planes", w.planes.pop_back()),
        FAULT("edges", w.edges[10].vertex[1] = 8),
        FAULT("edges", w.edgeList[0] = -11),
        FAULT("edges", w.edgeList[0] = INT32_MIN),
        FAULT("edges", w.edgeList[0] = 0),
        FAULT("faces", w.faces[1].plane = 18),
        FAULT("faces", w.faces[3].edgeCount = 5),
        FAULT("faces", w.faces[3].firstEdge = INT32_MAX),
        FAULT("faces", w.faces[1].backArea = 4),
        FAULT("faces", w.faceList[2] = -4),
        FAULT("areas", w.areas[3].faceCount = 2),
        FAULT("areas", w.areas[3].faceCount = -1),
        FAULT("areas", w.areaProps.pop_back()),
        FAULT("outlines", w.faceList.assign(5, 1); w.areas[1].faceCount = 5),
        FAULT("outlines", w.faces.resize(14, w.faces[1])),
        FAULT("links", w.areaProps[3].reachCount = 2),
        FAULT("links", w.areaProps[1].reachCount = 2),
        FAULT("links", w.reach[1].areaNum = -1),
        FAULT("links", w.reach[1].faceNum = -4),
        FAULT("links", w.reach[1].edgeNum = 11),
        FAULT("nodes", w.nodes.resize(1)),
        FAULT("nodes", w.nodes[9].plane = -1),
        FAULT("nodes", w.nodes[9].children[0] = -4),
        FAULT("nodes", w.nodes[9].children[0] = 10),
        FAULT("nodes", w.nodes[9].children[0] = 1),
        FAULT("nodes", w.nodes[9].children[0] = 8),
        FAULT("portals", w.portals[1].areaNum = 1),
        FAULT("portals", w.portals[1].backCluster = 1),
        FAULT("portals", w.portals[0].areaNum = 9),
        FAULT("portals", w.areaProps[3].cluster = -1),
        FAULT("portals", w.areaProps[3].cluster = INT32_MIN),
        FAULT("portals", w.portalList[1] = 2),
        FAULT("clusters", w.areaProps[3].cluster = 3),
        FAULT("clusters", w.areaProps[3].clusterAreaNum = 1),
        FAULT("clusters", w.portals[1].clusterAreaNum[0] = 2),
        FAULT("clusters", w.clusters[2].areaCount = INT32_MAX),
        FAULT("clusters", w.clusters[2].reachAreaCount = 3),
        FAULT("clusters", w.clusters[2].portalCount = 2),
        FAULT("clusters", w.clusters[0].areaCount = 1),
        FAULT("clusters", w.clusters.push_back({.portalCount = 1})),
        FAULT("clusters", w.clusters.clear()),
    };
#undef FAULT
    for (const auto& [records, description, spoil] : faults) {
        SCOPED_TRACE(description);
        // A new world for each row, so that faults do not pile up and the message belongs to this
        // change alone.
        worldLumps_t world = corridorWorld();
        spoil(world);
        expectRefusal(corridorFile(world), BOTERR_AAS_LUMP, "aas file maps/bad.aas has invalid " + records);
    }
}

TEST_F(NavigationFile, TakesNoMemoryWhenItRefuses)
{
    worldLumps_t world = corridorWorld();
    world.clusters.pop_back();
    // This first load puts the file in place and is refused as well; the second, measured below,
    // then repeats it with nothing new to store.
    loadNavigation("bad", corridorFile(world));
    const int zoneBytes = Z_Usage().mainBytes;
    const int hunkSpace = Hunk_FreeSpace();
    ASSERT_EQ(bots.BotLoadMap("bad"), BOTERR_AAS_LUMP);
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);
    EXPECT_LT(hunkSpace - Hunk_FreeSpace(), 100); // the map's entities, of which there are none
}

TEST_F(NavigationFile, AcceptsWhatIsOddButLegal)
{
    worldLumps_t world = corridorWorld();
    // Face and edge numbers as wild as these are refused in the fault table, but pass on a reach
    // to area 0 of type TT_JUMPPAD. The added flag must not hide the type.
    world.reach[1] = {.areaNum = 0, .faceNum = 900, .edgeNum = -500, .travelType = TT_JUMPPAD | TT_NOTTEAM1};
    world.areaProps[0] = {.reachCount = 1, .firstReach = 5};
    world.reach.push_back({.areaNum = 1, .travelType = TT_WALK});
    world.boxes.resize(3000); // puts the other lumps beyond what a pack can seek to

    // The planes move to the end, and take a remainder with them.
    bytes_t file = corridorFile(world);
    // The length covers 18 planes of 20 bytes and 19 bytes more, too few for another plane. The
    // loader has to round down to 18 instead of refusing the lump.
    const aas_lump_t moved = {static_cast<int32_t>(file.size()), 18 * 20 + 19};
    patchRecord(file, 12 + 8 * AASLUMP_PLANES, moved);
    for (const aas_plane_t& plane : world.planes)
        appendRecord(file, plane);
    file.resize(file.size() + 19);

    engine.putFile("pak0.pk3", packWriter_t().add("maps/packed.aas", file).build());
    FS_RestartForGame(0);
    ASSERT_EQ(bots.BotLoadMap("packed"), BOTERR_NONE) << botHost.prints;
    EXPECT_THAT(botHost.prints, HasSubstr("Warning: AAS file not sequentially read\n"));
    EXPECT_EQ(aasworld.planes.size(), 18);
    // Finding the right area needs planes and nodes that were read from their proper places, the
    // moved lump included.
    EXPECT_EQ(AAS_PointAreaNum({120, 50, 50}), 2);
}

TEST_F(NavigationFile, IsWrittenBackAsVersion5)
{
    constexpr int32_t CHECKSUM = -123456789;
    // The checksum is compared as a signed number, so the text keeps its minus sign.
    bots.BotLibSetVariable("sv_mapChecksum", "-123456789");
    bots.BotLibSetVariable("forcewrite", "1");
    worldLumps_t world = corridorWorld();
    world.boxes = {{1, 2, 3}};
    world.planes[0].unused = 77;
    bytes_t expected = corridorFile(world, CHECKSUM);
    expected[4] = 5;
    // Masks the 116 header bytes after the identification and version. The key starts at 0xA5,
    // grows by one per byte and wraps to 0 at i = 91, which is why the cast is needed.
    for (size_t i = 0; i < 116; i++)
        expected[8 + i] ^= static_cast<uint8_t>(0xA5 + i);

    // Set only after the expected bytes were built: padding found in the source file must not
    // reach the written one.
    world.reach[1].pad = 0xFFFF;
    engine.putFile("maps/corridor.aas", corridorFile(world, CHECKSUM));
    // The second round loads what the first one wrote, so the masked form has to be readable and
    // has to come out unchanged.
    for (int generation = 0; generation < 2; generation++) {
        ASSERT_EQ(bots.BotLoadMap("corridor"), BOTERR_NONE);
        runFrame();
        EXPECT_THAT(botHost.takePrints(),
                    HasSubstr("writing maps/corridor.aas\nmaps/corridor.aas written succesfully\n"));
        EXPECT_EQ(toBytes(engine.fileText("maps/corridor.aas")), expected);
    }

    // One byte too little space makes the write fail, yet the world still becomes ready.
    botHost.diskSpace = std::ssize(expected) - 1;
    bots.BotLoadMap("corridor");
    runFrame();
    EXPECT_THAT(botHost.prints, HasSubstr("Error: couldn't write maps/corridor.aas\nAAS initialized.\n"));
}

TEST_F(NavigationFile, TurnsOneShotSwitchesOff)
{
    const char* const switches[] = {"saveroutingcache", "showcacheupdates", "showmemoryusage", "memorydump"};
    for (const char* const name : switches)
        bots.BotLibSetVariable(name, "1");
    runFrame();
    // Without bot_developer the frame prints nothing. saveroutingcache is cleared all the same,
    // while showcacheupdates stays on.
    EXPECT_EQ(botHost.takePrints(), "");
    EXPECT_STREQ(BotVar_Text("saveroutingcache"), "0");
    EXPECT_STREQ(BotVar_Text("showcacheupdates"), "1");

    bots.BotLibSetVariable("bot_developer", "1");
    startLibrary();
    runFrame();
    for (const char* const name : switches)
        EXPECT_STREQ(BotVar_Text(name), "0") << name;
}
