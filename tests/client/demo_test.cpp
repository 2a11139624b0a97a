/*
 * Records demos of a running game and plays them back, comparing what the client game module
 * prints in its trace on both occasions. Most tests begin with recordWalk, which leaves one
 * finished demo on the test's disk, and then hand a demo name to play, which runs frames until the
 * client is disconnected. Other tests write damaged or empty files in place of a recorded one, or
 * read a recorded file back field by field. The tests share the fixture's engine, its client and
 * the text in printed, so a client has to be started before anything can be recorded or played.
 */
#include "client/client.h"
#include "filesystem/filesystem.h"
#include "tests/client/fixture.h"
#include "tests/server/test_server.h"

#include <zlib.h>

namespace {

class Demos : public clientTest_t {
protected:
    // Leaves demos/walk.dm_68, and returns what the client game saw meanwhile.
    std::vector<std::string> recordWalk(std::string_view settings = "")
    {
        start("+set probe_filler 20 +set cg_trace " + std::to_string(TRACE_SNAPSHOTS | TRACE_SERVER_COMMANDS) + " " +
              std::string(settings));
        client->startLocalGame();
        EXPECT_THAT(client->run("record walk"), HasSubstr("recording to demos/walk.dm_68.\n"));
        // The wait has to end before the chat and the walk, or they might be missing from the
        // demo. This assignment also drops the earlier text, so the returned lines begin here.
        printed = client->framesUntil([] { return !conn.demoWaiting; });
        printed += client->run("say hello");
        for (int step = 0; step < 30; step++) {
            // The step is part of the position, so each pass places something new and the
            // snapshots differ.
            testServer_t::place(200 + step % 7, {-300, static_cast<float>(step), 16});
            printed += client->frames();
        }
        // All three commands run in one go: the second record is refused without disturbing the
        // first, and the second stoprecord finds nothing left to stop.
        EXPECT_EQ(engine.run("record again; stoprecord; stoprecord"),
                  "Already recording.\nStopped demo.\nNot recording a demo.\n");
        return linesAfter("cgame: ", printed);
    }

    std::string play(const std::string& name)
    {
        // The command's own output comes first, so callers can check how the file was looked up as
        // well as how playback ended. An error that disconnects the client ends the wait too.
        const std::string text = client->run("demo " + name);
        return text + client->framesUntil(CONN_DISCONNECTED);
    }
};

} // namespace

TEST_F(Demos, ReplayShowsTheModuleTheSameSnapshotsAndCommands)
{
    const std::vector<std::string> live = recordWalk();
    ASSERT_GT(live.size(), 30u);
    EXPECT_THAT(live, Contains("chat 0 hello"));

    // Taken after recording, so that any packet sent during playback shows up as a difference.
    const int64_t sentBefore = scriptedNetwork.sentCount;
    printed = play("walk");
    // A name without an extension is tried with each protocol from 66 up, and the recorded 68 is
    // found last.
    EXPECT_THAT(printed, HasSubstr("Not found: demos/walk.dm_66\nNot found: demos/walk.dm_67\n"
                                   "Demo file: demos/walk.dm_68\n"));
    EXPECT_FALSE(sv_running->integer);
    EXPECT_EQ(scriptedNetwork.sentCount, sentBefore);
    EXPECT_EQ(FS_OpenHandleCount(), 0);

    // The demo begins at the first snapshot that needs no earlier one, and ends before its last is drawn.
    const std::vector<std::string> replayed = linesAfter("cgame: ", printed);
    ASSERT_GE(replayed.size(), 30u);
    // The search yields an empty range when nothing matches, so this demands that the replayed
    // lines occur in the live ones as one unbroken run, with none missing, added or reordered.
    EXPECT_FALSE(std::ranges::search(live, replayed).empty());
}

