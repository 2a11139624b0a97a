/*
 * Feeds the client hand-made server messages and checks what it keeps, what it rejects and what
 * the game module can then fetch. Snapshots, entities, server commands and input commands lie in
 * rings, so many cases sit exactly on the edge between the oldest entry still held and the first
 * one overwritten. The scripted server sends nothing by itself, which leaves message numbers and
 * times to the test; the last test compares with a real local server.
 */
#include "client/connection/server_message.h"
#include "client/modules/cgame_feed.h"
#include "client/server_time.h"
#include "tests/client/fixture.h"
#include "tests/server/test_server.h"
#include "tests/support/test_message.h"

namespace {

// One value of a hand-made message and the number of bits it is written with.
struct field_t {
    int32_t value;
    int bits = 8;
};

class ClientMessages : public clientTest_t {
protected:
    void SetUp() override
    {
        start("+set cg_trace " + std::to_string(TRACE_SERVER_COMMANDS));
        server = &client->joinScriptedServer();
        server->sendsByItself = false;
    }

    // Parses the message as the given one of the server, and returns what was printed.
    static std::string parse(int32_t number, const messageWriter_t& writeBody, int32_t acknowledged = conn.cmdQueued)
    {
        testMessage_t msg;
        MSG_WriteInt32(msg, acknowledged);
        writeBody(msg);
        MSG_WriteU8(msg, svc_end);
        // A snapshot takes its number from here, so this has to be set before parsing.
        conn.lastMessageNum = number;
        return printedBy([&] { CL_ParseServerMessage(msg.rewind()); });
    }

    std::string parseSnapshot(int32_t number, int distance = 0)
    {
        // A delta is written against the world as it is now, so it holds no changes; what counts
        // is the base number it names.
        return parse(number,
                     [&](msg_t& msg) { server->writeSnapshot(msg, distance, distance ? &server->world : nullptr); });
    }

    void addEntities(int count)
    {
        for (int number = 0; number < count; number++)
            server->world.entities[number].entityNumber = number;
    }

    // Returns whether the module would see it.
    static bool handOut(const std::string& command)
    {
        // Stored as if it had come from the server, then fetched by the module's own call, in
        // which the engine acts on it first.
        conn.serverCmdTexts.store(++conn.serverCmdNum, command);
        return probeCGame.call(CGSYS_ServerCommand, {conn.serverCmdNum});
    }

    scriptedServer_t* server;
};

using LocalGame = clientTest_t;

} // namespace

TEST_F(ClientMessages, EveryMalformedMessageIsADropError)
{
    const field_t gamestate = {svc_gamestate}, word = {0, 32}, snapshot = {svc_snapshot};
    // parse adds svc_end to each body. After a gamestate and its word this closes the list of
    // strings, and the fields due next are read past the end. 33 and 16385 are one above the
    // largest valid sizes.
    const struct {
        std::vector<field_t> fields;
        const char* error;
    } cases[] = {
        {{{200}}, "CL_ParseServerMessage: Illegible server message\n"},
        {{{svc_baseline}}, "CL_ParseServerMessage: Illegible server message\n"},
        {{{svc_serverCommand}}, "CL_ParseServerMessage: read past end of server message"},
        {{gamestate, word, {svc_nop}}, "CL_ParseGamestate: bad command byte"},
        {{gamestate, word, {svc_configstring}, {1024, 16}}, "configstring > MAX_CONFIGSTRINGS"},
        {{gamestate, word, {svc_configstring}, {-1, 16}}, "configstring > MAX_CONFIGSTRINGS"},
        {{gamestate, word}, "CL_ParseServerMessage: read past end of server message"},
        {{snapshot, word, {0}, {0}, {33}}, "CL_ParseSnapshot: Invalid size 33 for areamask."},
        {{snapshot, word, {0}, {0}, {0}, {0}, {0, 1}}, "CL_ParsePacketEntities: end of message"},
        {{{svc_download}, {1, 16}, {16385, 16}}, "CL_ParseDownload: Invalid size 16385 for download chunk."},
    };
    for (const auto& each : cases) {
        const auto write = [&](msg_t& msg) {
            for (const auto& [value, bits] : each.fields)
                MSG_WriteBits(msg, value, bits);
        };
        EXPECT_EQ(dropText([&] { parse(100, write); }), each.error);
    }

    // With the empty string and the terminators these are one character too many.
    server->configStrings = {{2, std::string(7999, '0')}, {1023, std::string(7999, '0')}};
    EXPECT_EQ(dropText([&] { parse(101, [&](msg_t& msg) { server->writeGamestate(msg); }); }),
              "MAX_GAMESTATE_CHARS exceeded");
}

