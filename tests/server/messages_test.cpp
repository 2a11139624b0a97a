// What passes between the server and a connected client: reliable commands, userinfo, moves and gamestates.
#include "core/zone.h"
#include "server/config_strings.h"
#include "tests/server/fixture.h"

// Checks what the server makes of a connected client's messages and what it sends back. One test
// writes packets bit by bit; the others use the scripted client, whose send helper queues a
// command and runs frames until it is acknowledged. Server commands are provoked by calling the
// game's traps directly. Commands are numbered in both directions and their texts enter the key of
// later messages, so several tests watch that the two ends still agree after losses, floods and
// full queues.
class Messages : public serverTest_t {};

// Bits in the order sent; spaces are for the eye.
static bytes_t packBits(std::string_view bits)
{
    // The first bit goes into the lowest place: "11011" gives 1 + 2 + 8 + 16 = 27. A number of
    // bits divisible by eight leaves a zero byte at the end.
    bytes_t bytes(1);
    for (int count = 0; const char bit : bits) {
        if (bit == ' ')
            continue;
        bytes.back() |= static_cast<uint8_t>((bit - '0') << count % 8);
        if (++count % 8 == 0)
            bytes.push_back(0);
    }
    return bytes;
}

// These owe nothing to the coding functions that the server and the scripted client share.
TEST_F(Messages, MatchPacketsWorkedOutByHand)
{
    start();
    testClient_t& client = server->join();
    // The client must add no packets of its own, and everything that the bits below encode is set
    // to a known value first.
    client.silent = true;
    client.peer.inbox = {};
    client.record().lastInputCmd = {};
    svMap.serverId = 1;
    svMap.checksumFeed = 0;
    // One frame later the time is 0x1000, as the answer says.
    svs.time = 0x1000 - 50;
    probe().tracedEntries |= 1 << GAMEENTRY_ClientThink;
    // The move adds its 34 to x, which makes the -100 in the answer.
    probe().clients[0].player = {.origin = {-134, 0, 0}};

    bytes_t request = packBits("11011 01 01 01  01 01 01 01  01 01 01 01"     // server 1, message 0, command 0
                               "10000101  11011 01 01 01  001110 00010100 01" // command 1: "hi"
                               "0011011 11011  1 11110111"                    // one move without delta, at time 50
                               "1  0 0 0  1 1010010  0 0 0 0"                 // forward 34, keyed with 50 to 16
                               "10001000");
    // The first 12 bytes stay plain; of this request's 14 only the last two are keyed. The 1 is
    // the server id set above, and message 0 adds nothing.
    for (size_t index = 12; index < request.size(); index++)
        request[index] ^= static_cast<uint8_t>(client.challenge ^ 1);
    // The header goes in front last, so that the 12 above counts from the start of the message.
    // 0x92, 0x10 is 4242 with the low byte first.
    request.insert(request.begin(), {100, 0, 0, 0, 0x92, 0x10}); // sequence 100, vkport 4242
    client.peer.send(request);
    EXPECT_THAT(entryCalls(server->frames()), ElementsAre("Command 0 hi", "Think 0 50 34"));

    bytes_t answer = packBits("11011 01 01 01"               // command 1 has run
                              "111111  01 1010010 01 01"     // a snapshot at time 0x1000
                              "01  10000101  11011 1111010"  // no delta, flags 4, only area 0 in view
                              "0001001  1 11110111 01 01 01" // two rows of the player: command time 50,
                              "1 0 00111 11110110  0"        // x -100 as 3996; no arrays
                              "11 001001  10101");           // no entities; the end
    // The counter has already moved on to the next packet.
    const auto sequence = static_cast<uint8_t>(client.record().channel.outSequence - 1);
    // The key gathers the letters of command 1 in turn, every second one shifted by a bit: h, then
    // h ^ i << 1, then i << 1 as the second h cancels the first, then 0. So it repeats every four
    // bytes.
    const uint8_t keyedByHi[] = {'h', 'h' ^ 'i' << 1, 'i' << 1, 0};
    for (size_t index = 4; index < answer.size(); index++)
        answer[index] ^= static_cast<uint8_t>(client.challenge ^ sequence ^ keyedByHi[index % 4]);
    answer.insert(answer.begin(), {sequence, 0, 0, 0});
    EXPECT_EQ(client.peer.receive(), answer);
}

