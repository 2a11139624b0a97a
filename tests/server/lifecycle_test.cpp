// The frame, maps coming and going under connected clients, and the operator's commands.
#include "core/zone.h"
#include "filesystem/filesystem.h"
#include "tests/server/fixture.h"

// Runs whole servers through their life and checks three things: which game entries were called
// and when, what the clients were told, and what the global state in svs, svMap and the cvars
// holds afterwards. The game module prints a line for each traced entry, and entryCalls picks
// those lines out of the server's output, so the order of calls can be compared as text. Time
// moves only as the tests run frames, 50 ms each unless they say otherwise, which makes exact
// times predictable.
class Lifecycle : public serverTest_t {
protected:
    // One bit per entry number. Narrowing the trace to these two keeps other calls out of the
    // exact lists.
    void traceFrames() { probe().tracedEntries = 1 << GAMEENTRY_RunFrame | 1 << GAMEENTRY_BotFrame; }
};

TEST_F(Lifecycle, ASpawnSettlesTheGameAndFramesComeInFixedSteps)
{
    start("", "");
    EXPECT_EQ(server->run("map nowhere"), "Can't find map maps/nowhere.bsp\n");
    // Spawning alone runs game and bots four times, 100 ms apart, so the first real frame starts
    // from time 400.
    EXPECT_THAT(entryCalls(engine.run("probe_trace 2047; map Probe")),
                ElementsAre("Init 0 0", "RunFrame 0", "BotFrame 0", "RunFrame 100", "BotFrame 100", "RunFrame 200",
                            "BotFrame 200", "RunFrame 300", "BotFrame 300"));
    traceFrames();

    scriptedNetwork.sleptMsec = 0;
    // A step is 50 ms. 20 ms are too few for one, so nothing runs and the server sleeps for the
    // missing 30.
    EXPECT_THAT(entryCalls(server->frames(1, 20)), IsEmpty());
    EXPECT_EQ(scriptedNetwork.sleptMsec, 30);
    // The 20 ms were kept: 20 + 90 makes 110, which is two steps, to 450 and 500, with 10 left
    // over.
    EXPECT_THAT(entryCalls(server->frames(1, 90)), ElementsAre("BotFrame 400", "RunFrame 450", "RunFrame 500"));

    setDedicated("0");
    // When not dedicated, the bots' time includes what is left over: 500 + 10 + 25 is 535, then
    // 560. Only then is a step due, to 550, and 10 remain.
    EXPECT_THAT(entryCalls(server->frames(2, 25)), ElementsAre("BotFrame 535", "BotFrame 560", "RunFrame 550"));

    setDedicated("1");
    engine.run("sv_fps 0");
    // A rate of 0 is replaced by 10 a second: 10 + 90 fills one step of 100 ms.
    EXPECT_THAT(entryCalls(server->frames(1, 90)), ElementsAre("BotFrame 550", "RunFrame 650"));
    engine.run("sv_fps 5000");
    // 1000 / 5000 would be a step of no length, so the step is held at 1 ms and 2 ms make two.
    EXPECT_THAT(entryCalls(server->frames(1, 2)), ElementsAre("BotFrame 650", "RunFrame 651", "RunFrame 652"));
}

TEST_F(Lifecycle, PausesOnlyForALonePerson)
{
    start();
    server->join();
    // The bot does not count as a person, so the pause still takes hold.
    server->addBot();
    Cvar_SetForced("cl_paused", "1");
    const int32_t time = svs.time;
    server->frames(5);
    EXPECT_EQ(svs.time, time);
    EXPECT_EQ(Cvar_IntOf("sv_paused"), 1);

    // A second person ends the pause although cl_paused is still set.
    server->join();
    EXPECT_EQ(Cvar_IntOf("sv_paused"), 0);
}

