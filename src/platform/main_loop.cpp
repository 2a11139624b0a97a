/*
 * Drives the engine from one endless loop. Sys_RunProgram starts the engine once and then, for
 * each frame, rests, samples input, checks for a quit request and runs the frame, in that order.
 * The rest comes from Sys_FrameSleepMsec, which weighs the window state against com_sleepfps.
 */
#include "platform/process.h"

#include "app/app.h"
#include "core/common.h"
#include "core/host.h"
#include "core/limits.h"
#include "core/print.h"
#include "core/system.h"
#include "core/text.h"
#include "filesystem/system.h"
#include "platform/backend.h"
#include "platform/input/input.h"
#include "platform/sockets/sockets.h"

constexpr int MINIMIZED_SLEEP_MSEC = 100;
constexpr int MIN_SLEEP_FPS = 5;

int Sys_FrameSleepMsec()
{
    // Checked first, so a minimized window rests 100 ms whatever the cvars say.
    if (winGlobals.minimized)
        return MINIMIZED_SLEEP_MSEC;
    // A dedicated server has no game window, so it is never the active application.
    if (winGlobals.appActive || Cvar_IsOn(com_dedicated) || !Cvar_IsOn(com_sleepfps))
        return 0;
    if (com_sleepfps->integer < MIN_SLEEP_FPS)
        Cvar_SetForced("com_sleepfps", "5");
    // The floor above also keeps the divisor from being zero. 20 gives a rest of 50 ms, and
    // anything over 1000 divides to 0, which means no rest.
    return 1000 / com_sleepfps->integer;
}

static void startEngine(std::string_view commandLine)
{
    // Static, so the text stays valid after this function returns.
    static char keptLine[MAX_STRING_CHARS];
    const int32_t startTime = Sys_ClockMsec();
    VK_strncpyz(keptLine, commandLine);

    Com_Startup(keptLine);
    NET_Init();
    Com_Print("Working directory: %s\n", Sys_WorkingDirectory());
    if (!Cvar_IsOn(com_dedicated) && !Cvar_IsOn(com_viewlog))
        Sys_ShowConsole(CONSOLE_HIDDEN, false);
    Com_Print("\n^7Total startup time: ^2%5.2f seconds\n", (Sys_ClockMsec() - startTime) / 1000.0);
}

void Sys_RunProgram(std::string_view commandLine)
{
    startEngine(commandLine);
    for (;;) {
        if (const int msec = Sys_FrameSleepMsec())
            Sys_Sleep(msec);
        IN_Frame();
        if (Sys_QuitRequested())
            Com_QuitCommand();
        Com_RunFrame();
    }
}
