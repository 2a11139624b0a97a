/*
 * Starts the dedicated server as a separate program and drives it with a scripted client over
 * loopback UDP, once for each of three vm_game values. Both tests wait for a line in the server's
 * log before they open a socket, then call the client's frame until it reaches the wanted phase.
 * The first follows one connection from loading to a remote quit and checks it from both ends, by
 * the client's snapshot and by the server's trace of game calls. The second gives the server bot
 * files and checks that a bot replies to a chat line.
 */
#include "tests/botlib/sample_files.h"
#include "tests/server/test_server.h"
#include "tests/system/probe_server.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>

using enum scriptedClient_t::phase_t;

// The parameter is vm_game.
class DedicatedServer : public testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(, DedicatedServer, testing::Values(0, 1, 2));

TEST_P(DedicatedServer, ServesAClientOverUdp)
{
    // A mask with a bit for each entry point numbered below GAMEENTRY_RunFrame. If that were 3,
    // the value would be 7, bits 0 to 2. Without it, frame calls would break the exact list at the
    // end of this test.
    constexpr int ALL_BUT_FRAMES = (1 << GAMEENTRY_RunFrame) - 1;
    const probeRoot_t root;
    program_t program(root, root.arguments({{"vm_game", std::to_string(GetParam())},
                                            {"com_blindlyLoadDLLs", "1"},
                                            {"rconPassword", "word"},
                                            {"sv_floodProtect", "0"},
                                            {"probe_filler", "40"},
                                            {"probe_trace", std::to_string(ALL_BUT_FRAMES)}}));
    ASSERT_TRUE(program.logs("game: Init")) << program.log() << program.errors();

    loopbackSocket_t socket;
    scriptedClient_t client(
        {[&](byteSpan_t packet) { socket.send(packet, root.port); }, [&] { return socket.receive(0); }});
    client.packReport = [](int32_t feed) { return probePacks_t().report(feed); };
    // Holds the client at LOADING, so that what it has received can be checked before enter lets
    // it into the game.
    client.entersByItself = false;
    const auto reach = [&](scriptedClient_t::phase_t phase) {
        return eventually([&] {
            client.frame();
            return client.phase == phase;
        });
    };
    ASSERT_TRUE(reach(LOADING)) << program.log();
    EXPECT_GT(client.fragmentCount, 2);
    EXPECT_EQ(client.configStrings.size(), 42u);
    EXPECT_EQ(client.baselines.size(), 40u);

    client.enter();
    // Sends moves of 0, 1, 2 and 3. The expected trace shows Think for the last three, at times
    // 100, 150 and 200, and their sum is the 6 units added to the spawn point's x below.
    for (client.input.moveForward = 0; client.input.moveForward < 4; client.input.moveForward++)
        client.send();
    client.command("say hello");
    client.send(0);
    // This loop receives without running whole client frames, so the test's own moves stay the
    // last ones and commandTime can be compared with exactly 200.
    ASSERT_TRUE(eventually([&] {
        client.receive();
        return client.snapshot.player.commandTime == 200 && client.allCommandsAcknowledged();
    })) << program.log();
    EXPECT_EQ(client.snapshot.player.origin.x, PROBE_SPAWN_POINT.x + 6);
    EXPECT_EQ(client.snapshot.entities.size(), 40u);
    EXPECT_THAT(client.serverCommands, testing::Contains("chat 0 hello"));

    // The drop is awaited before the quit, so that Disconnect is traced while the server still
    // runs. The password is the rconPassword set on the command line.
    client.command("disconnect");
    ASSERT_TRUE(reach(DROPPED));
    socket.send(oobPacket("rcon word quit"), root.port);
    EXPECT_EQ(program.exitCode(), 0) << program.errors();

    // Compares two truths: the module's file name must be missing from the log when vm_game is 0,
    // and present when it is 1 or 2.
    EXPECT_EQ(program.log().find("vm/vlgame.vkm") == std::string::npos, GetParam() == 0);
    EXPECT_THAT(entryCalls(program.log()),
                testing::ElementsAre("Init 0 0", "Connect 0 1 0", "Begin 0", "Think 0 100 1", "Think 0 150 2",
                                     "Think 0 200 3", "Command 0 say hello", "Disconnect 0"));
}

TEST_P(DedicatedServer, ABotAnswersWhatAClientSays)
{
    const probeRoot_t root;
    // The files must be in place before the program starts, as it loads them during its startup.
    for (const auto& [name, text] : SAMPLE_BOT_FILES)
        root.putFile(std::string("basevk/botfiles/") + name, toBytes(text));
    program_t program(root, root.arguments({{"vm_game", std::to_string(GetParam())},
                                            {"com_blindlyLoadDLLs", "1"},
                                            {"sv_pure", "0"},
                                            {"probe_bots", "1"},
                                            {"probe_chatter", "1"}}));
    ASSERT_TRUE(program.logs("loaded rchat.c")) << program.log() << program.errors();

    loopbackSocket_t socket;
    scriptedClient_t client(
        {[&](byteSpan_t packet) { socket.send(packet, root.port); }, [&] { return socket.receive(0); }});
    const auto await = [&](const std::function<bool()>& condition) {
        return eventually([&] {
            client.frame();
            return condition();
        });
    };
    ASSERT_TRUE(await([&] { return client.phase == ACTIVE; })) << program.log();
    client.command("say I like rl");
    // The first frames may also bring the system information again, as the server settles sv_cheats after the spawn.
    const auto chats = [&] {
        std::vector<std::string> lines;
        std::ranges::copy_if(client.serverCommands, std::back_inserter(lines),
                             [](const std::string& line) { return line.starts_with("chat "); });
        return lines;
    };
    ASSERT_TRUE(await([&] { return chats().size() >= 2; })) << program.log();
    // The number after "chat" is the speaker: 0 is this client and 1 the bot, whose answer spells
    // out the "rl" it was sent.
    EXPECT_THAT(chats(), testing::ElementsAre("chat 0 I like rl", "chat 1 who does not like rocket launcher?"));
}
