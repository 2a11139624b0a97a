/*
 * Calls the bot library through its function table and through its own logging, memory, variable
 * and checksum code, and checks return codes, printed text, files and zone usage. Tests that need
 * a running library bring it up with startLibrary, and give settings such as maxentities and log
 * before that call, since startup acts on them. Printed text gathers in botHost until takePrints
 * hands it over and empties it. Zone usage is read before the work and again after it, so a block
 * left behind shows as a difference.
 */
#include "botlib/crc.h"
#include "botlib/log.h"
#include "botlib/variables.h"
#include "tests/botlib/corridor.h"
#include "tests/botlib/fixture.h"

using testing::HasSubstr;
using BotLibrary = botFixture_t;

TEST_F(BotLibrary, RefusesAnotherVersion)
{
    EXPECT_EQ(BotLibExchangeTables(3, BOT_HOST_SERVICES), nullptr);
    EXPECT_EQ(botHost.takePrints(), "Error: Mismatched BOTLIB_API_VERSION: expected 2, got 3\n");
}

TEST_F(BotLibrary, WorksOnlyBetweenStartupAndShutdown)
{
    const auto expectRefusals = [&] {
        botHost.takePrints();
        EXPECT_EQ(bots.BotStartFrame(1), BOTERR_NOT_SETUP);
        EXPECT_EQ(botHost.takePrints(), "Error: BotStartFrame: bot library used before being setup\n");
        EXPECT_EQ(bots.BotLoadMap("a"), BOTERR_NOT_SETUP);
        EXPECT_EQ(bots.BotUpdateEntity(0, nullptr), BOTERR_NOT_SETUP);
        EXPECT_EQ(bots.BotLibShutdown(), BOTERR_NOT_SETUP);
    };
    expectRefusals();

    bots.BotLibSetVariable("maxEntities", "10");
    startLibrary();
    EXPECT_EQ(bots.BotUpdateEntity(10, nullptr), BOTERR_BAD_ENTITY);
    EXPECT_EQ(botHost.takePrints(), "Error: BotUpdateEntity: invalid entity number 10, [0, 9]\n");
    EXPECT_EQ(bots.BotUpdateEntity(-1, nullptr), BOTERR_BAD_ENTITY);
    // Number 9 passes the range check and only then meets the missing map, whereas 10 was refused
    // for its number although no map was loaded either: the range is checked first.
    EXPECT_EQ(bots.BotUpdateEntity(9, nullptr), BOTERR_NOT_LOADED);
    EXPECT_EQ(bots.BotLoadMap(nullptr), BOTERR_NONE);

    EXPECT_EQ(bots.BotLibShutdown(), BOTERR_NONE);
    expectRefusals();
}

TEST_F(BotLibrary, GivesTheZoneBackAfterFailedAndRepeatedStartups)
{
    const int zoneBytes = Z_Usage().mainBytes;
    bots.BotLibSetVariable("maxentities", "99999999999");
    EXPECT_NE(dropText([&] { bots.BotLibStartup(); }), "");
    EXPECT_EQ(bots.BotStartFrame(1), BOTERR_NOT_SETUP);

    // The module never shuts the library down, and the hunk is cleared and reused under it.
    bots.BotLibSetVariable("maxentities", "64");
    for (int map = 0; map < 3; map++) {
        startLibrary();
        ASSERT_EQ(loadNavigation("corridor", corridorFile()), BOTERR_NONE);
        runUntilReady();
        const bot_entityupdate_t update = {.origin = {50, 50, 50}};
        bots.BotUpdateEntity(1, &update);
        Hunk_Clear();
        // Fills 2^18 words, one MiB, of the cleared hunk with the zone mark, so that a startup
        // which still freed old hunk pointers would take them for zone blocks.
        std::ranges::fill(Hunk_Array<uint32_t>(1 << 18, HUNK_HIGH), BOTMEM_ZONE_MARK);
    }
    EXPECT_EQ(bots.BotLibShutdown(), BOTERR_NONE);
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);
}

TEST_F(BotLibrary, KeepsVariablesByCaseBlindName)
{
    // A sign, an exponent, a second point or a leading space makes the whole text count as 0:
    // 1.2.3 gives 0, not 1.2.
    const std::pair<const char*, float> numbers[] = {{"12", 12}, {"0.25", 0.25f}, {"3.", 3},    {".5", 0.5f}, {"", 0},
                                                     {"-1", 0},  {"1e3", 0},      {"1.2.3", 0}, {" 1", 0}};
    for (const auto& [text, value] : numbers) {
        bots.BotLibSetVariable("Number", text);
        EXPECT_EQ(BotVar_Value("nUMBER"), value) << text;
    }

    EXPECT_EQ(BotVar_Value("fresh"), 0);
    const botVar_t& fresh = BotVar_Declare("fresh", "7");
    bots.BotLibSetVariable("fresh", "123456");
    EXPECT_EQ(BotVar_DeclaredValue("fresh", "7"), 123456);
    EXPECT_EQ(fresh.value, 123456);

    char buffer[] = "-----";
    bots.BotLibReadVariable("fresh", {buffer, 0});
    EXPECT_STREQ(buffer, "-----");
    // A size of 4 holds three characters and the terminator, so the fifth byte keeps its dash.
    bots.BotLibReadVariable("fresh", {buffer, 4});
    EXPECT_EQ(std::string_view(buffer, 5), std::string_view("123\0-", 5));
}

TEST_F(BotLibrary, LogsToTheWorkingDirectoryOnRequest)
{
    const auto formerDirectory = std::filesystem::current_path();
    std::filesystem::current_path(engine.root());
    startLibrary();
    BotLog_Print("lost");
    EXPECT_FALSE(std::filesystem::exists("botlib.log"));

    bots.BotLibSetVariable("log", "1");
    startLibrary();
    BotLog_Open("second.log");
    EXPECT_EQ(botHost.takePrints(), "Error: log file botlib.log is already opened\n");
    BotLog_Print("a %d\n", 1);
    BotLog_PrintStamped("b");
    // The log is still open here, so both prints must have reached the file by the time they
    // returned.
    EXPECT_EQ(loadFile("botlib.log"), toBytes("a 1\n0   00:00:00:00   b\r\n"));

    bots.BotLibShutdown();
    EXPECT_THAT(botHost.prints, HasSubstr("Closed log botlib.log\n"));
    std::filesystem::current_path(formerDirectory);
}

TEST_F(BotLibrary, FreesZoneBlocksOnly)
{
    const int zoneBytes = Z_Usage().mainBytes;
    for (void* const block : {BotMem_AllocCleared(0), BotMem_Alloc(3), BotMem_HunkAlloc(3)}) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % BOTMEM_ALIGNMENT, 0u);
        BotMem_Free(block);
    }
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);
}

TEST(BotCrc, GivesThePublishedCheckValue)
{
    const auto digits = std::as_bytes(std::span(std::string_view("123456789")));
    EXPECT_EQ(BotCrc_Block(digits), 0x29B1);
    // Passing the checksum of the first four digits as the start value carries on over the other
    // five, and must equal one pass over all nine.
    EXPECT_EQ(BotCrc_Block(digits.subspan(4), BotCrc_Block(digits.first(4))), 0x29B1);
    EXPECT_EQ(BotCrc_Block({}), 0xFFFF);
}
