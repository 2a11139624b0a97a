/*
 * Starts the core and then the platform layer, and turns what they print or queue into strings for
 * a test.
 */
#include "tests/platform/support/fixture.h"

#include "app/app.h"
#include "core/system.h"
#include "tests/platform/support/event_text.h"

void Com_Startup(std::string_view commandLine)
{
    startCore(commandLine);
    Sys_SystemStartup();
}

void Com_RunFrame()
{
    onFrame();
}

std::string printsOf(const std::function<void()>& action)
{
    // Static, because the handler below stays installed after the return and goes on appending to
    // it.
    static std::string printed;
    printed.clear();
    neighbours.onPrint = [](const char* text) { printed += text; };
    action();
    return printed;
}

std::string startPlatform(std::string_view commandLine)
{
    return printsOf([&] { Com_Startup(commandLine); });
}

eventTexts_t takeEvents()
{
    eventTexts_t texts;
    for (comEvent_t event; (event = Sys_NextEvent()).type != CE_NONE;)
        texts.push_back(consumeAsText(event));
    return texts;
}
