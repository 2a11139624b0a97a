// The input is replayed as both journal files, to its end, where the read error is due.
#include "app/journal.h"
#include "core/cvar.h"
#include "core/error.h"
#include "core/host.h"
#include "filesystem/filesystem.h"
#include "tests/fuzz/client_session.h"
#include "tests/support/journal_writer.h"

#include <cstdlib>

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.boot();
    bytes_t events;
    appendJournalEvent(events, {4, CE_KEY, 'a', 1});
    appendJournalEvent(events, {5, CE_CONSOLE}, {"echo", 5});
    appendJournalEvent(events, {6, CE_PACKET}, std::string(24, '\xFF'));
    appendJournalEvent(events, {7, CE_NONE});
    return {events};
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    engine.putFile("journal.dat", input);
    engine.putFile("journaldata.dat", input);
    Cvar_SetForced("journal", "2");
    Com_OpenJournal();

    const std::string error = fatalText([] {
        FS_LoadFile("any.cfg");
        for (;;) {
            runAsFrame(Com_EventLoop);
            Cbuf_Startup(); // the lines are not run: a journal may say "quit"
        }
    });
    const bool expected = error == "Error reading from journal file" || error == "Read from journalDataFile failed" ||
                          error.starts_with("Com_EventLoop: bad event type");
    if (!expected || FS_OpenHandleCount() != 0)
        std::abort();
}

FUZZ_TARGET(journal, setUp, run);
