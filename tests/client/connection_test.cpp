/*
 * Plays the far end of the client's connection and checks what the client sends, prints and
 * believes. Bare peers send single connectionless packets to try the handshake, the message of the
 * day and rcon, while the scripted server carries whole games with commands and snapshots. Time
 * passes in frames of 50 ms, so timeouts and repeats are checked by counting frames. Packets wait
 * at a peer until they are received, which is why some tests drain them before looking at the next
 * one.
 */
#include "client/input/input.h"
#include "core/info.h"
#include "tests/client/fixture.h"

using ClientConnection = clientTest_t;

TEST_F(ClientConnection, RepeatsEachRequestAndHeedsOnlyTheHostThatWasAsked)
{
    start("+set password sesame +set net_vkport 321");
    // One peer differs from the asked host in its port alone and one in its IP address, because
    // the client treats these two cases differently.
    testPeer_t host("10.0.0.2:27960"), otherPort("10.0.0.2:27999"), stranger("10.0.0.66:27960");
    EXPECT_EQ(engine.run("connect"), "usage: connect [server]\n");
    EXPECT_EQ(engine.run("connect nowhere"), "Bad server address\n");

    EXPECT_THAT(client->run("connect 10.0.0.2"), HasSubstr("10.0.0.2 resolved to 10.0.0.2:27960\n"));
    // The connect had a frame of its own, so these make 60 frames, or 3000 ms, with a single
    // request. The 61st frame brings the second.
    client->frames(59);
    EXPECT_EQ(host.receiveText(), "getchallenge");
    EXPECT_EQ(host.receiveText(), "");
    client->frames();
    EXPECT_EQ(host.receiveText(), "getchallenge");

    const auto answer = [&](testPeer_t& peer, const char* text) {
        peer.sendText(text);
        return client->frames();
    };
    EXPECT_EQ(answer(host, "connectResponse"), "connectResponse packet while not connecting.  Ignored.\n");
    EXPECT_EQ(answer(stranger, "challengeResponse 1"), "Unwanted challenge response received.  Ignored.\n");
    EXPECT_EQ(stranger.receiveText(), "");

    answer(otherPort, "challengeResponse -5");
    EXPECT_EQ(conn.challengeNum, -5);
    EXPECT_THAT(otherPort.receiveText(), StartsWith("connect "));
    EXPECT_EQ(answer(stranger, "connectResponse"), "connectResponse from a different address.  Ignored.\n"
                                                   "10.0.0.66:27960 should have been 10.0.0.2:27999\n");
    // Unlike a connectResponse, a print is shown and kept in lastPrint even when it comes from
    // another address.
    EXPECT_EQ(answer(stranger, "print\nServer is full.\n"), "Server is full.\n");
    EXPECT_STREQ(conn.lastPrint, "Server is full.\n");

    // Command names are matched without regard to case, and the port may differ once more: the
    // client's next packet goes to this one.
    answer(host, "CONNECTRESPONSE");
    EXPECT_EQ(cls.state, CONN_CONNECTED);
    EXPECT_TRUE(host.receive());
    EXPECT_EQ(answer(host, "connectResponse"), "Dup connect received.  Ignored.\n");

    answer(stranger, "echo \"two words\"");
    EXPECT_EQ(stranger.receiveText(), "two words");
}

TEST_F(ClientConnection, SendsItsUserinfoOnceAndThenEachChange)
{
    start("+set password sesame +set net_vkport 321 +set protocolFakeTo 67");
    scriptedServer_t& server = client->joinScriptedServer();
    ASSERT_THAT(server.connectRequest, testing::MatchesRegex("connect \".*\""));
    // Cuts off the 9 characters of the word connect, the space and the opening quote, and then the
    // closing quote, 10 in all.
    const std::string info = server.connectRequest.substr(9, server.connectRequest.size() - 10);
    for (const auto& [key, value] : {std::pair{"protocol", "67"},
                                     {"vkport", "321"},
                                     {"challenge", "4711"},
                                     {"password", "sesame"},
                                     {"name", "UnnamedPlayer"}})
        EXPECT_STREQ(Info_ValueForKey(info.c_str(), key), value);
    EXPECT_THAT(engine.run("clientinfo"), Not(HasSubstr("sesame")));

    // A bare cmd sends nothing, and cmd joins its words with single spaces. The unknown wave is
    // passed on as typed, with its leading space and quotes, but names that begin with + or - stay
    // here. The model change runs first yet arrives last, since the new userinfo is sent apart
    // from the command that caused it.
    client->run("model heron; cmd; cmd score  now; wave \"both hands\"; -zoom");
    EXPECT_EQ(client->run("+zoom"), "Unknown command \"+zoom\"\n");
    client->frames(2);
    EXPECT_THAT(server.clientCommands, ElementsAre(StartsWith("cp 77 "), "score now", " wave \"both hands\"",
                                                   HasSubstr("\\headmodel\\heron")));
}