TEST_F(Lifecycle, SilentClientsTimeOutAndDroppedOnesLinger)
{
    start("+set sv_timeout 1");
    testClient_t &quiet = server->join(), &leaving = server->join();
    server->frames();
    quiet.silent = true;
    // One second is 20 frames, yet 24 silent ones leave the client in place and the 25th drops it.
    server->frames(19 + 5);
    EXPECT_EQ(quiet.record().state, CS_ACTIVE);
    EXPECT_THAT(server->frames(), HasSubstr("broadcast: print \"player^7 timed out\\n\"\n"));
    // A timeout frees the slot at once, whereas the client that disconnects below holds its slot
    // as a zombie for two seconds.
    EXPECT_EQ(quiet.record().state, CS_FREE);

    leaving.command("disconnect");
    server->frames(40);
    EXPECT_EQ(leaving.dropCommand, "disconnect \"disconnected\"");
    EXPECT_EQ(leaving.record().state, CS_ZOMBIE);
    server->frames();
    EXPECT_EQ(leaving.record().state, CS_FREE);

    // In milliseconds this is 4294967000, which 32 bits would turn into -296, and a silent client
    // would be overdue at once.
    server->run("sv_timeout 4294967");
    server->join().silent = true;
    server->frames(30);
    EXPECT_EQ(svs.clients[0].state, CS_ACTIVE);
}

TEST_F(Lifecycle, ClientsOfEveryKindSurviveRestartsMapsAndResizes)
{
    start("+set sv_allowDownload 1 +set probe_filler 30");
    // The counts are taken with no server running, the state to which each round has to return.
    server->run("killserver");
    const int zoneBytes = Z_Usage().mainBytes, handles = FS_OpenHandleCount();

    // Slots 0 to 3 hold the active, the loading and the downloading client and the bot. A plain
    // restart begins all four again; after a change of map only the bot begins at once, as the
    // others must load first, and devmap disconnects the bot. A changed sv_maxclients turns a
    // restart into a full spawn. The 2 asked for becomes 4, because four slots are taken, and 99
    // is cut to 64.
    const struct {
        const char* command;
        lines_t calls;
        int slots;
    } cases[] = {
        {"map_restart 0",
         {"Shutdown 1", "Connect 0 0 0", "Begin 0", "Connect 1 0 0", "Begin 1", "Connect 2 0 0", "Begin 2",
          "Connect 3 0 1", "Begin 3"},
         8},
        {"map other", {"Shutdown 0", "Connect 0 0 0", "Connect 1 0 0", "Connect 2 0 0", "Connect 3 0 1", "Begin 3"}, 8},
        {"sv_maxclients 2; map_restart 0",
         {"Shutdown 0", "Connect 0 0 0", "Connect 1 0 0", "Connect 2 0 0", "Connect 3 0 1", "Begin 3"},
         4},
        {"sv_maxclients 99; devmap other",
         {"Shutdown 0", "Connect 0 0 0", "Connect 1 0 0", "Connect 2 0 0", "Disconnect 3"},
         64},
    };
    for (const auto& [command, calls, slots] : cases) {
        SCOPED_TRACE(command);
        server->clients.clear();
        server->run("sv_maxclients 8; map probe");
        testClient_t &active = server->join(), &loading = server->join(LOADING), &downloading = server->join(LOADING);
        server->addBot();
        downloading.download("basevk/extra.pk3");
        downloading.entersByItself = true;
        server->framesUntil([&] { return !downloading.downloaded.empty(); });

        // The loading client has one gamestate on its way and another waiting.
        loading.command("donedl");
        loading.command("donedl");
        const int toggle = active.snapshot.flags & SNAPSHOT_SPAWN_TOGGLE;
        lines_t made = entryCalls(server->run(command));
        // Init comes second in every case, and its time argument is not the same in each.
        made.erase(made.begin() + 1); // Init
        EXPECT_EQ(made, calls);
        EXPECT_EQ(SV_SlotCount(), slots);
        EXPECT_EQ(Cvar_IntOf("sv_maxclients"), slots);

        loading.entersByItself = true;
        server->frames(100);
        for (const testClient_t& client : server->clients) {
            EXPECT_EQ(client.phase, ACTIVE);
            EXPECT_EQ(client.serverId, svMap.serverId);
            // The newest move has not been answered yet, so the snapshot shows the one before it.
            EXPECT_EQ(client.snapshot.player.commandTime, client.moves.rbegin()[1].cmdTime);
        }
        EXPECT_TRUE(downloading.downloaded == probePacks_t().extra.build());
        // The flipped flag is how a client's snapshots show that the game began anew.
        EXPECT_NE(active.snapshot.flags & SNAPSHOT_SPAWN_TOGGLE, toggle);
        // Only the restart that keeps the map spares the active client a second gamestate.
        EXPECT_EQ(active.gamestateCount, calls[0] == "Shutdown 1" ? 1 : 2);

        // A reconnect cuts off a download and a waiting gamestate, and the shutdown another download.
        server->run("kick allbots");
        // The kick above matters in the case with four slots, which would otherwise be full.
        testClient_t& returning = server->join(LOADING);
        server->frames(60);
        for (testClient_t* client : {&returning, &active}) {
            client->download("basevk/extra.pk3");
            server->framesUntil([&] { return client->record().downloadHandle != 0; });
        }
        returning.command("donedl");
        returning.command("donedl");
        returning.send();
        // From here the client begins its handshake again, while the server still holds its old
        // connection with all that was waiting there.
        returning.phase = CONNECTING;
        returning.send();
        returning.silent = true;
        EXPECT_THAT(server->run("killserver"), HasSubstr(":reconnect\n"));
        EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);
        EXPECT_EQ(FS_OpenHandleCount(), handles);
    }
}

