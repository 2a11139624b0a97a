// Connectionless requests: queries, the handshake, the remote console and the heartbeats.
#include "server/server.h"
#include "tests/server/fixture.h"

// A scripted peer sends connectionless requests, and the tests check the reply, the calls made to
// the game module and the state of the slots. connect does the two-step handshake, first asking
// for a challenge and then sending it back with the user info, while connectLocally hands the
// server a loopback packet directly. Time moves only when frames are run, which lets the tests hit
// ping limits, waiting times and heartbeat intervals exactly.
class Connection : public serverTest_t {
protected:
    // In capitals the request needs no packing.
    std::string connect(testPeer_t& peer, const std::string& userinfo = "", int msecAfterChallenge = 0)
    {
        // The sizeof counts the terminator, so the 18 characters skipped are the 17 of the word
        // and the space after it.
        const std::string challenge = ask(peer, "getchallenge").substr(sizeof "challengeResponse");
        // Frames last 50 milliseconds, so 250 gives 5 of them and anything under 50 gives none.
        // The delay counts as the peer's ping.
        server->frames(msecAfterChallenge / 50);
        return ask(peer, "CONNECT \"\\protocol\\68\\vkport\\7\\challenge\\" + challenge + userinfo + "\"");
    }

    static void connectLocally()
    {
        bytes_t packet = oobPacket("CONNECT \\protocol\\68\\name\\host");
        msg_t msg;
        MSG_InitBuffer(msg, packet);
        // A new message starts out empty although its buffer is filled, so its length must be set
        // by hand.
        msg.usedBytes = msg.capacity;
        SV_PacketEvent({ADDR_LOOPBACK}, msg);
    }

    testPeer_t stranger{"10.0.2.1:6000"};
};

TEST_F(Connection, AnswersQueriesUnlessTheGameIsPrivate)
{
    start("+set sv_hostname home +set sv_privateClients 2 +set sv_maxPing 500");
    const testClient_t& client = server->join();
    probe().clients[client.slot].player.PS_PERSISTANT[0] = 12;
    server->frames(40);

    EXPECT_EQ(ask(stranger, "getinfo xyz"),
              "infoResponse\n\\maxPing\\500\\pure\\0\\gametype\\0\\sv_maxclients\\6\\clients\\1"
              "\\mapname\\probe\\hostname\\home\\protocol\\68\\challenge\\xyz");
    EXPECT_THAT(ask(stranger, "GetInfo"), Not(HasSubstr("challenge")));
    const std::string status = ask(stranger, "getstatus 5");
    EXPECT_THAT(status, StartsWith("statusResponse\n\\challenge\\5\\"));
    EXPECT_THAT(status, testing::EndsWith("\n12 0 \"player\"\n"));

    // The value is kept between 0 and the 8 slots in all. -5 acts as 0 and shows all 8, while 99
    // makes each slot private, so the player is no longer counted either.
    for (const auto& [privateSlots, shown] : {std::pair{"-5", "8\\clients\\1"}, {"99", "0\\clients\\0"}}) {
        Cvar_SetForced("sv_privateClients", privateSlots);
        EXPECT_THAT(ask(stranger, "getinfo"), HasSubstr(std::string("\\sv_maxclients\\") + shown));
    }

    // This begins with a sequence number and not with the connectionless mark. A sender that is no
    // client is told to disconnect.
    stranger.send(bytes_t{1, 0, 0, 0, 9, 9});
    server->frames();
    EXPECT_EQ(stranger.receiveText(), "disconnect");
    // Answering this would let two servers send each other disconnects without end.
    EXPECT_EQ(ask(stranger, "disconnect"), "");

    // A single-player game keeps quiet, even about challenges.
    server->run("spmap probe");
    for (const char* request : {"getinfo", "getstatus", "getchallenge"})
        EXPECT_EQ(ask(stranger, request), "") << request;
}

