/*
 * Passes the bot library's messages to the engine and gives its modules shared checks, a clock and
 * a text copy. The checks compare with the limits that botlibGlobals holds at that moment and
 * report through BotLibPrint, so botImport.print must be set before one fails. Only the clock
 * keeps state of its own.
 */
#include "botlib/services.h"

#include "core/text.h"

#include <chrono>

void BotLibPrint(botPrintLevel_t level, const char* format, ...)
{
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(text, format, arguments);
    va_end(arguments);
    // The finished text goes through "%s", so a percent sign in it is not taken for a format
    // again.
    botImport.print(level, "%s", text);
}

bool BotLibCheckSetup(const char* caller)
{
    if (!botlibGlobals.isSetUp)
        BotLibPrint(BOTPRINT_ERROR, "%s: bot library used before being setup\n", caller);
    return botlibGlobals.isSetUp;
}

bool BotLibCheckEntity(int number, const char* caller)
{
    // With a limit of 0 the last number is -1, and every number is refused.
    const int last = botlibGlobals.maxentities - 1;
    if (number >= 0 && number <= last)
        return true;
    BotLibPrint(BOTPRINT_ERROR, "%s: invalid entity number %d, [0, %d]\n", caller, number, last);
    return false;
}

bool BotLibCheckClient(int number, const char* caller)
{
    const int last = botlibGlobals.maxclients - 1;
    if (number >= 0 && number <= last)
        return true;
    BotLibPrint(BOTPRINT_ERROR, "%s: invalid client number %d, [0, %d]\n", caller, number, last);
    return false;
}

int32_t BotLibMilliseconds()
{
    using namespace std::chrono;
    // Set by the first call, which therefore returns about 0.
    static const auto start = steady_clock::now();
    return static_cast<int32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

void BotLibCopyText(std::span<char> buffer, const char* text)
{
    const std::string_view source = text;
    // Only the text's own length plus the terminator is handed over: "abc" touches 4 bytes of a
    // 10-byte buffer.
    if (!buffer.empty())
        VK_strncpyz(buffer.first(std::min(buffer.size(), source.size() + 1)), source);
}
