// The real client, in this process, against the finished dedicated server. The in-memory network between them drops,
// repeats and reorders datagrams.
#include "tests/client/client_rig.h"
#include "tests/server/game_data.h"
#include "tests/server/modules/probe.h"
#include "tests/system/probe_server.h"

#include <gmock/gmock.h>

#include <map>
#include <regex>
#include <thread>

// As the probe game prints what it shows a player at a frame.
static std::string shownLine(const clSnap_t& snapshot)
{
    uint32_t entities = 0;
    for (int index = 0; index < snapshot.entityCount; index++)
        entities = probeDigest(entities, cl.entityRing[snapshot.firstEntity + index]);
    return std::to_string(snapshot.serverTime) + " " + std::to_string(snapshot.playerState.clientNum) + " " +
           std::to_string(entities) + " " + std::to_string(probeDigest(0, snapshot.playerState));
}

TEST(RealPeers, FetchAPackPlayPureAndLoseNoCommand)
{
    testEngine_t engine;
    clientRig_t client(engine,
                       "+set cl_allowDownload 1 +set rate 90000 +set cl_shownet 2 +set showpackets 1 +set cg_trace " +
                           std::to_string(TRACE_SERVER_COMMANDS));

    // The server's map is in a pack that the client lacks.
    const probeRoot_t root;
    const bytes_t maps = packWriter_t().add("maps/probe.bsp", writeMap(probeMap())).add("new.txt", "x").build();
    root.putFile("basevk/pak0.pk3", loadFile(engine.root() / "basevk/pak0.pk3"));
    root.putFile("basevk/zone.pk3", maps);
    program_t program(root, root.arguments({{"sv_allowDownload", "1"},
                                            {"sv_noReferencedPaks", "0"},
                                            {"sv_floodProtect", "0"},
                                            {"probe_filler", "15"},
                                            {"probe_shown", "1"},
                                            {"probe_trace", "1"}}));
    ASSERT_TRUE(program.logs("game: Init")) << program.log() << program.errors();

    testPeer_t relay("10.0.0.2:27960");
    loopbackSocket_t socket;
    std::string printed;
    std::map<int32_t, std::string> shown; // by server time, from the snapshots that the client took
    const auto playUntil = [&](const std::function<bool()>& condition) {
        constexpr int FRAME_MSEC = 20;
        const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        while (!condition() && cls.state != CONN_DISCONNECTED && std::chrono::steady_clock::now() < deadline) {
            while (const auto packet = relay.receive())
                socket.send(*packet, root.port);
            std::this_thread::sleep_for(std::chrono::milliseconds(FRAME_MSEC));
            while (const auto packet = socket.receive(0))
                relay.send(*packet);
            printed += client.frames(1, FRAME_MSEC);
            if (cls.state == CONN_ACTIVE && !(cl.snap.flags & SNAPSHOT_NOT_ACTIVE))
                shown[cl.snap.serverTime] = shownLine(cl.snap);
        }
        return condition();
    };

    scriptedNetwork.loss = scriptedNetwork.duplication = scriptedNetwork.reordering = 0.05f;
    client.run("connect 10.0.0.2");
    ASSERT_TRUE(playUntil([] { return cls.state == CONN_ACTIVE; })) << printed << program.log();
    EXPECT_TRUE(connectedToPure);
    EXPECT_EQ(loadFile(engine.root() / "basevk/zone.pk3"), maps);
    EXPECT_THAT(cl.levelState.text(PROBE_FIRST_FILLER_STRING + 14), testing::StartsWith("10141015"));

    // A gamestate came in pieces: the message that held it ended in a fragment that did not begin it.
    const std::regex lastFragment(R"(recv +\d+ : s=\d+ fragment=[1-9]\d*,\d+\n-+\n)"
                                  R"(( *\d+:svc_serverCommand\n)* *\d+:svc_gamestate\n)");
    EXPECT_TRUE(std::regex_search(printed, lastFragment)) << printed;

    scriptedNetwork.loss = scriptedNetwork.duplication = scriptedNetwork.reordering = 0.2f;

    // A config string set during play, in pieces.
    std::string longText;
    for (int number = 1000; longText.size() < 2500; number++)
        longText += std::to_string(number);
    engine.run("cmd probe_long 2500");
    ASSERT_TRUE(playUntil([&] { return cl.levelState.text(PROBE_LONG_STRING) == longText; })) << printed;
    EXPECT_THAT(linesAfter("cgame: cs ", printed),
                testing::Contains(std::to_string(PROBE_LONG_STRING) + " " + longText));

    std::vector<std::string> chat;
    for (int line = 0; line < 20; line++) {
        engine.run("cmd say " + std::to_string(line) + "%");
        chat.push_back(std::to_string(line) + ".");
        ASSERT_TRUE(playUntil([sent = cls.framesRun] { return cls.framesRun > sent + 2; })) << printed;
    }
    ASSERT_TRUE(playUntil([&] { return linesAfter("cgame: chat 0 ", printed).size() >= chat.size(); })) << printed;
    EXPECT_EQ(linesAfter("cgame: chat 0 ", printed), chat);

    // Moves are keyed by the last command, which held a '%'. Garbled ones would have moved the player.
    const int32_t now = cl.serverTime;
    ASSERT_TRUE(playUntil([&] { return cl.snap.playerState.commandTime > now; })) << printed;
    EXPECT_LE(cl.snap.playerState.commandTime, cl.serverTime);
    EXPECT_EQ(cl.snap.playerState.origin, PROBE_SPAWN_POINT);

    // Each snapshot held what the game had at that frame.
    ASSERT_GT(shown.size(), 10u);
    ASSERT_TRUE(program.logs("game: Shown " + std::to_string(shown.rbegin()->first) + " ")) << program.log();
    std::map<int32_t, std::string> frames;
    for (const std::string& line : linesAfter("game: Shown ", program.log()))
        frames[std::stoi(line)] = line;
    for (const auto& [time, line] : shown)
        EXPECT_EQ(frames[time], line);
}