// Builds can play together and exchange demos because each of them writes and reads these very bytes. The sums say
// nothing about the format, which other tests check: they change with it, and must then be equal in all builds again.
TEST_F(Demos, EveryBuildSendsRecordsAndReplaysTheSameBytes)
{
    // The sum so far is passed back in, so adding pieces one after another gives the same result
    // as summing them joined together. A new sum starts from 0.
    const auto addToSum = [](uLong sum, byteSpan_t bytes) {
        return crc32(sum, bytes.data(), static_cast<uInt>(bytes.size()));
    };
    start("+set net_vkport 1234 +set cg_trace " + std::to_string(TRACE_SNAPSHOTS | TRACE_SERVER_COMMANDS));
    scriptedServer_t& server = client->addScriptedServer();
    // The baseline mixes a fraction that a float cannot hold exactly, a whole number and a very
    // large one. It is set before joining, as is the baseline set in the last test of the file.
    server.baselines[9] = {.entityNumber = 9, .origin = {0.1f, -4096, 1e9f}};
    client->joinScriptedServer();

    // The pure report is left out, since it sums up the modules as the compiler made them.
    client->frames(3);
    scriptedNetwork.sent.clear();
    client->run("record same; +forward; +left; +attack");
    for (int step = 0; step < 40; step++) {
        const float along = static_cast<float>(step) * 0.7f;
        server.world.player.commandTime = server.world.time;
        server.world.player.origin = {along, -along, 24};
        // Entities 5 to 11 are written in turn while the next line erases one of 5 to 15, so they
        // come, change and go. At step 4, entity 9 is written and 5 + 12 % 11 = 6 is erased; at
        // step 0, entity 5 is written and erased again at once. The divisor is at least 1.
        server.world.entities[5 + step % 7] = {.entityNumber = 5 + step % 7, .origin = {along, 1 / (along + 1), -16}};
        server.world.entities.erase(5 + step * 3 % 11);
        // At steps 5, 15, 25 and 35 a percent sign and a byte above 127 travel in both directions.
        if (step % 10 == 5) {
            server.command("print 100% \xE9" + std::to_string(step));
            engine.run("cmd say 50% \xE9");
        }
        // The mouse moves unevenly but repeatably: step 2 gives 74 % 50 = 24 across and 5 down the
        // other axis.
        CL_MouseMoveEvent(step * 37 % 50, 7 - step, 0);
        client->frames();
    }
    engine.run("stoprecord");

    uLong sent = 0, replayed = 0;
    for (const datagram_t& datagram : scriptedNetwork.sent)
        sent = addToSum(sent, datagram.bytes);
    EXPECT_GE(scriptedNetwork.sent.size(), 40u);
    EXPECT_EQ(sent, 3491222076u);
    EXPECT_EQ(addToSum(0, toBytes(engine.fileText("demos/same.dm_68"))), 3488354669u);

    const std::vector<std::string> lines = linesAfter("cgame: ", play("same"));
    for (const std::string& line : lines)
        replayed = addToSum(replayed, toBytes(line));
    // The count tells a replay that stopped early from one whose text merely changed.
    EXPECT_GE(lines.size(), 40u);
    EXPECT_EQ(replayed, 1994494217u);
}

TEST_F(Demos, ATimedemoStepsFiftyMillisecondsAFrameAndTheNextDemoFollows)
{
    recordWalk();
    // The extension is in capitals here and must still be recognised. The quotes keep the echo
    // from running until the demo is over.
    client->run("disconnect; set cg_trace 8; timedemo 1; set nextdemo \"echo next\"; demo walk.DM_68");
    client->framesUntil(CONN_ACTIVE);
    const int32_t begun = cl.serverTime;
    // The draw times depend on the demo clock and not on the frame length passed in: if begun is
    // 1000, the two frames draw 1050 and 1100.
    EXPECT_THAT(
        linesAfter("cgame: ", client->frames(2, 1)),
        ElementsAre("Draw " + std::to_string(begun + 50) + " 0 1", "Draw " + std::to_string(begun + 100) + " 0 1"));
    EXPECT_EQ(engine.run("record copy; cmd x"), "You must be in a level to record.\nNot connected to a server.\n");

    printed = client->framesUntil(CONN_DISCONNECTED);
    EXPECT_THAT(printed, testing::ContainsRegex(" frames, .* seconds: .* fps\n"));
    EXPECT_THAT(printed, HasSubstr("next \n"));
    // The variable is emptied once used, or the same command would run again after the next demo.
    EXPECT_STREQ(Cvar_TextOf("nextdemo"), "");
}