TEST_F(Messages, UserinfoRulesCorrectWhatTheClientSays)
{
    start("+set developer 1");
    testClient_t& client = server->join();
    const std::string ip = "\\ip\\" + std::string(NET_AddressText(client.peer.address).view());
    // The rate is held between 1000 and 90000 and is 3000 if none is given. The interval is 1000 /
    // snaps, with snaps held between 1 and 30 and 20 by default, so 100 gives 33. A refused
    // handicap becomes 100 and moves to the front. Any ip that the client claims is removed in
    // favour of the real one.
    const struct {
        std::string sent, kept;
        int rate, interval;
    } cases[] = {
        {"\\name\\a", "\\name\\a", 3000, 50},
        {"\\rate\\500\\snaps\\0\\handicap\\50", "\\rate\\500\\snaps\\0\\handicap\\50", 1000, 1000},
        {"\\rate\\100000\\snaps\\100\\handicap\\101", "\\handicap\\100\\rate\\100000\\snaps\\100", 90000, 33},
        {"\\snaps\\10\\handicap\\00050", "\\handicap\\100\\snaps\\10", 3000, 100},
        {"\\ip\\1.1.1.1\\IP\\2.2.2.2\\x\\y\\ip\\3.3.3.3", "\\x\\y", 3000, 50},
        {"9\\runs on", "\\9\\runs on", 3000, 50},
        {"\\password\\hunter\\name\\a", "\\password\\hunter\\name\\a", 3000, 50},
    };
    for (const auto& [sent, kept, rate, interval] : cases) {
        printed = send(client, "userinfo \"" + sent + "\"");
        EXPECT_THAT(entryCalls(printed), ElementsAre("Userinfo 0"));
        EXPECT_EQ(client.record().userinfo, ip + kept);
        EXPECT_EQ(client.record().rate, rate) << sent;
        EXPECT_EQ(client.record().snapshotInterval, interval) << sent;
    }
    // The output of the last case and of dumpuser each show the password as asterisks, though the
    // record keeps it.
    printed += server->run("dumpuser a");
    EXPECT_EQ(countOf(printed, "********"), 2u);
    EXPECT_THAT(printed, Not(HasSubstr("hunter")));

    scriptedNetwork.peersAreLocal = true;
    send(client, "userinfo \\rate\\2000");
    // A local peer gets this rate whatever it asks for.
    EXPECT_EQ(client.record().rate, 99999);

    // These 1011 characters leave no room for the ip that the server adds, so the client is
    // dropped.
    EXPECT_THAT(entryCalls(send(client, "userinfo \\name\\" + std::string(1005, 'n'))), ElementsAre("Disconnect 0"));
}

TEST_F(Messages, AFloodIsIgnoredButAcknowledged)
{
    start();
    testClient_t &client = server->join(), &loading = server->join(LOADING);
    // send waits for the acknowledgement, so returning at all shows that even an ignored command
    // was acknowledged.
    const auto runsAfter = [&](int msec, const char* command) {
        server->frames(msec / 50 - 2);
        return !entryCalls(send(client, command)).empty();
    };
    // "three" comes 1200 ms after the last command that ran but only 600 after the ignored "two",
    // so an ignored command starts the wait anew. Userinfo gets through regardless.
    EXPECT_TRUE(runsAfter(100, "one"));
    EXPECT_FALSE(runsAfter(600, "two"));
    EXPECT_FALSE(runsAfter(600, "three"));
    EXPECT_TRUE(runsAfter(100, "userinfo \\rate\\90000"));
    EXPECT_TRUE(runsAfter(1000, "four"));

    // A client that is still loading is exempt, so both run.
    loading.command("one");
    EXPECT_THAT(entryCalls(send(loading, "two")), ElementsAre("Command 1 one", "Command 1 two"));
}