TEST_F(Connection, RefusesWithItsReason)
{
    start("+set sv_maxclients 2 +set sv_privateClients 1 +set sv_privatePassword open");
    EXPECT_EQ(ask(stranger, "CONNECT \\protocol\\67"), "print\nServer uses protocol version 68.\n");

    const std::string challenge = ask(stranger, "getchallenge");
    // Asking again from the same address and port gives the same challenge. The port is part of
    // the match, so the second peer cannot use it.
    EXPECT_EQ(ask(stranger, "getchallenge"), challenge);
    testPeer_t thief("10.0.2.1:6001");
    EXPECT_EQ(ask(thief, "CONNECT \\protocol\\68\\challenge\\" + challenge.substr(sizeof "challengeResponse")),
              "print\nNo or bad challenge for address.\n");

    EXPECT_EQ(connect(stranger, "\\name\\refuse"), "print\nnot wanted\n");
    // Slot 0 is private and no password was given, so the stranger is offered slot 1.
    EXPECT_THAT(entryCalls(printed), ElementsAre("Connect 1 1 0"));

    server->run("sv_minPing 200; sv_maxPing 400");
    // Sent at once, the request has a ping near 0, below the minimum of 200. 500 is above the
    // maximum of 400, and 250 lies between them.
    EXPECT_EQ(connect(stranger), "print\nServer is for high pings only\n");
    EXPECT_EQ(connect(stranger, "", 500), "print\nServer is for low pings only\n");
    EXPECT_EQ(connect(stranger, "", 250), "connectResponse");

    // Pings do not count on the local network.
    scriptedNetwork.peersAreLocal = true;
    testPeer_t second("10.0.2.2:6000");
    // The password is compared with its case. Without it only slot 1 is open, and the stranger has
    // that one; the right password opens slot 0.
    EXPECT_EQ(connect(second, "\\password\\Open"), "print\nServer is full.\n");
    EXPECT_EQ(connect(second, "\\password\\open"), "connectResponse");
    EXPECT_THAT(entryCalls(printed), ElementsAre("Connect 0 1 0"));
}

TEST_F(Connection, AReconnectGetsItsOldSlotButNotTooSoon)
{
    start();
    server->join();
    ASSERT_EQ(connect(stranger), "connectResponse");
    // A repeated connect right after the first is dropped without any reply.
    EXPECT_EQ(connect(stranger), "");

    // 60 frames make 3 seconds, enough for a reconnect to be accepted. The port changes too, but
    // the address and the vkport still identify the client.
    server->frames(60);
    stranger.address.setPort(6001);
    EXPECT_EQ(connect(stranger), "connectResponse");
    EXPECT_THAT(entryCalls(printed), ElementsAre("Connect 1 1 0"));

    server->frames(60);
    EXPECT_EQ(connect(stranger, "\\name\\refuse"), "print\nnot wanted\n");
    // By the time the module refuses, the old connection has already been given up, so the client
    // is disconnected and its slot freed.
    EXPECT_THAT(entryCalls(printed), ElementsAre("Connect 1 1 0", "Disconnect 1"));
    EXPECT_EQ(svs.clients[1].state, CS_FREE);
}

TEST_F(Connection, ClientsBehindOneAddressAreToldApartByVkport)
{
    start();
    testClient_t &first = server->addClient("10.0.3.1:1000"), &second = server->addClient("10.0.3.1:1001");
    second.vkport = 65000; // negative as a signed 16-bit number
    server->framesUntil([&] { return first.phase == ACTIVE && second.phase == ACTIVE; });

    // The vkport stays the same while the port changes. The server recognizes the client by it and
    // takes over the new port.
    second.peer.address.setPort(2000);
    EXPECT_THAT(send(second, "hello"), testing::AllOf(HasSubstr("translated port"), HasSubstr("Command 1 hello")));
    EXPECT_THAT(entryCalls(send(first, "hello")), ElementsAre("Command 0 hello"));
}

