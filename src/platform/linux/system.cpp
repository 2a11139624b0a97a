// The process, the clock and the event pump.
#include "core/system.h"
#include "core/text.h"
#include "platform/backend.h"
#include "platform/events.h"
#include "platform/game_window.h"
#include "platform/gl/backend.h"
#include "platform/linux/linux_layer.h"
#include "platform/services/module_library.h"

#include <chrono>
#include <cstdio>
#include <pwd.h>
#include <thread>
#include <unistd.h>

void Sys_PrepareProcess()
{
    Sys_ClockMsec(); // the first reading is the clock's zero
    Sys_OpenTerminal();
    sys_confirmWarning = GLW_AskToProceed;

    // SDL would otherwise put its own handlers on SIGINT and SIGTERM, where Sys_OpenTerminal has
    // just set the engine's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The engine has its own rules for these.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
    // Without this SDL drops joystick input while the window lacks the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
}

// SDL counts each start of a subsystem, so one that already runs is not started again.
bool Sys_StartSDL(Uint32 subsystem)
{
    return SDL_WasInit(subsystem) || SDL_InitSubSystem(subsystem) == 0;
}

void Sys_ExitProcess(int code)
{
    // _exit skips the flushing of streams, along with exit handlers and static destructors, so
    // pending output is written here.
    std::fflush(nullptr);
    _exit(code);
}

std::optional<osVersion_t> Sys_ReadOSVersion()
{
    return osVersion_t{OS_LINUX};
}

// A user without an entry in the password database gives false and leaves dest as it was.
bool Sys_ReadUserName(std::span<char> dest)
{
    const passwd* user = getpwuid(getuid());
    if (user)
        VK_strncpyz(dest, user->pw_name);
    return user != nullptr;
}

uint64_t Sys_PhysicalMemory()
{
    return static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

std::optional<std::string> Sys_ReadClipboard()
{
    // SDL's clipboard belongs to its video subsystem, which a dedicated server never starts.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
        return std::nullopt;
    char* chars = SDL_GetClipboardText();
    std::string text = chars;
    // The text is SDL's allocation and must go back through SDL_free.
    SDL_free(chars);
    return text;
}

// Wraps to 0 after 2^32 ms, about 49.7 days of the steady clock; unsigned differences stay right
// across the wrap.
uint32_t Sys_ReadTimer()
{
    const auto uptime = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(uptime).count());
}

// The timer is always fine here.
void Sys_SetFineTimer(bool) {}

void Sys_Sleep(int msec)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(msec));
}

void Sys_PumpMessages()
{
    // Comes before the check on SDL, so that typed commands work when no SDL subsystem runs.
    Sys_PollTerminal();
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;

    // Stamped once, before the queue is drained, for the handlers to put on what they queue.
    winGlobals.messageTime = Sys_StampTime(Sys_ReadTimer());
    for (SDL_Event event; SDL_PollEvent(&event);) {
        if (event.type == SDL_QUIT)
            Sys_GameWindowCloseRequested();
        else
            IN_HandleEvent(event);
    }
    // Runs after the drain, so it sees the window as those events have left it.
    Sys_WatchGameWindow();
}