TEST_F(Messages, BadMessagesCostOnlyTheirSender)
{
    start();
    testClient_t& client = server->join();
    client.silent = true;
    const auto answerTo = [&](std::vector<int> bytes) {
        client.sendMessage([&](msg_t& msg) {
            for (const int byte : bytes)
                MSG_WriteU8(msg, byte);
        });
        return server->frames();
    };
    EXPECT_EQ(answerTo({clc_userMove, 0}), "cmdCount < 1\n");
    EXPECT_EQ(answerTo({clc_userMove, 33}), "cmdCount > MAX_PACKET_USERCMDS\n");
    EXPECT_EQ(answerTo({9}), "WARNING: bad command byte for client 0\n");

    // Nothing has been sent to this client yet: two of these acknowledge commands still to come,
    // the third lies more than 64 back. Byte 9 would bring the warning above, so silence shows
    // that the message was dropped unread.
    for (const int32_t impossible : {INT32_MAX, 1, -65}) {
        client.lastServerCommand = impossible;
        EXPECT_EQ(answerTo({9}), "");
        EXPECT_EQ(client.record().reliableAcknowledge, 0);
    }
    client.lastServerCommand = 0;

    // Command 4 arrives where 1 is expected, so 1 to 3 are missing.
    EXPECT_THAT(answerTo({clc_reliableCommand, 4, 0, 0, 0, 'x', 0}),
                HasSubstr("Client player lost 3 clientCommands\n"));
    client.receive();
    EXPECT_EQ(client.dropCommand, "disconnect \"Lost reliable commands\"");
}

TEST_F(Messages, SixtyFourCommandsMayBePendingAndOneMoreDropsOnce)
{
    start();
    testClient_t &first = server->join(), &second = server->join();
    const auto broadcast = [](int count) {
        return printedBy([count] {
            for (int index = 0; index < count; index++)
                gameCall(GTRAP_CLIENT_COMMAND_TEXT, {-1, "note " + std::to_string(index)});
        });
    };
    // Both clients receive this one, and its text goes into the key of what they send next.
    gameCall(GTRAP_CLIENT_COMMAND_TEXT, {-1, "the key"});
    server->frames(2);

    // The clients' next messages are keyed with the command before these.
    broadcast(64);
    first.input.moveForward = 7;
    EXPECT_THAT(entryCalls(send(first, "still understood")), ElementsAre("Command 0 still understood"));
    EXPECT_EQ(first.serverCommands.size(), 65u);
    // Two moves of 7 arrived, so messages keyed with the oldest text were still decoded with the
    // queue full.
    EXPECT_EQ(probe().clients[0].player.origin.x, PROBE_SPAWN_POINT.x + 14);

    // The announcement of the first drop overflows the second client as well.
    printed = broadcast(65);
    // The second client's drop happens inside that of the first and therefore finishes earlier.
    // Each is dropped once.
    EXPECT_THAT(entryCalls(printed), ElementsAre("Disconnect 1", "Disconnect 0"));
    EXPECT_EQ(countOf(printed, "===== pending server commands =====\n"), 2u);
    // The key was command 1 and the first notes 2 to 65, so these run from 66 to 130.
    EXPECT_THAT(printed, HasSubstr("cmd   129: note 63\ncmd   130: note 64\n"));
    server->frames(2);
    EXPECT_EQ(second.dropCommand, "disconnect \"Server command overflow\"");
}

