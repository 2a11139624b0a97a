/*
 * Prepares text for the system console, collects the lines typed there and decides what closing,
 * minimizing or quitting its window does. Typed lines gather in one static buffer until
 * Sys_ConsoleLine hands them over and empties it. The quitOnClose flag, set through
 * Sys_ShowConsole, settles whether the window's own quit message or a queued quit command ends the
 * program.
 */
#include "platform/console.h"

#include "core/common.h"
#include "core/system.h"
#include "core/text.h"
#include "platform/backend.h"
#include "platform/events.h"
#include "platform/process.h"

#include <algorithm>
#include <utility>

constexpr size_t MAX_TYPED_CHARS = 507; // before the last line feed

static struct {
    int level = CONSOLE_SHOWN;
    bool quitOnClose;
    char typed[MAX_TYPED_CHARS + 1];
    size_t typedLength;
} console;

std::string_view Sys_ConvertConsoleText(const char* text, std::string_view lineBreak,
                                        std::span<char, CONVERTED_TEXT_SIZE> dest)
{
    const size_t length = std::string_view(text).size();
    // Keeps the tail of a long print: of 20000 characters the first 3617 are skipped.
    text += length - std::min(length, MAX_CONSOLE_PRINT);

    char* end = dest.data();
    while (*text) {
        if (VK_IsColorCode(text)) {
            text += 2;
        } else if (*text == '\n' || *text == '\r') {
            end = std::ranges::copy(lineBreak, end).out;
            text += text[0] == '\n' && text[1] == '\r' ? 2 : 1;
        } else {
            *end++ = *text++;
        }
    }
    *end = '\0';
    return {dest.data(), end};
}

void Sys_ConsoleOutput(const char* text)
{
    Sys_WriteConsole(text);
}

void Sys_AddTypedLine(std::string_view line)
{
    if (console.typedLength > MAX_TYPED_CHARS)
        return;
    // Cuts the line to the space left, keeping one byte for its line feed. With 500 held, a line
    // of 20 characters adds 7 and the line feed makes 508, after which further lines are dropped.
    console.typedLength += line.copy(console.typed + console.typedLength, MAX_TYPED_CHARS - console.typedLength);
    console.typed[console.typedLength++] = '\n';
}

std::string_view Sys_ConsoleLine()
{
    static char handedOut[sizeof(console.typed)];
    const size_t length = std::exchange(console.typedLength, 0);
    std::copy_n(console.typed, length, handedOut);
    return {handedOut, length};
}

void Sys_ShowConsole(int level, bool quitOnClose)
{
    // Stored before the early return, so a call with an unchanged level can still change what
    // closing does.
    console.quitOnClose = quitOnClose;
    if (std::exchange(console.level, level) == level || !Sys_ConsoleExists())
        return;
    if (level < CONSOLE_HIDDEN || level > CONSOLE_MINIMIZED)
        Sys_FatalError("Invalid visLevel %d sent to Sys_ShowConsole\n", level);
    Sys_SetConsoleVisibility(level);
}

void Sys_ConsoleActivationChanged(bool minimized)
{
    // The window may report a change before these variables are registered, hence the null tests.
    if (!com_viewlog || !com_dedicated || com_dedicated->integer != 0)
        return;
    if (com_viewlog->integer == CONSOLE_SHOWN && minimized)
        Cvar_SetForced("viewlog", "2");
    else if (com_viewlog->integer == CONSOLE_MINIMIZED && !minimized)
        Cvar_SetForced("viewlog", "1");
}

bool Sys_ConsoleCloseRequested()
{
    // After a fatal error nobody reads events any more, not even on a dedicated server.
    if (Cvar_IsOn(com_dedicated) && !Sys_InFatalError()) {
        Sys_QueQuit();
        return false;
    }
    if (console.quitOnClose)
        return true;
    Sys_ShowConsole(CONSOLE_HIDDEN, false);
    // Keeps the variable in step with the window that was just hidden.
    Cvar_SetForced("viewlog", "0");
    return false;
}

bool Sys_ConsoleQuitPressed()
{
    if (!console.quitOnClose)
        Sys_QueQuit();
    return console.quitOnClose;
}
