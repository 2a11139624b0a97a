/*
 * Takes the game or the whole process down in a fixed order. Recovery ends the connection and lets
 * the process go on, while the other two paths finish in a system call that ends it. Logs are
 * closed late, so that the earlier steps can still be logged.
 */
#include "app/shutdown.h"

#include "app/config.h"
#include "app/log.h"
#include "client/client.h"
#include "core/host.h"
#include "core/limits.h"
#include "core/print.h"
#include "core/system.h"
#include "core/text.h"
#include "filesystem/filesystem.h"
#include "filesystem/pure.h"
#include "server/server.h"

void Com_PrintErrorBanner()
{
    Com_Print("********************\nERROR: %s\n********************\n", Com_LastErrorText());
}

void Com_RecoverFromError(const comError_t& error)
{
    FS_SetServerPaks("", "");
    if (error.level != ERRLVL_SERVERDROP) {
        Com_PrintErrorBanner();
        char reason[MAX_PRINT_CHARS];
        VK_snprintf(reason, "Server crashed: %s\n", Com_LastErrorText());
        SV_ShutdownServer(reason);
    }
    CL_CloseConnection(true);
    CL_ResetSubsystems();
    Com_EndErrorHandling();
}

void Com_FatalShutdown(const char* errorText)
{
    CL_Shutdown();
    char reason[MAX_PRINT_CHARS];
    VK_snprintf(reason, "Server fatal crashed: %s\n", errorText);
    SV_ShutdownServer(reason);
    // Has to come before Com_CloseLogs, after which nothing is written.
    Com_WriteLog(errorText);
    Com_CloseLogs();
    Sys_FatalError("%s", errorText);
}

void Com_QuitCommand()
{
    if (!Com_ErrorEntered()) {
        // No further frame will save what the last one changed.
        Com_SaveConfigIfChanged();
        SV_ShutdownServer("Server quit\n");
        CL_Shutdown();
        Com_CloseLogs();
        // Goes last because the logs need a ready file system to close their handles.
        FS_TearDown();
    }
    Sys_Terminate();
}
