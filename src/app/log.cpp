/*
 * Appends printed text to a log file that is opened by the first write that needs it. Each write
 * passes through the same state: a flag that is raised around file system calls, so that text
 * printed by them cannot recurse into the log, and a flag that ends logging for the rest of the
 * run.
 */
#include "app/log.h"

#include "app/journal.h"
#include "core/cvar.h"
#include "core/host.h"
#include "core/print.h"
#include "core/wall_clock.h"
#include "filesystem/filesystem.h"

#include <cstring>
#include <utility>

static struct {
    fsHandle_t file;
    bool inFileSystem; // what the file system prints about the log itself stays out of it
    bool closed;
} consoleLog;

static void printOpeningLine()
{
    constexpr const char* DAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    constexpr const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    wallClock_t now;
    Com_WallClock(&now);
    // The month indexes its table from 0 and the year counts from 1900, so 124 prints as 2024.
    Com_Print("logfile opened on %s %s %2d %02d:%02d:%02d %d\n\n", DAYS[now.dayOfWeek], MONTHS[now.month],
              now.dayOfMonth, now.hour, now.minute, now.second, now.year + 1900);
}

static void openLog(bool unbuffered)
{
    consoleLog.inFileSystem = true;
    consoleLog.file = FS_FOpenFileWrite("vkconsole.log");
    consoleLog.inFileSystem = false;
    if (!consoleLog.file)
        return;
    if (unbuffered)
        FS_SetUnbuffered(consoleLog.file);
    // Printed once the handle is set and the flag is down, so a print that comes back into
    // Com_WriteLog finds the log open.
    printOpeningLine();
}

void Com_WriteLog(const char* text)
{
    // By name, so that the command line can have start-up logged.
    const int mode = Cvar_IntOf("logfile");
    if (mode == 0 || consoleLog.inFileSystem || consoleLog.closed || !FS_IsReady())
        return;
    if (!consoleLog.file)
        openLog(mode > 1);
    // When opening fails, this text is dropped and the next call tries again.
    if (!consoleLog.file)
        return;

    consoleLog.inFileSystem = true;
    FS_Write(text, static_cast<int>(std::strlen(text)), consoleLog.file);
    FS_FlushHandle(consoleLog.file);
    consoleLog.inFileSystem = false;
}

void Com_CloseLogs()
{
    // Set before the handle is cleared, since Com_WriteLog would otherwise open the file anew.
    consoleLog.closed = true;
    if (consoleLog.file && FS_IsReady())
        FS_CloseHandle(std::exchange(consoleLog.file, 0));
    Com_CloseJournal();
}
