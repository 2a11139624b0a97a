// The sample game's own module on the server, with as many clients as there are slots.
#include "tests/server/fixture.h"

class SampleGame : public serverTest_t {
protected:
    // In a game directory of its own, which comes before the probe's; the probe's map will do, without bots.
    void start()
    {
        std::filesystem::copy(VLGAME_DIRECTORY, engine.root() / "sample", std::filesystem::copy_options::recursive);
        serverTest_t::start("+set fs_game sample +set bot_enable 0 +set sv_maxclients 64");
    }
};

TEST_F(SampleGame, KeepsAFullServerThroughARestartAndAMapChange)
{
    start();
    for (int count = 0; count < MAX_CLIENTS; count++) {
        const testClient_t& client = server->addClient();
        printed += server->framesUntil([&] { return client.phase == ACTIVE; });
    }
    EXPECT_EQ(countOf(printed, "player entered the game\n"), size_t{MAX_CLIENTS});

    // A restart has everyone enter again in one frame, before anyone can acknowledge what it was sent; after a new map
    // each enters when it has loaded it.
    const auto isInTheNewWorld = [](const testClient_t& client) {
        return client.phase == ACTIVE && client.serverId == svMap.serverId;
    };
    const auto hasSettled = [&](const testClient_t& client) {
        return isInTheNewWorld(client) || client.phase == DROPPED;
    };
    for (const auto& [command, announced] : {std::pair{"map_restart 0", 0}, {"map probe", MAX_CLIENTS}}) {
        SCOPED_TRACE(command);
        printed = server->run(command);
        printed += server->framesUntil([&] { return std::ranges::all_of(server->clients, hasSettled); });
        printed += server->frames(20);
        EXPECT_EQ(std::ranges::count_if(server->clients, isInTheNewWorld), MAX_CLIENTS);
        EXPECT_EQ(countOf(printed, "Server command overflow"), 0u);
        EXPECT_EQ(countOf(printed, "player entered the game\n"), size_t(announced));
    }
}