TEST_F(ClientConnection, OnlyTheServersOwnMessagesKeepItAlive)
{
    start("+set cl_timeout 5");
    testPeer_t stranger("10.0.0.66:27960");
    scriptedServer_t& server = client->joinScriptedServer();
    server.sendsByItself = false;

    // Stamped in the frame before, so the hundredth frame is the first one past the limit.
    for (int frame = 0; frame < 104; frame++) {
        stranger.sendText("disconnect");
        // Doesn't begin with the four 255 bytes of a connectionless packet, so it is taken for a
        // game message. Its address has to rule it out.
        stranger.send(bytes_t{255, 0, 0, 0, 1, 2, 3});
        client->frames();
    }
    EXPECT_EQ(cls.state, CONN_ACTIVE);
    // Being past the limit once isn't enough. Frames 100 to 104 are five such frames and leave the
    // game running; this one, the 105th, is the sixth.
    EXPECT_EQ(client->frames(), "\nServer connection timed out.\n");
    // The server has its turn before the client in a frame, so the packets from the timeout are
    // still waiting for it.
    server.receive();
    EXPECT_EQ(server.clientCommands.back(), "disconnect");
}

TEST_F(ClientConnection, BelievesAConnectionlessDisconnectOnlyAfterSilence)
{
    start();
    scriptedServer_t& server = client->joinScriptedServer();
    // Without this the server's own messages would keep breaking the silence that the second
    // disconnect needs.
    server.sendsByItself = false;
    server.peer.sendText("disconnect");
    EXPECT_EQ(dropReason(60), "");
    server.peer.sendText("disconnect");
    EXPECT_EQ(dropReason(), "Server disconnected for unknown reason\n");
}

TEST_F(ClientConnection, AFullQueueOfCommandsEndsTheGameButNotTheProgram)
{
    start();
    client->joinScriptedServer().sendsByItself = false;
    // Types one command more than the ring has places. The silent server acknowledges none of
    // them, so no place comes free.
    for (int count = 0; count <= COMMAND_RING_SIZE; count++)
        scripted.typeLine("cmd wave");
    EXPECT_EQ(dropReason(), "Client command overflow");
}

TEST_F(ClientConnection, LosesNoCommandAndBendsNoSnapshotOnABadNetwork)
{
    start("+set cg_trace " + std::to_string(TRACE_SERVER_COMMANDS));
    scriptedServer_t& server = client->addScriptedServer();
    randomSource_t random;
    // The 40 strings add 4000 characters to the game state. The baselines cover entities 100 to
    // 139, while the loop below uses 90 to 149, so entities with and without a baseline are sent.
    for (int index = 100; index < 140; index++) {
        server.configStrings[index] = std::string(100, static_cast<char>('A' + index % 26));
        server.baselines[index] = {.entityNumber = index, .modelindex = index};
    }
    // Set before connecting, so that the handshake suffers too. A lost request is repeated only
    // after seconds, hence the limit of 3000 frames instead of the usual 400.
    scriptedNetwork.loss = scriptedNetwork.duplication = scriptedNetwork.reordering = 0.15f;
    client->run("connect 10.0.0.2");
    client->framesUntil(CONN_ACTIVE, 3000);
    EXPECT_EQ(cl.levelState.text(139), server.configStrings[139]);

    std::vector<std::string> toClient, toServer = {server.clientCommands.at(0)};
    int compared = 0;
    for (int frame = 0; frame < 400; frame++) {
        // The last command is queued in frame 297; the frames from 300 on leave time to repeat
        // what was lost. A percent sign arrives as a dot in both directions.
        if (frame < 300 && frame % 3 == 0) {
            server.command("score " + std::to_string(frame) + "%");
            toClient.push_back("score " + std::to_string(frame) + ".");
            CL_QueueReliableCommand("say " + std::to_string(frame) + "%");
            toServer.push_back("say " + std::to_string(frame) + ".");
        }
        const int number = 90 + random.next() % 60;
        if (random.next() % 3 == 0)
            server.world.entities.erase(number);
        else
            server.world.entities[number] = {.entityNumber = number, .origin = {random.nextFraction(), 1, 2}};
        server.world.player.origin.x += 1.5f;
        printed += client->frames();

        auto* const snapshot = probeCGame.make<cgSnapshot_t>();
        ASSERT_TRUE(probeCGame.call(CGSYS_Snapshot, {cl.snap.messageNum, snapshot}));
        // With losses the client may be behind the server, so the snapshot is compared with the
        // world sent in that very message, not with the present one.
        const scriptedWorld_t& sent = server.sentWorlds.at(cl.snap.messageNum);
        ASSERT_EQ(snapshot->entityCount, std::ssize(sent.entities));
        ASSERT_EQ(std::memcmp(&snapshot->playerState, &sent.player, sizeof sent.player), 0);
        // One mismatch takes off a million, while 400 frames of at most 60 entities can add no
        // more than 24000. The sum therefore passes only if all were equal and enough were
        // compared.
        for (const netEntityState_t* got = snapshot->entities; const auto& [key, entity] : sent.entities)
            compared += std::memcmp(got++, &entity, sizeof entity) == 0 ? 1 : -1000000;
    }
    EXPECT_GT(compared, 5000);
    EXPECT_GT(server.deltaCount, 200);
    EXPECT_EQ(linesAfter("cgame: ", printed), toClient);
    EXPECT_EQ(server.clientCommands, toServer);
    EXPECT_TRUE(std::ranges::all_of(server.moves, [&](const inputCmd_t& move) {
        return move.cmdTime <= cl.serverTime && move.buttonBits == 0 && move.moveForward == 0;
    }));
}

