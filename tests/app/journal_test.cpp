/*
 * Checks that events are written to a journal in a fixed byte layout and that a replay takes both
 * events and time from it. replay puts start-up's own records before those of the test, since boot
 * consumes them first. In replay, a journal that ends or holds a malformed record is a fatal read
 * error.
 */
#include "app/app.h"
#include "filesystem/filesystem.h"
#include "filesystem/host.h"
#include "tests/support/journal_writer.h"
#include "tests/support/scripted/engine.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using namespace std::literals;

struct Journal : testing::Test, testEngine_t {
    // Start-up reads the clock and the configuration before the given events.
    void replay(const bytes_t& events)
    {
        putFile("journal.dat", journalOfStartUp(events));
        putFile("journaldata.dat", journalDataOfStartUp());
        boot("+set dedicated 1 +set journal 2");
    }
};

TEST_F(Journal, RecordsTheSameBytesInEveryBuild)
{
    boot("+set dedicated 1 +set journal 1");
    scripted.now = 0x01020304;
    scripted.queueEvent(CE_MOUSE, -1, 2);
    scripted.typeLine("quit");
    EXPECT_THROW(Com_RunFrame(), processExit_t);

    // Each record is six little-endian words: time, type, two values, the data's length and a
    // zero, with the data after it. The 5 counts the terminator of "quit". The suffix s keeps the
    // zero bytes in the string.
    EXPECT_THAT(fileText("journal.dat"), testing::EndsWith("\4\3\2\1\3\0\0\0\xFF\xFF\xFF\xFF\2\0\0\0\0\0\0\0\0\0\0\0"
                                                           "\4\3\2\1\5\0\0\0\0\0\0\0\0\0\0\0\5\0\0\0\0\0\0\0quit\0"
                                                           "\4\3\2\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"s));
}

TEST_F(Journal, ReplaysItsEventsAndItsClockUntilItEnds)
{
    bytes_t events;
    appendJournalEvent(events, {5, CE_CONSOLE}, "echo recorded\0"sv);
    appendJournalEvent(events, {777, CE_NONE});
    replay(events);

    scripted.typeLine("echo live");
    // The typed line is absent, as live input is not read during a replay.
    EXPECT_EQ(runFrames(), "recorded \nHitch warning: 777 msec frame time\n");
    EXPECT_EQ(fatalText(Com_RunFrame), "Error reading from journal file");
}

TEST_F(Journal, MissingFilesTurnItOff)
{
    // Only one of the two files exists; its handle must be closed again when the other fails.
    putFile("journal.dat", "x");
    EXPECT_THAT(printedBy([&] { boot("+set dedicated 1 +set journal 2"); }),
                HasSubstr("Couldn't open journal files\n"));
    EXPECT_EQ(std::pair(Com_JournalMode(), FS_OpenHandleCount()), std::pair(0, 0));
}

struct BrokenJournal : Journal, testing::WithParamInterface<std::pair<int32_t, const char*>> {};

TEST_P(BrokenJournal, IsAReadError)
{
    bytes_t events;
    appendRecord(events, journalRecord_t{5, CE_CONSOLE, 0, 0, GetParam().first});
    appendBytes(events, toBytes(GetParam().second));
    // A valid end to the frame, so that the error comes from the broken record and not from a
    // journal that ran out.
    appendJournalEvent(events, {6, CE_NONE});
    replay(events);
    EXPECT_EQ(fatalText(Com_RunFrame), "Error reading from journal file");
}

// A negative, a huge and a zero length, then data without a terminator, then 100 bytes announced
// where only 5 and one more record follow.
INSTANTIATE_TEST_SUITE_P(Lengths, BrokenJournal,
                         testing::Values(std::pair(-1, ""), std::pair(INT32_MAX, ""), std::pair(0, ""),
                                         std::pair(4, "open"), std::pair(100, "short")));