TEST_F(Lifecycle, ARestartWaitsItsDelayAndDropsThoseItCannotTake)
{
    start();
    testClient_t& client = server->join();
    // Without an argument the restart waits 5000 ms, or 100 frames. The "map_restart 0" that
    // follows is ignored and does not bring it forward.
    const int32_t due = svs.time + 5000;
    server->run("map_restart");
    EXPECT_THAT(entryCalls(server->run("map_restart 0") + server->frames(98)), IsEmpty());
    // Clients learn the due time from this config string.
    EXPECT_EQ(client.configStrings[5], std::to_string(due));
    EXPECT_THAT(entryCalls(server->frames(2)), Contains("Init " + std::to_string(due) + " 1"));
    server->frames(5);
    EXPECT_THAT(client.serverCommands, Contains("map_restart\n"));
    EXPECT_EQ(countOf(server->run("map_restart 0; map_restart 0"), "game: Init"), 1u);

    server->join();
    send(client, "userinfo \\name\\refuse");
    // These fill the second client's queue of 64 reliable commands, so the restart has no room for
    // its own and drops the client. The first client is turned down by the game because of its new
    // name. Hence nobody begins.
    for (int count = 0; count < 64; count++)
        gameCall(GTRAP_CLIENT_COMMAND_TEXT, {1, "filler"});
    printed = server->run("map_restart 0");
    EXPECT_THAT(printed, HasSubstr("SV_MapRestart_f(0): dropped client 0 - denied!\n"));
    EXPECT_THAT(printed, Not(HasSubstr("Begin")));
    EXPECT_EQ(svs.clients[1].state, CS_ZOMBIE);
}

TEST_F(Lifecycle, ComesBackOnTheSameMapBeforeACounterWraps)
{
    start();
    server->run("devmap other");
    testClient_t& client = server->join();
    // Just past the point at which the server starts over.
    svs.time = 0x70000001;
    server->frames(2);
    EXPECT_THAT(client.serverCommands, ElementsAre("print \"Restarting server due to time wrapping\"", "disconnect"));
    // The spawn's 400 ms and one frame.
    EXPECT_EQ(svs.time, 450);
    EXPECT_STREQ(Cvar_TextOf("mapname"), "other");
    EXPECT_EQ(Cvar_IntOf("sv_cheats"), 1);

    server->run("nextmap \"map probe\"");
    // The other counter that can run out, set so that it is at its end. This time nextmap names a
    // plain map command, so the map changes and cheats go off.
    svs.nextSnapshotEntities = 0x7FFFFFFE - svs.numSnapshotEntities;
    server->frames(2);
    EXPECT_STREQ(Cvar_TextOf("mapname"), "probe");
    EXPECT_EQ(Cvar_IntOf("sv_cheats"), 0);

    server->run("sv_killserver 1");
    // The sum is 0 only if the server has stopped and the request has been reset too.
    EXPECT_EQ(Cvar_IntOf("sv_running") + Cvar_IntOf("sv_killserver"), 0);
    EXPECT_EQ(server->run("status"), "Server is not running.\n");
}