TEST_F(ClientConnection, TakesTheMessageOfTheDayOnlyWithItsOwnChallenge)
{
    start("+set cl_motd 1");
    testPeer_t service("10.0.0.9:27951"), stranger("10.0.0.66:27951");
    EXPECT_THAT(client->run("connect 10.0.0.2"), StartsWith("Resolving \nCouldn't resolve address\n"));

    client->run("cl_motdServer 10.0.0.9; connect 10.0.0.2");
    const std::string request = service.receiveText();
    ASSERT_THAT(request, StartsWith("getmotd \""));
    EXPECT_THAT(request, HasSubstr("\\renderer\\scripted"));
    const std::string challenge = Info_ValueForKey(request.substr(9, request.size() - 11).c_str(), "challenge");

    // The right answer goes first, so that either of the others would overwrite it if it were
    // taken. One has a wrong challenge from the right address, the other the right challenge from
    // a wrong address.
    service.sendText("motd \"\\challenge\\" + challenge + "\\motd\\good day\"");
    service.sendText("motd \"\\challenge\\1" + challenge + "\\motd\\guessed\"");
    stranger.sendText("motd \"\\challenge\\" + challenge + "\\motd\\forged\"");
    client->frames();
    EXPECT_STREQ(Cvar_TextOf("cl_motdString"), "good day");
}

TEST_F(ClientConnection, RconGoesToTheServerOrElseToItsAddress)
{
    start();
    testPeer_t other("10.0.0.7:27960");
    EXPECT_THAT(engine.run("rcon status"), StartsWith("You must set 'rconpassword'"));
    EXPECT_THAT(engine.run("rconPassword key; rcon status"), StartsWith("You must either be connected"));

    // The text after rcon goes out as typed, with quotes and double spaces, and a bare rcon still
    // sends the password with nothing behind it.
    engine.run("rconAddress 10.0.0.7;   rcon say \"a  b\"; rcon");
    EXPECT_EQ(other.receive(), oobPacket(std::string("rcon key say \"a  b\"") + '\0'));
    EXPECT_EQ(other.receive(), oobPacket(std::string("rcon key ") + '\0'));
    // Four header bytes, the 9 characters up to the text, 1011 letters and the terminator make
    // 1025 bytes.
    EXPECT_EQ(engine.run("rcon " + std::string(1011, 'x')), "The rcon command is too long.\n");

    scriptedServer_t& server = client->joinScriptedServer();
    // Takes the packets left from joining, so that the next one at the peer is the rcon. The
    // address set above still stands, but the connected server goes before it.
    server.receive();
    engine.run("rcon status");
    EXPECT_THAT(server.peer.receiveText(), StartsWith("rcon key status"));
    EXPECT_FALSE(other.receive());
}

TEST_F(ClientConnection, SmallCommandsReport)
{
    start();
    // Each word of the value is followed by a space, so the two spaces become one and another
    // stands at the end.
    EXPECT_EQ(engine.run("setenv BRAKK_TEST_WORDS; setenv BRAKK_TEST_WORDS a  b; setenv BRAKK_TEST_WORDS"),
              "BRAKK_TEST_WORDS undefined\nBRAKK_TEST_WORDS=a b \n");
    EXPECT_EQ(
        engine.run("model; cmd x; configstrings; fs_openedList"),
        "model is set to drummet\nNot connected to a server.\nNot connected to a server.\nOpened PK3 Names: pak0\n");
    client->joinScriptedServer();
    EXPECT_EQ(engine.run("configstrings"), "   0: \\mapname\\probe\n   1: \\sv_serverid\\77\\sv_cheats\\1\n");
    client->run("reconnect");
    EXPECT_EQ(cls.state, CONN_CHALLENGING);
}