TEST_F(Messages, ConfigStringsReachThoseWithAGamestate)
{
    start();
    testClient_t& client = server->join();
    const auto wordsFor = [&](int index, const std::string& text) {
        client.serverCommands.clear();
        gameCall(GTRAP_CONFIGSTRING_SET, {index, text});
        server->frames(10);
        std::string words;
        for (const std::string& command : client.serverCommands)
            words += command.substr(0, command.find(' ') + 1);
        return words;
    };
    // Text of 1000 characters or more travels in pieces of 999: 1000 makes two, 2997 makes three.
    // The second 2997 is the same text again, so nothing is sent.
    const std::pair<size_t, const char*> cases[] = {
        {999, "cs "}, {1000, "bcs0 bcs2 "}, {1998, "bcs0 bcs2 "}, {2997, "bcs0 bcs1 bcs2 "}, {2997, ""}, {0, "cs "}};
    for (const auto& [length, words] : cases) {
        std::string text;
        // Running numbers make a lost or swapped piece visible.
        for (int number = 0; text.size() < length; number++)
            text += std::to_string(number);
        text.resize(length);
        EXPECT_EQ(wordsFor(1023, text), words) << length;
        EXPECT_EQ(client.configStrings[1023], text);
    }

    server->run("sv_hostname renamed");
    server->frames();
    EXPECT_THAT(client.configStrings[0], HasSubstr("\\sv_hostname\\renamed"));
    // The flag holds back only string 0 from this client; string 2 still arrives.
    probe().entities[0].link.serverFlags = SVF_NOINFOUPDATES;
    EXPECT_EQ(wordsFor(0, "\\for\\others"), "");
    EXPECT_EQ(wordsFor(2, "for all"), "cs ");
}

TEST_F(Messages, GamestatesDoNotPileUpNorOvertake)
{
    start("+set probe_filler 60");
    testClient_t& client = server->join(LOADING);
    // The 60 fillers and two more.
    EXPECT_EQ(client.configStrings.size(), 62u);
    EXPECT_EQ(client.baselines.size(), 60u);
    const int zoneBytes = Z_Usage().mainBytes;

    // Each is run while the last one's answer is on its way, and the key text moves on before the queue does.
    for (int request = 0; request < 40; request++)
        client.command("donedl " + std::to_string(request));
    client.command("vdr");
    server->frames();
    // Forty requests must not queue forty gamestates: what waits takes less than two full
    // messages.
    EXPECT_LT(Z_Usage().mainBytes - zoneBytes, 2 * MAX_MESSAGE_BYTES);

    server->framesUntil([&] { return client.allCommandsAcknowledged(); });
    EXPECT_GT(client.gamestateCount, 2);
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);

    client.enter();
    server->framesUntil([&] { return client.phase == ACTIVE; });
    const int gamestates = client.gamestateCount;
    // Once active, a client gets no gamestate by asking this way.
    EXPECT_THAT(entryCalls(send(client, "donedl") + server->frames(20)), IsEmpty());
    EXPECT_EQ(client.gamestateCount, gamestates);
}

TEST_F(Messages, ALostGamestateIsSentAgainAndOneTooLongDropsTheClient)
{
    start("+set probe_filler 60");
    testClient_t& client = server->addClient();
    server->framesUntil([&] { return svs.clients[0].state == CS_PRIMED; });
    // The server has just sent the gamestate, and here it is lost. The client can enter only if it
    // is sent again, and the count of 1 shows that a single copy arrived.
    client.peer.inbox = {};
    server->framesUntil([&] { return client.phase == ACTIVE; });
    EXPECT_EQ(client.gamestateCount, 1);

    // With 150 fillers the gamestate no longer fits a message. The client is dropped and never
    // sees a part of it, so its count stays at 1.
    printed = server->run("probe_filler 150; map probe");
    printed += server->framesUntil([&] { return client.phase == DROPPED; });
    EXPECT_THAT(printed, HasSubstr("WARNING: msg overflowed for player\n"));
    EXPECT_EQ(client.gamestateCount, 1);
}