// Between two frames a client can have snapshots built by failing the pack check, as often as it can come back.
TEST_F(Lifecycle, SnapshotsBuiltBetweenFramesNearTheIndexLimitEndNothing)
{
    start("+set sv_pure 1");
    testClient_t& client = server->join(PRIMED);
    // With 20 entities in every snapshot, a single one is enough to cross the limit set below.
    server->place(20, IN_WEST_ROOM, SVF_EVERYWHERE);
    svs.nextSnapshotEntities = SNAPSHOT_INDEX_LIMIT - 2;
    client.command("cp " + std::to_string(client.serverId) + " 1 2 @ 3");
    EXPECT_EQ(fatalText([&] { printed = server->frames(2); }), "");
    EXPECT_THAT(printed, HasSubstr("Unpure client detected"));
    EXPECT_THAT(printed, HasSubstr("----- Server Shutdown -----"));
    EXPECT_EQ(svMap.state, SVST_RUNNING);
    // The server has started over, so the index counts from the beginning and no fatal error was
    // raised.
    EXPECT_LT(svs.nextSnapshotEntities, MAX_ENTITIES);
}

TEST_F(Lifecycle, TheOperatorListsKicksAndSpeaks)
{
    start();
    testClient_t& client = server->addClient("10.0.0.7:123");
    client.userinfo += "\\name\\^1Red";
    server->framesUntil([&] { return client.phase == ACTIVE; });
    server->addBot();
    // A bot sends no messages, so its lastmsg grows to 40 * 50 = 2000.
    server->frames(40);
    probe().clients[0].player.PS_PERSISTANT[0] = -3;
    EXPECT_EQ(engine.run("status"), "map: probe\n"
                                    "num score ping name            lastmsg address               vkport rate\n"
                                    "--- ----- ---- --------------- ------- --------------------- ----- -----\n"
                                    "  0    -3    0 ^1Red^7                50 10.0.0.7:123           4242 90000\n"
                                    "  1     0    0 bot^7                2000 bot                       0 16384\n\n");

    // Slot 1 is taken, but "1a" must not be read as 1. Slot 8 lies outside 0 to 7, and slot 2 is
    // merely empty.
    const std::pair<std::string, std::string> refusals[] = {
        {"clientkick 1a", "Bad slot number: 1a\n"},          {"clientkick 8", "Bad client slot: 8\n"},
        {"clientkick 2", "Client 2 is not active\n"},        {"clientkick", "Usage: kicknum <client number>\n"},
        {"kick Blue", "Player Blue is not on the server\n"},
    };
    for (const auto& [command, answer] : refusals)
        EXPECT_EQ(engine.run(command), answer);

    engine.run("say hello  there");
    // However long the text, the closing newline and quote have to arrive with it.
    Cmd_RunLine(("say " + std::string(600, 'a') + " " + std::string(600, 'b')).c_str());
    server->frames(3);
    EXPECT_THAT(client.serverCommands, ElementsAre("chat \"console: hello there\n\"", testing::EndsWith("bbb\n\"")));

    EXPECT_THAT(entryCalls(server->run("kick allbots")), ElementsAre("Disconnect 1"));
    EXPECT_EQ(svs.clients[1].state, CS_FREE);
    // Finds "^1Red": neither the colour code nor the case matters.
    server->run("kick red");
    server->frames();
    EXPECT_EQ(client.dropCommand, "disconnect \"was kicked\"");
}

TEST_F(Lifecycle, PingIsTheMeanTimeToAnAcknowledgement)
{
    start();
    testClient_t &client = server->join(), &loading = server->join(LOADING);
    client.silent = true;
    // The client reads, lets three frames pass and only then acknowledges, so each round measures
    // 3 * 50 = 150 ms.
    for (int round = 0; round < 20; round++) {
        client.receive();
        server->frames(3);
        client.send();
    }
    server->frames();
    EXPECT_EQ(probe().clients[0].player.ping, 150);
    EXPECT_EQ(loading.record().ping, 999);
}
