/*
 * Sets up the process around the engine and provides its ways out. Sys_SystemStartup switches the
 * timer, refuses unsupported systems, publishes facts about the machine as cvars and starts input
 * last. Sys_Terminate and Sys_FatalError undo the timer and input, and share the two flags in
 * process, so the exit code tells whether a fatal error came first.
 */
#include "platform/process.h"

#include "core/cvar.h"
#include "core/host.h"
#include "core/limits.h"
#include "core/system.h"
#include "core/text.h"
#include "platform/backend.h"
#include "platform/gl/window.h"
#include "platform/input/input.h"
#include "platform/sockets/sockets.h"

#include <cinttypes>
#include <cstdlib>
#include <utility>

static struct {
    bool fineTimer;
    bool fatalError;
} process;

// Calls the system only when the setting changes, so both ways out can ask for false and the
// second request does nothing.
static void useFineTimer(bool fine)
{
    if (std::exchange(process.fineTimer, fine) != fine)
        Sys_SetFineTimer(fine);
}

static osVersion_t supportedOSVersion()
{
    // The dereference at the end relies on Sys_FatalError not returning.
    const std::optional<osVersion_t> version = Sys_ReadOSVersion();
    if (!version)
        Sys_FatalError("Couldn't get OS info");
    if (version->family != OS_LINUX && version->major < 4)
        Sys_FatalError("Vorlek requires Windows version 4 or greater");
    if (version->family == OS_WIN32S)
        Sys_FatalError("Vorlek doesn't run on Win32s");
    return *version;
}

static const char* archName(const osVersion_t& version)
{
    switch (version.family) {
    case OS_LINUX: return "linux";
    case OS_WINDOWS_NT: return "winnt";
    case OS_WINDOWS_9X:
        // Tested from the newest build down, because a Win98 build would also pass the OSR2 test.
        return version.build >= WIN98_BUILD ? "win98" : version.build >= WIN95_OSR2_BUILD ? "win95 osr2.x" : "win95";
    default: return "unknown Windows variant";
    }
}

// For show only: a configuration file can create these cvars first, so no address is ever read back from one.
static void publishAddress(const char* cvarName, intptr_t address)
{
    const char* text = Com_Fmt("%" PRIdPTR, address);
    Cvar_Get(cvarName, text, CVF_READONLY);
    Cvar_SetForced(cvarName, text);
}

const char* Sys_UserName()
{
    static char name[MAX_STRING_CHARS];
    // An empty name counts as a failed read.
    return Sys_ReadUserName(name) && name[0] ? name : "player";
}

void Sys_SystemStartup()
{
    useFineTimer(true);
    Cmd_AddCommand("in_restart", IN_Restart_f);
    Cmd_AddCommand("net_restart", NET_Restart_f);

    winGlobals.osVersion = supportedOSVersion();
    Cvar_SetForced("arch", archName(winGlobals.osVersion));
    publishAddress("win_hinstance", reinterpret_cast<intptr_t>(winGlobals.instance));
    publishAddress("win_wndproc", winGlobals.windowProc);
    Sys_ClassifyCpu();
    Cvar_SetForced("username", Sys_UserName());

    IN_Init();
}

bool Sys_InFatalError()
{
    return process.fatalError;
}

void Sys_FatalError(const char* format, ...)
{
    char text[MAX_PRINT_CHARS];
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(text, format, arguments);
    va_end(arguments);

    // Only the first call finds the flag false. An error raised during the clean-up below comes
    // back here with it true and exits at once, so the clean-up cannot recurse.
    if (std::exchange(process.fatalError, true)) {
        // The way out has failed too.
        Sys_ShowFatalError(text);
        Sys_ExitProcess(EXIT_FAILURE);
    }

    GLW_AbandonDisplay();
    Sys_ShowFatalError(text);
    useFineTimer(false);
    IN_Shutdown();
    Sys_UpdateKeyHook(true);
    // The user gets to read the message before the quit begins.
    Sys_AwaitDismissal();
    Com_QuitCommand();
}

void Sys_Terminate()
{
    useFineTimer(false);
    IN_Shutdown();
    Sys_ExitProcess(process.fatalError ? EXIT_FAILURE : EXIT_SUCCESS);
}