TEST(RealPeers, AGamestateLostAfterADownloadIsSentAgain)
{
    testEngine_t engine;
    clientRig_t client(engine, "+set cl_allowDownload 1 +set rate 90000");
    const probeRoot_t root;
    root.putFile("basevk/pak0.pk3", loadFile(engine.root() / "basevk/pak0.pk3"));
    root.putFile("basevk/zone.pk3", packWriter_t().add("maps/probe.bsp", writeMap(probeMap())).build());
    program_t program(root,
                      root.arguments({{"sv_allowDownload", "1"}, {"sv_noReferencedPaks", "0"}, {"probe_trace", "1"}}));
    ASSERT_TRUE(program.logs("game: Init")) << program.log() << program.errors();

    // From when the client has the pack until half a second after the server has heard so, all that the server sends
    // is lost, and with it the new gamestate.
    testPeer_t relay("10.0.0.2:27960");
    loopbackSocket_t socket;
    bool fetched = false;
    std::optional<std::chrono::steady_clock::time_point> told;
    int lost = 0;
    client.run("connect 10.0.0.2");
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (cls.state != CONN_ACTIVE && std::chrono::steady_clock::now() < deadline) {
        while (const auto packet = relay.receive())
            socket.send(*packet, root.port);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        fetched = fetched || std::string_view(conn.cmdTexts[conn.cmdQueued]) == "donedl";
        if (fetched && !told && program.log().find(": donedl\n") != std::string::npos)
            told = std::chrono::steady_clock::now();
        while (const auto packet = socket.receive(0)) {
            if (fetched && (!told || std::chrono::steady_clock::now() < *told + std::chrono::milliseconds(500)))
                lost++;
            else
                relay.send(*packet);
        }
        client.frames(1, 20);
    }
    EXPECT_GT(lost, 0);
    EXPECT_EQ(cls.state, CONN_ACTIVE) << program.log();
    const std::string log = program.log();
    EXPECT_THAT(log.substr(std::min(log.find(": donedl\n"), log.size())),
                testing::HasSubstr("dropped gamestate, resending"));
}