TEST_F(Connection, TheLocalPlayerNeedsNoChallengeAndPushesOutABot)
{
    start("+set sv_maxclients 2");
    server->addBot();
    server->addBot();
    EXPECT_EQ(server->addBot(), -1);
    // With each slot taken by a bot, the bot in the last slot makes room for the local player.
    EXPECT_THAT(entryCalls(printedBy(connectLocally)), ElementsAre("Disconnect 1", "Connect 1 1 0"));
    EXPECT_STREQ(Info_ValueForKey(svs.clients[1].userinfo, "ip"), "localhost");

    // The local player cannot be kicked by name and is passed over by "all", which removes only
    // the bot.
    server->run("kick host; kick all");
    EXPECT_EQ(svs.clients[0].state, CS_FREE);
    EXPECT_EQ(svs.clients[1].state, CS_CONNECTED);

    server->run("killserver; sv_maxclients 1; map probe");
    server->join();
    // A real player is not pushed out, so a full server is a fatal error here.
    EXPECT_EQ(fatalText(connectLocally), "server is full on local connect\n");
}

TEST_F(Connection, TheRemoteConsoleNeedsItsPasswordAndTakesTurns)
{
    // The clock starts below zero, so the limit on how often the console answers is also tried
    // with negative times.
    scripted.now = -100000;
    start("+set developer 1");
    const auto rcon = [&](const std::string& words) { return ask(stranger, "rcon " + words, 500); };
    // An empty password on the server accepts nobody, not even a request with an empty password.
    EXPECT_EQ(rcon("\"\" echo hi"), "print\nNo rconpassword set on the server.\n");

    server->run("rconPassword \"open echo\"");
    // Without quotes the password sent is only "open". With them the space belongs to it, and the
    // double space inside the echoed text survives as well.
    EXPECT_EQ(rcon("open echo hi"), "print\nBad rconpassword.\n");
    EXPECT_EQ(rcon("\"open echo\"  echo \"a  b\" c"), "print\na  b c \n");
    EXPECT_THAT(printed, testing::AllOf(HasSubstr("Rcon from 10.0.2.1:6000:\necho\n"), Not(HasSubstr("open"))));
    // Requests must be at least 500 milliseconds apart, so one after 499 gets no reply.
    EXPECT_EQ(ask(stranger, "rcon \"open echo\" echo soon", 499), "");

    // An error must end the capture, or the console would stay silent.
    rcon("\"open echo\" error now");
    EXPECT_THAT(printed, HasSubstr("ERROR: Testing drop error"));

    server->run("map probe");
    // The reply has to go out although the command shuts down the server that sends it.
    EXPECT_THAT(rcon("\"open echo\" killserver"), HasSubstr("----- Server Shutdown -----\n"));
}

TEST_F(Connection, APublicServerSendsHeartbeats)
{
    testPeer_t master("10.0.9.1:27950"), otherMaster("10.0.9.1:123");
    scriptedNetwork.hosts["master"] = master.address;
    start("+set sv_master1 master +set sv_master2 nowhere +set sv_master5 master:123");
    // Names are looked up only once the server is public, which it becomes with the value 2 below.
    EXPECT_EQ(scriptedNetwork.nameLookups, 0);
    setDedicated("2");
    server->frames();
    // Taking the inbox empties it, so each call counts only what has arrived since the last one.
    const auto heartbeats = [&] { return std::exchange(master.inbox, {}).arrived.size(); };
    EXPECT_EQ(otherMaster.receiveText(), "heartbeat Vorlek-1\n");
    EXPECT_EQ(heartbeats(), 1u);
    // A name that cannot be resolved is cleared, so that it is not looked up again with each
    // heartbeat.
    EXPECT_STREQ(Cvar_TextOf("sv_master2"), "");

    // 599 frames of 500 milliseconds make 299.5 seconds, just short of the 300 between heartbeats.
    // The next frame completes them.
    server->frames(599, 500);
    EXPECT_EQ(heartbeats(), 0u);
    server->frames(1, 500);
    EXPECT_EQ(heartbeats(), 1u);

    server->join();
    EXPECT_EQ(heartbeats(), 1u) << "for the first client";
    server->join();
    server->run("clientkick 1");
    EXPECT_EQ(heartbeats(), 0u);
    server->run("clientkick 0");
    EXPECT_EQ(heartbeats(), 1u) << "for the last one";
    server->run("killserver");
    // A shutdown sends its heartbeat twice, in case one packet is lost.
    EXPECT_EQ(heartbeats(), 2u);
    // Three names were set and each was looked up once. Later heartbeats use the stored addresses.
    EXPECT_EQ(scriptedNetwork.nameLookups, 3);
}
