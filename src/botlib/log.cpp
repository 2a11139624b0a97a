/*
 * Keeps one log stream for the whole library in a static record, which opening fills and closing
 * empties. Both print functions test the stream first, so a caller may print whether or not a log
 * is open. BotLog_Print flushes after writing, and the stamped form ends through it.
 */
#include "botlib/log.h"

#include "botlib/services.h"
#include "botlib/variables.h"
#include "core/numeric.h"
#include "core/text.h"

static struct {
    FILE* file;
    char name[1024];
    // Neither opening nor closing resets this, so a second log continues the numbering of the
    // first.
    int stampedLines;
} botLog;

void BotLog_Open(const char* fileName)
{
    if (BotVar_DeclaredValue("log", "0") == 0)
        return;
    if (!fileName || !*fileName) {
        BotLibPrint(BOTPRINT_MESSAGE, "openlog <filename>\n");
        return;
    }
    if (botLog.file) {
        BotLibPrint(BOTPRINT_ERROR, "log file %s is already opened\n", botLog.name);
        return;
    }
    botLog.file = std::fopen(fileName, "wb");
    if (!botLog.file) {
        BotLibPrint(BOTPRINT_ERROR, "can't open the log file %s\n", fileName);
        return;
    }
    VK_strncpyz(botLog.name, fileName);
    BotLibPrint(BOTPRINT_MESSAGE, "Opened log %s\n", botLog.name);
}

void BotLog_Close()
{
    if (!botLog.file)
        return;
    // The stream is gone even when closing it fails.
    if (std::fclose(std::exchange(botLog.file, nullptr)) != 0)
        BotLibPrint(BOTPRINT_ERROR, "can't close log file %s\n", botLog.name);
    else
        BotLibPrint(BOTPRINT_MESSAGE, "Closed log %s\n", botLog.name);
}

FILE* BotLog_File()
{
    return botLog.file;
}

void BotLog_Print(const char* format, ...)
{
    if (!botLog.file)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(botLog.file, format, arguments);
    va_end(arguments);
    std::fflush(botLog.file);
}

void BotLog_PrintStamped(const char* format, ...)
{
    if (!botLog.file)
        return;
    // A time of 3725.5 gives 372550 hundredths and 3725 seconds, printed as 01:02:05:50.
    const int hundredths = Math_FloatToInt(botlibGlobals.time * 100);
    const int seconds = hundredths / 100;
    std::fprintf(botLog.file, "%d   %02d:%02d:%02d:%02d   ", botLog.stampedLines++, seconds / 3600, seconds / 60 % 60,
                 seconds % 60, hundredths % 100);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(botLog.file, format, arguments);
    va_end(arguments);
    // The flush in this call also covers the stamp and the text written above.
    BotLog_Print("\r\n");
}