TEST_F(ClientMessages, AnImpossibleAcknowledgementStallsNothing)
{
    conn.cmdQueued = 100;
    // 64 commands are kept, so 100 - 64 = 36 is the oldest number that can be true. Anything
    // outside 36 to 100 is taken as 100, which leaves none waiting.
    for (const auto& [sent, taken] : {std::pair{36, 36}, {35, 100}, {101, 100}, {INT32_MIN, 100}}) {
        parse(
            100, [](msg_t& msg) { MSG_WriteU8(msg, svc_nop); }, sent);
        EXPECT_EQ(conn.cmdAcked, taken) << sent;
    }
}

TEST_F(ClientMessages, ASnapshotCountsOnlyWhileItsBaseIsAtHand)
{
    parseSnapshot(100);
    // Snapshot 101 was not sent. For 103 the base would be 68, whose place in the ring of 32 now
    // belongs to 100.
    EXPECT_EQ(parseSnapshot(102, 1), "Delta from invalid frame (not supposed to happen!).\n");
    EXPECT_EQ(parseSnapshot(103, 35), "Delta frame too old.\n");
    EXPECT_EQ(cl.snap.messageNum, 100);

    addEntities(640);
    parseSnapshot(110);
    // Each snapshot stores all 640 entities anew, changed or not. At distance 3 the base begins 3
    // * 640 = 1920 entries back and still serves; at 4 it begins 2560 back and is refused.
    for (int distance = 1; distance <= 3; distance++)
        EXPECT_EQ(parseSnapshot(110 + distance, distance), "");
    EXPECT_EQ(parseSnapshot(114, 4), "Delta parseEntitiesNum too old.\n");
    EXPECT_EQ(cl.snap.messageNum, 113);
    EXPECT_EQ(cl.snap.entityCount, 640);
}

TEST_F(ClientMessages, TheModuleGetsWhatTheRingsStillHold)
{
    auto* const record = probeCGame.make<cgSnapshot_t>();
    const auto has = [&](int32_t number) { return probeCGame.call(CGSYS_Snapshot, {number, record}) != 0; };
    for (int number = 100; number <= 132; number++)
        parseSnapshot(number);
    parseSnapshot(134);
    // Counted from 134, the ring of 32 reaches back to 103. 133 was not received, and INT32_MIN
    // must not wrap round to a valid distance.
    EXPECT_THAT((std::vector{has(102), has(103), has(132), has(133), has(134), has(INT32_MIN)}),
                ElementsAre(false, true, true, false, true, false));
    EXPECT_EQ(dropText([&] { has(135); }), "CL_GetSnapshot: snapshotNumber > cl.snapshot.messageNum");

    addEntities(700);
    for (int number = 135; number <= 137; number++)
        parseSnapshot(number);
    // Three snapshots of 700 entities put the start of 135 2100 entries back, which is too far,
    // but that of 136 just 1400. The record takes 256 of them at most.
    EXPECT_FALSE(has(135));
    EXPECT_TRUE(has(136));
    EXPECT_EQ(record->entityCount, 256);
    EXPECT_EQ(record->entities[255].entityNumber, 255);

    auto* const command = probeCGame.make<inputCmd_t>();
    client->frames(70);
    const int32_t newest = probeCGame.call(CGSYS_LatestCmdNumber);
    // The ring holds the newest command and the 63 before it. A number that is too old gets a
    // plain no, one not yet made is an error.
    EXPECT_FALSE(probeCGame.call(CGSYS_UserCmd, {newest - 64, command}));
    EXPECT_TRUE(probeCGame.call(CGSYS_UserCmd, {newest - 63, command}));
    EXPECT_NE(command->cmdTime, 0);
    EXPECT_THAT(dropText([&] {
                    probeCGame.call(CGSYS_UserCmd, {newest + 1, command});
                }),
                StartsWith("CL_GetUserCmd: "));

    // The restart clears the command ring, so the newest number now yields an empty command.
    handOut("map_restart");
    probeCGame.call(CGSYS_UserCmd, {newest, command});
    EXPECT_EQ(*command, inputCmd_t{});
}

