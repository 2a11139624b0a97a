/*
 * Answers the engine's system calls from the scripted state. Events come from the queue first,
 * then from the poll hook, and when both have nothing the caller gets CE_NONE and idle reads
 * slowly push the clock on. Leaving the process turns into a processExit_t exception, which a test
 * can catch.
 */
#include "tests/support/scripted/platform.h"

#include "core/error.h"
#include "core/limits.h"
#include "core/numeric.h"
#include "core/system.h"
#include "core/text.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

constexpr int IDLE_READS_PER_MSEC = 500;

void scriptedPlatform_t::queueEvent(comEventType_t type, int value, int value2, std::string_view data)
{
    // The event carries the zone block as a raw pointer, so nothing here frees it. Empty data
    // gives a null pointer and length 0.
    char* copy = data.empty() ? nullptr : Z_NewArray<char>(data.size()).release();
    data.copy(copy, data.size());
    events.push_back({now, type, value, value2, static_cast<int32_t>(data.size()), copy});
}

void scriptedPlatform_t::typeLine(std::string_view line)
{
    // The zero byte counts as data: "quit" queues 5 bytes.
    queueEvent(CE_CONSOLE, 0, 0, std::string(line) + '\0');
}

std::string scriptedPlatform_t::takeOutput()
{
    std::string taken = output;
    output.clear(); // keeps its room, so that printing does not count as allocating
    return taken;
}

void Sys_SystemStartup() {}

void Sys_Terminate()
{
    throw processExit_t{0};
}

void Sys_FatalError(const char* format, ...)
{
    char text[MAX_PRINT_CHARS];
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(text, format, arguments);
    va_end(arguments);
    throw processExit_t{1, text};
}

int32_t Sys_ClockMsec()
{
    // The repeat guard reads the clock while an error is being raised.
    static int32_t errorClock;
    // Each such read lies 1000 before the last, first -1000, then -2000, and leaves scripted.now
    // alone.
    return scripted.spaceErrorsApart && Com_ErrorEntered() ? errorClock = Math_WrapSub(errorClock, 1000) : scripted.now;
}

static void countIdleRead()
{
    static int32_t idleTime;
    static int idleReads;
    // A changed clock restarts the count at 0, so it takes 501 idle reads at the same time,
    // counted 0 to 500, to move it.
    idleReads = std::exchange(idleTime, scripted.now) == scripted.now ? idleReads + 1 : 0;
    if (idleReads == IDLE_READS_PER_MSEC)
        scripted.now = Math_WrapAdd(scripted.now, 1);
}

comEvent_t Sys_NextEvent()
{
    if (scripted.events.empty() && scripted.pollDevices)
        scripted.pollDevices();
    // Looked at again, because the poll may have queued an event.
    if (scripted.events.empty()) {
        countIdleRead();
        return {scripted.now, CE_NONE};
    }
    const comEvent_t event = scripted.events.front();
    scripted.events.pop_front();
    return event;
}

void Sys_ConsoleOutput(const char* text)
{
    static const bool echo = std::getenv("BRAKK_TEST_ECHO");
    if (echo)
        std::fputs(text, stderr);
    scripted.output += text;
}

void Sys_ShowConsole(int level, bool quitOnClose)
{
    scripted.consoleLevel = level;
    scripted.quitOnClose = quitOnClose;
}

zoneText_t Sys_ClipboardText()
{
    return zoneText_t(scripted.clipboard.empty() ? nullptr : Z_StrDup(scripted.clipboard.c_str()));
}

bool Sys_LowMemoryMachine()
{
    return scripted.lowMemory;
}
