/*
 * Formats messages on the stack and routes them through printText, either into the capture or to
 * the consoles and the log. The capture is one record for the whole program, and its flush pointer
 * doubles as the switch: Com_RedirectStart sets it, Com_RedirectStop clears it and delivers what
 * has gathered.
 */
#include "core/print.h"

#include "core/common.h"
#include "core/host.h"
#include "core/limits.h"
#include "core/system.h"
#include "core/text.h"

#include <utility>

namespace {

struct redirect_t {
    std::span<char> buffer;
    void (*flush)(const char* text);
    size_t length;
};

} // namespace

static redirect_t redirect;

void Com_RedirectStart(std::span<char> buffer, void (*flush)(const char* text))
{
    // One character and the terminator are the least that works: with a capacity of 0 the loop in
    // capture would never advance.
    if (buffer.size() < 2 || !flush)
        return;
    redirect = {buffer, flush};
    buffer[0] = '\0';
}

// The redirect is off before the callback runs, so that the callback may print or raise an error itself.
void Com_RedirectStop()
{
    if (const redirect_t ended = std::exchange(redirect, {}); ended.flush)
        ended.flush(ended.buffer.data());
}

static void capture(std::string_view text)
{
    const size_t capacity = redirect.buffer.size() - 1;
    while (!text.empty()) {
        // A text that does not fit behind earlier text causes a flush first. One longer than the
        // buffer goes in pieces: with a capacity of 9, 20 characters leave as 9, 9 and 2.
        if (redirect.length > 0 && redirect.length + text.size() > capacity) {
            // Stopping clears the record, so the restart takes its buffer and callback from this
            // copy.
            const redirect_t full = redirect;
            Com_RedirectStop();
            Com_RedirectStart(full.buffer, full.flush);
        }
        const size_t taken = text.copy(&redirect.buffer[redirect.length], capacity - redirect.length);
        redirect.length += taken;
        redirect.buffer[redirect.length] = '\0';
        text.remove_prefix(taken);
    }
}

static void printText(const char* text)
{
    if (redirect.flush) {
        capture(text);
        return;
    }
    // While com_dedicated is still null, the game console is left out.
    if (com_dedicated && !com_dedicated->integer)
        Con_AddText(text);
    Sys_ConsoleOutput(text);
    Com_WriteLog(text);
}

void Com_Print(const char* format, ...)
{
    char text[MAX_PRINT_CHARS];
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(text, format, arguments);
    va_end(arguments);
    printText(text);
}

void Com_DevPrint(const char* format, ...)
{
    char text[MAX_PRINT_CHARS];
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(text, format, arguments);
    va_end(arguments);

    // By name, so that the command line can ask for the messages of start-up.
    if (Cvar_IntOf("developer"))
        printText(text);
    else
        Com_WriteLog(text);
}