TEST_F(ClientMessages, ThePingIsTheAgeOfTheLastPacketThatWasRun)
{
    client->frames(40);
    server->receive();
    // The fourth newest move lies three before the last, and at 50 ms each that makes a ping of
    // 150.
    server->world.player.commandTime = server->moves.at(server->moves.size() - 4).cmdTime;
    parseSnapshot(100);
    EXPECT_EQ(cl.snap.roundTrip, 150);

    // No remembered packet is as old as time 1, so the ping becomes 999.
    server->world.player.commandTime = 1;
    parseSnapshot(101);
    EXPECT_EQ(cl.snap.roundTrip, 999);
}

TEST_F(ClientMessages, TheEngineCarriesOutItsShareOfTheCommands)
{
    // The module gets the string as well, and the command stays split into its arguments for it.
    EXPECT_TRUE(handOut("cs 1 \"\\sv_serverid\\78\\sv_paks\\1 2\""));
    EXPECT_EQ(cl.levelId, 78);
    EXPECT_STREQ(Cmd_Arg(0), "cs");
    EXPECT_FALSE(handOut("clientLevelShot"));
    EXPECT_TRUE(handOut("DISCONNECT"));

    // Nine pieces of 999 characters come to 8991, more than the joined string may hold.
    const std::string piece = " 5 \"" + std::string(999, 'x') + "\"";
    const struct {
        std::vector<std::string> commands;
        const char* error;
    } cases[] = {
        {{"cs 1024 x"}, "configstring > MAX_CONFIGSTRINGS"},
        {{"cs -1 x"}, "configstring > MAX_CONFIGSTRINGS"},
        {{"disconnect"}, "Server disconnected\n"},
        {{"disconnect \"was kicked\""}, "Server Disconnected - was kicked"},
        {std::vector(9, "bcs1" + piece), "bcs exceeded BIG_INFO_STRING"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(dropText([&] { std::ranges::for_each(each.commands, handOut); }), each.error);
    EXPECT_EQ(dropText([] {
                  for (int index = 10; index < 27; index++)
                      handOut("cs " + std::to_string(index) + " " + std::string(990, 'x'));
              }),
              "MAX_GAMESTATE_CHARS exceeded");

    // With 64 commands kept, 200 - 64 = 136 is the first number already overwritten.
    conn.serverCmdNum = 200;
    EXPECT_EQ(dropText([] { CL_GetServerCommand(136); }), "CL_GetServerCommand: a reliable command was cycled out");
    EXPECT_EQ(dropText([] { CL_GetServerCommand(201); }), "CL_GetServerCommand: requested a command not received");
}

TEST_F(ClientMessages, TheClockFollowsTheServers)
{
    // Up to 100 ms off, the delta moves by 1, or by -2 once the reckoned time is within 5 ms of
    // the snapshot's or past it; timescale 2 turns this off. Above 100 it goes half the way,
    // rounded down, so -101 gives -51. Above 500 it takes the whole difference.
    const struct {
        int serverLead; // of the new snapshot over the reckoned time
        const char* timescale;
        int deltaChange;
    } cases[] = {
        {6, "1", 1},    {5, "1", -2},     {-100, "1", -2}, {100, "0", 1},   {50, "2", 0},
        {101, "1", 50}, {-101, "1", -51}, {500, "2", 250}, {501, "1", 501}, {-501, "1", -501},
    };
    for (const auto& [serverLead, timescale, deltaChange] : cases) {
        Cvar_SetForced("timescale", timescale);
        // Long enough for a snapshot with a lead of -501 to be newer than the last one, since
        // going back is an error.
        cls.clientTime += 2000;
        const int32_t before = cl.serverTimeDelta, reckoned = cls.clientTime + before;
        cl.extrapolatedSnapshot = false;
        server->world.time = reckoned + serverLead;
        parseSnapshot(conn.lastMessageNum + 1);
        CL_SetCGameTime();
        EXPECT_EQ(cl.serverTimeDelta - before, deltaChange) << serverLead;
        // Smaller corrections count from the next frame; just a jump above 500 sets the time at
        // once.
        EXPECT_EQ(cl.serverTime, std::abs(serverLead) > 500 ? server->world.time : reckoned) << serverLead;
    }

    // A nudge is limited, and never turns the clock back.
    const int32_t before = cl.serverTime;
    Cvar_SetForced("cl_timeNudge", "500");
    // The nudge is held to 30 ms. After 10 ms the result would lie 20 ms back, so the clock
    // stands; after 50 it is 50 - 30 = 20 ahead.
    for (const auto& [step, advanced] : {std::pair{10, 0}, {40, 20}}) {
        cls.clientTime += step;
        CL_SetCGameTime();
        EXPECT_EQ(cl.serverTime - before, advanced);
    }

    server->world.time--;
    parseSnapshot(conn.lastMessageNum + 1);
    EXPECT_EQ(dropText(CL_SetCGameTime), "cl.snap.serverTime < cl.oldFrameServerTime");
}

TEST_F(ClientMessages, ParsingASnapshotAllocatesNothing)
{
    addEntities(256);
    testMessage_t msg;
    MSG_WriteInt32(msg, conn.cmdQueued);
    server->writeSnapshot(msg);
    MSG_WriteU8(msg, svc_end);
    EXPECT_EQ(allocationsBy([&] { CL_ParseServerMessage(msg.rewind()); }), 0);
    EXPECT_EQ(cl.snap.entityCount, 256);
}

TEST_F(ClientMessages, AFloodOfGamestatesLoadsWithoutNesting)
{
    // Each arrives while the last is being taken in, as on a real network.
    int left = 12, deepest = 0;
    const char* shallowest = nullptr;
    const auto deliver = scripted.pollDevices;
    scripted.pollDevices = [&] {
        const auto* const here = static_cast<const char*>(__builtin_frame_address(0));
        // The first call sets the mark. The stack is taken to grow downwards, so deeper calls have
        // lower addresses.
        shallowest = shallowest ? shallowest : here;
        deepest = std::max(deepest, static_cast<int>(shallowest - here));
        if (left > 0 && left--)
            server->send([&](msg_t& msg) { server->writeGamestate(msg); });
        if (deliver)
            deliver();
    };
    client->frames();
    // The hook refers to locals of this test and must not outlive them.
    scripted.pollDevices = deliver;
    EXPECT_EQ(cls.state, CONN_PRIMED);
    // Gamestates loaded inside one another would add to the stack with each of the twelve; six
    // message sizes are the limit.
    EXPECT_LT(deepest, 6 * MAX_MESSAGE_BYTES);
}

TEST_F(LocalGame, TheModuleSeesWhatTheRealServerHas)
{
    start("+set probe_filler 60 +set cg_trace " + std::to_string(TRACE_SERVER_COMMANDS));
    client->startLocalGame();

    // The gamestate has come in fragments.
    auto* const gamestate = probeCGame.make<gamestateBlock_t>();
    probeCGame.call(CGSYS_Gamestate, {gamestate});
    EXPECT_GT(gamestate->textUsed, 6000);
    EXPECT_THAT(gamestate->text(PROBE_FIRST_FILLER_STRING + 59), StartsWith("10591060"));

    // The numbers run upwards, so a lost or swapped piece would show. However the long string
    // travels, the module has to see it as one cs.
    std::string text;
    for (int number = 10000; text.size() < 2500; number++)
        text += std::to_string(number);
    gameCall(GTRAP_CONFIGSTRING_SET, {20, text});
    printed = client->run("+forward; say 100% sure");
    printed += client->run("-forward");
    printed += client->frames(5);
    EXPECT_THAT(linesAfter("cgame: ", printed), ElementsAre("cs 20 " + text, "chat 0 100. sure"));
    EXPECT_EQ(probeUI.callForText(UISYS_ConfigString, {20}), text);

    auto* const snapshot = probeCGame.make<cgSnapshot_t>();
    probeCGame.call(CGSYS_Snapshot, {cl.snap.messageNum, snapshot});
    EXPECT_GT(snapshot->playerState.origin.x, PROBE_SPAWN_POINT.x);
    EXPECT_EQ(snapshot->playerState.origin, probe().clients[0].player.origin);
    // Without an entity the loop below would compare nothing and still pass.
    ASSERT_GT(snapshot->entityCount, 0);
    for (const netEntityState_t& entity : std::span(snapshot->entities, static_cast<size_t>(snapshot->entityCount)))
        EXPECT_EQ(std::memcmp(&entity, &probe().entities[entity.entityNumber].state, sizeof entity), 0);
}
