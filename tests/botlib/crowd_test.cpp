/*
 * Runs whole maps from library start to shutdown with a crowd in each, and compares what the bots
 * pressed and said. One seed has to give the same trace again after another map, a different seed
 * a different trace, and the zone has to return to its first size. playMap seeds com_random once
 * the map is ready, and play then collects the trace.
 */
#include "tests/botlib/crowd.h"

#include "core/random.h"
#include "tests/botlib/mind_fixture.h"

class Crowd : public mindFixture_t {
protected:
    // From start-up to shutdown, as a server changes maps. Returns all that the bots pressed and said.
    std::string playMap(const itemMaze_t& maze, bool reloads, uint32_t seed)
    {
        setReloading(reloads);
        startLibrary();
        EXPECT_EQ(loadBareMap("maze", maze.map, maze.options), BOTERR_NONE);
        runUntilReady();
        // Seeded after loading, so that numbers drawn until then do not shift the play.
        com_random.seed = seed;
        const std::string trace = play(maze);

        const int zoneBytes = Z_Usage().mainBytes;
        // A temporary: its bots join and leave within this statement, once those of play are gone.
        crowd_t{bots, maze};
        EXPECT_EQ(Z_Usage().mainBytes, zoneBytes) << "bots that came and went left something behind";
        EXPECT_THAT(botHost.takePrints(), Not(testing::AnyOf(HasSubstr("Error"), HasSubstr("Fatal"))));

        bots.BotLibShutdown();
        Hunk_Clear();
        return trace;
    }

    std::string play(const itemMaze_t& maze)
    {
        std::string trace;
        crowd_t crowd(bots, maze);
        for (int frame = 0; frame < 60; frame++) {
            crowd.runFrame(10);
            for (const crowd_t::bot_t& bot : crowd.members)
                trace.append(reinterpret_cast<const char*>(&bot.controls), sizeof bot.controls);
        }
        for (const crowd_t::bot_t& bot : crowd.members) {
            EXPECT_GT(bot.itemsFetched, 0) << bot.client;
            char line[MAX_CHAT_CHARS] = "";
            ai.BotPickInitialChat(bot.chat, "taunt", 0, {});
            ai.BotTakePendingChat(bot.chat, std::span(line));
            trace += line;
        }
        return trace;
    }
};

TEST_F(Crowd, PlaysAlikeForOneSeedInFlatMemoryAcrossMapChanges)
{
    putCrowdWeights(engine);
    const itemMaze_t open({.seed = 1, .roomsAlong = 2, .doorPercent = 100, .raisedPercent = 0}, 24);
    const itemMaze_t walled({.seed = 2, .roomsAlong = 3, .raisedPercent = 0}, 27);
    const int zoneBytes = Z_Usage().mainBytes;
    for (const bool reloads : {false, true}) {
        SCOPED_TRACE(reloads ? "reloading" : "sharing");
        const std::string first = playMap(open, reloads, 7);
        // Another maze in the other reloading mode comes between, so that anything kept from it
        // would upset the repeat.
        playMap(walled, !reloads, 7);
        // Compared with ==, since EXPECT_EQ would print the raw bytes of both traces.
        EXPECT_TRUE(playMap(open, reloads, 7) == first);
        EXPECT_FALSE(playMap(open, reloads, 8) == first);
        EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);
    }
}
