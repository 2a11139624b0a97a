/*
 * Feeds the program its system events from one of two sources, chosen once at start-up.
 * Com_OpenJournal sets the mode only when both files are open, and Com_ReadSystemEvent branches on
 * that mode for each event. While recording, an event is written out before the caller gets it;
 * while replaying, the system is not asked at all and the file supplies time, type, values and
 * data. Read and write failures are raised as fatal errors.
 */
#include "app/journal.h"

#include "core/command_line.h"
#include "core/cvar.h"
#include "core/error.h"
#include "core/print.h"
#include "core/system.h"
#include "filesystem/filesystem.h"
#include "filesystem/host.h"

#include <cstring>

// Well above the largest packet event, so that an oversize packet replays as one.
constexpr int32_t MAX_EVENT_DATA = 65536;

// The values are those of the journal cvar: 1 records and 2 replays, and Com_OpenJournal casts the
// integer straight to this type.
enum journalMode_t : int { JOURNAL_OFF, JOURNAL_RECORD, JOURNAL_REPLAY };

static struct {
    journalMode_t mode;
    fsHandle_t events;
    fsHandle_t configFiles;
} journal;

int Com_JournalMode()
{
    return journal.mode;
}

fsHandle_t Com_JournalDataFile()
{
    return journal.configFiles;
}

void Com_OpenJournal()
{
    Com_ApplyCmdLineSet("journal");
    const int mode = Cvar_Get("journal", "0", CVF_SETONCE)->integer;
    if (mode == JOURNAL_OFF)
        return;

    if (mode == JOURNAL_RECORD) {
        Com_Print("Journaling events\n");
        journal.events = FS_FOpenFileWrite("journal.dat");
        journal.configFiles = FS_FOpenFileWrite("journaldata.dat");
    } else if (mode == JOURNAL_REPLAY) {
        Com_Print("Replaying journaled events\n");
        FS_FOpenFileRead("journal.dat", &journal.events, true);
        FS_FOpenFileRead("journaldata.dat", &journal.configFiles, true);
    }

    // A journal value of 3, say, opens neither file, so it ends in the failure path below, as does
    // a run where just one file opens.
    if (journal.events && journal.configFiles) {
        journal.mode = static_cast<journalMode_t>(mode);
        return;
    }
    Com_CloseJournal();
    Cvar_SetForced("journal", "0");
    Com_Print("Couldn't open journal files\n");
}

void Com_CloseJournal()
{
    for (const fsHandle_t file : {journal.events, journal.configFiles}) {
        if (file && FS_IsReady())
            FS_CloseHandle(file);
    }
    // Resets the mode as well, so events come straight from the system again and a second close
    // finds no handles.
    journal = {};
}

static void requireOfJournal(bool condition)
{
    if (!condition)
        Com_RaiseError(ERRLVL_FATAL, "Error reading from journal file");
}

static comEvent_t replayEvent()
{
    journalRecord_t record;
    requireOfJournal(FS_Read(&record, sizeof record, journal.events) == sizeof record);
    // The length comes from the file and sizes the allocation below, so it is checked first: 65536
    // passes, while 65537 and -1 do not.
    requireOfJournal(record.dataLength >= 0 && record.dataLength <= MAX_EVENT_DATA);

    zonePtr_t<char[]> data;
    const auto length = static_cast<size_t>(record.dataLength);
    if (length > 0) {
        data = Z_NewArray<char>(length);
        requireOfJournal(FS_Read(data.get(), record.dataLength, journal.events) == record.dataLength);
    }
    // A console event must have a terminator within its data, so that its text ends inside the
    // block.
    if (record.type == CE_CONSOLE)
        requireOfJournal(data && std::memchr(data.get(), '\0', length));
    if (record.type == CE_NONE)
        requireOfJournal(!data);
    // Ownership of the block passes to whoever receives the event.
    return {record.time, record.type, record.value, record.value2, record.dataLength, data.release()};
}

// An event without data adds just its 24-byte record; one with 10 bytes of data adds 34.
static void writeToJournal(const void* bytes, int length)
{
    if (length > 0 && FS_Write(bytes, length, journal.events) != length)
        Com_RaiseError(ERRLVL_FATAL, "Error writing to journal file");
}

comEvent_t Com_ReadSystemEvent()
{
    if (journal.mode == JOURNAL_REPLAY)
        return replayEvent();

    const comEvent_t event = Sys_NextEvent();
    if (journal.mode == JOURNAL_RECORD) {
        const journalRecord_t record = {event.time, event.type, event.value, event.value2, event.dataLength};
        writeToJournal(&record, sizeof record);
        writeToJournal(event.data, event.dataLength);
    }
    return event;
}
