// Whole-file reads into temporary hunk memory. A journal keeps every configuration file that is read, so that a replay
// sees the same ones: a 32-bit length, 0 for a missing file, then the bytes unless only the length was asked for.
#include "core/error.h"
#include "core/host.h"
#include "core/hunk.h"
#include "core/print.h"
#include "filesystem/host.h"
#include "filesystem/state.h"

constexpr int JOURNAL_RECORDING = 1;
constexpr int JOURNAL_REPLAYING = 2;

// loadContents raises this count and releaseContents lowers it, so it is the number of buffers
// handed out and not yet returned.
int FS_OutstandingReads()
{
    return fs.outstandingReads;
}

// Null when the file ends early.
static void* loadContents(fsHandle_t handle, int length)
{
    // The extra byte holds a terminator, so text can be parsed as a C string; the length reported
    // to callers leaves it out.
    hunkTemp_t<char> contents = Hunk_TempArray<char>(static_cast<size_t>(length) + 1);
    if (FS_Read(contents.get(), length, handle) != length)
        return nullptr;
    contents[length] = '\0';
    ++fs.outstandingReads;
    return contents.release();
}

// Raises nothing, since it also runs while an error unwinds.
static void releaseContents(void* contents)
{
    Hunk_FreeTempMemory(contents);
    // The temporary hunk memory is reset only with the last buffer. An earlier reset would pull
    // the memory from under buffers still in use.
    if (--fs.outstandingReads == 0)
        Hunk_ResetTemp();
}

static int readFromSearchPath(const char* gamePath, void** buffer)
{
    ownedHandle_t file;
    const int length = FS_FOpenFileRead(gamePath, file.out(), false);
    if (!file || !buffer)
        return length;
    *buffer = loadContents(file.get(), length);
    if (*buffer)
        return length;
    Com_Print("WARNING: couldn't read all of %s\n", gamePath);
    // The caller gets the same answer as for a missing file, and writeToJournal turns it into a
    // stored 0.
    return -1;
}

[[noreturn]] static void failJournalRead()
{
    Com_RaiseError(ERRLVL_FATAL, "Read from journalDataFile failed");
}

static int readFromJournal(const char* gamePath, void** buffer)
{
    Com_DevPrint("Loading %s from journal file.\n", gamePath);
    const fsHandle_t journal = Com_JournalDataFile();
    int32_t length;
    if (FS_Read(&length, sizeof length, journal) != sizeof length)
        return -1;
    if (length == 0)
        return buffer ? -1 : 1;
    if (length < 0)
        failJournalRead();
    // No bytes follow in this case, because writeToJournal had no contents to store. A replay must
    // therefore ask for the same files in the same way as the recording did, or the next length is
    // read from the wrong place.
    if (!buffer)
        return length;

    // The length is held against what is left of the journal before memory is taken. With 500
    // claimed and 200 left, nothing is allocated, *buffer keeps the null that FS_ReadFile put
    // there, and the error below follows.
    if (length <= FS_OpenRecord(journal).length - FS_FilePosition(journal))
        *buffer = loadContents(journal, length);
    if (!*buffer)
        failJournalRead();
    return length;
}

static void writeToJournal(const char* gamePath, int length, const void* contents)
{
    if (length < 0)
        Com_DevPrint("Writing zero for %s to journal file.\n", gamePath);
    else if (!contents)
        Com_DevPrint("Writing len for %s to journal file.\n", gamePath);
    else
        Com_DevPrint("Writing %s to journal file.\n", gamePath);

    const fsHandle_t journal = Com_JournalDataFile();
    const int32_t stored = std::max(length, 0);
    FS_Write(&stored, sizeof stored, journal);
    if (contents)
        FS_Write(contents, stored, journal);
    FS_FlushHandle(journal);
}

int FS_ReadFile(const char* gamePath, void** buffer)
{
    FS_RequireReady();
    if (!gamePath || !*gamePath)
        Com_RaiseError(ERRLVL_FATAL, "FS_ReadFile with empty name\n");
    // FS_LoadFile passes an uninitialised pointer, and readFromJournal tests this null, so it has
    // to be set before either path runs.
    if (buffer)
        *buffer = nullptr;

    // The match is on ".cfg" anywhere in the name, so "a.cfg.bak" is journaled too. Mode 0
    // bypasses the journal.
    const int journalMode = std::strstr(gamePath, ".cfg") && Com_JournalDataFile() ? Com_JournalMode() : 0;
    if (journalMode == JOURNAL_REPLAYING)
        return readFromJournal(gamePath, buffer);

    const int length = readFromSearchPath(gamePath, buffer);
    if (journalMode == JOURNAL_RECORDING)
        writeToJournal(gamePath, length, buffer ? *buffer : nullptr);
    return length;
}

void FS_FreeFile(void* buffer)
{
    FS_RequireReady();
    if (!buffer)
        Com_RaiseError(ERRLVL_FATAL, "FS_FreeFile( NULL )");
    releaseContents(buffer);
}

fileBuffer_t FS_LoadFile(const char* gamePath)
{
    void* contents;
    const int length = FS_ReadFile(gamePath, &contents);
    return {contents, length, releaseContents};
}