TEST_F(Demos, ADamagedFileEndsTheDemo)
{
    recordWalk();
    const bytes_t whole = toBytes(engine.fileText("demos/walk.dm_68"));
    // Works on a copy. The last four bytes of a finished demo are the length field of its end
    // mark, which is normally -1.
    const auto withLastLength = [&](int32_t length) {
        bytes_t file = whole;
        patchRecord(file, file.size() - 4, length);
        return file;
    };
    // Cutting 9 bytes removes the 8-byte end mark and one byte of the last message. A length of -2
    // is not the end mark, and 16385 is more than a message may hold.
    const struct {
        bytes_t file;
        const char* text;
    } cases[] = {
        {{whole.begin(), whole.end() - 9}, "Demo file was truncated.\n"},
        {withLastLength(-2), "Demo file was truncated.\n"},
        {withLastLength(16385), "ERROR: CL_ReadDemoMessage: demoMsglen > MAX_MSGLEN"},
    };
    for (const auto& [file, text] : cases) {
        engine.putFile("demos/bad.dm_66", file);
        EXPECT_THAT(play("bad"), HasSubstr(text));
    }

    // Without just the 8 bytes of the end mark, the file stops after a whole message, which counts
    // as a normal end. The unsupported 99 is reported, and then the file is found under protocol
    // 67.
    engine.putFile("demos/unended.dm_67", std::span(whole).first(whole.size() - 8));
    printed = play("unended.dm_99");
    EXPECT_THAT(printed, HasSubstr("Protocol 99 not supported for demos\n"));
    EXPECT_THAT(printed, HasSubstr("cgame: chat 0 hello"));
    EXPECT_THAT(printed, Not(HasSubstr("truncated")));
    EXPECT_THAT(play("none.dm_68"), HasSubstr("ERROR: couldn't open demos/none.dm_68"));
}

TEST_F(Demos, ALoopOfEmptyDemosLetsTheFramesRun)
{
    // One byte is too short even for a message header, so this demo ends as soon as it starts and
    // the loop starts it again.
    engine.putFile("demos/empty.dm_68", "x");
    start();
    client->run("set loop \"set nextdemo vstr loop; demo empty\"; vstr loop");
    const int32_t before = cls.framesRun;
    EXPECT_THAT(client->frames(5), HasSubstr("Demo file: demos/empty.dm_68"));
    // Exactly five more frames prove that restarting the demo does not keep a single frame from
    // returning.
    EXPECT_EQ(cls.framesRun, before + 5);
}

TEST_F(Demos, RecordingNumbersItsFilesAndReportsWhatItCannotWrite)
{
    engine.putFile("demos/demo0000.dm_68", "taken");
    // An existing but empty file counts as free, so the automatic numbering passes over 0000 and
    // takes 0001.
    engine.putFile("demos/demo0001.dm_68", "");
    start();
    EXPECT_EQ(engine.run("record"), "You must be in a level to record.\n");
    client->joinScriptedServer();
    EXPECT_THAT(engine.run("record ../out"), HasSubstr("ERROR: couldn't open.\n"));
    EXPECT_EQ(engine.run("record"), "recording to demos/demo0001.dm_68.\n");
    const int32_t sequence = conn.lastMessageNum;
    EXPECT_THAT(engine.run("disconnect"), HasSubstr("Stopped demo.\n"));

    const bytes_t file = toBytes(engine.fileText("demos/demo0001.dm_68"));
    byteReader_t reader(file);
    // A demo is a row of messages, each a 32-bit sequence number, a 32-bit length and the data.
    // The first holds the gamestate and is numbered one below the last message received.
    EXPECT_EQ(reader.read<int32_t>(), sequence - 1);
    reader.skip(reader.read<int32_t>());
    // The end mark is a sequence number and a length of -1 each, read here as one 64-bit value.
    // Nothing lies between it and the gamestate because no frame ran while recording.
    EXPECT_EQ(reader.read<int64_t>(), -1);
    EXPECT_EQ(reader.remaining(), 0u);

    // Commands can add more text than a message holds.
    scriptedServer_t& server = client->addScriptedServer();
    for (int number = 1; number < 600; number++)
        server.baselines[number] = {.entityNumber = number, .origin = {0.1f, 0.2f, 0.3f}};
    client->joinScriptedServer();
    // Fifteen strings of 1000 characters come on top of 599 baselines. They arrive one by one
    // after joining, so the client holds a state that no single message could have brought.
    for (int index = 10; index < 25; index++) {
        server.command("cs " + std::to_string(index) + " " + std::string(1000, '~'));
        client->frames(2);
    }
    EXPECT_THAT(engine.run("record large"), HasSubstr("ERROR: the gamestate is too large"));
    // The refused recording must leave neither the flag set nor a file begun.
    EXPECT_FALSE(conn.demoRecording || FS_HomeFileExists("demos/large.dm_68"));
}
