/*
 * Starts, stops and restarts the client's renderer, sound and modules. The flags in cls record
 * what is up, so CL_StartModules may be called repeatedly and starts just what is missing. The
 * teardowns share stopModules, and a restart frees the hunk after it and before anything is loaded
 * again. The client game is not among the parts CL_StartModules brings back;
 * CL_VideoRestartCommand starts it itself when a level was in play.
 */
#include "client/lifecycle.h"

#include "client/browser/browser.h"
#include "client/cinematic/cinematic.h"
#include "client/client.h"
#include "client/commands.h"
#include "client/connection/connection.h"
#include "client/connection/level_load.h"
#include "client/console/console.h"
#include "client/cvars.h"
#include "client/http/download.h"
#include "client/input/input.h"
#include "client/modules/cgame.h"
#include "client/modules/ui.h"
#include "client/nesting.h"
#include "client/renderer_link.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "collision/collision.h"
#include "core/common.h"
#include "core/host.h"
#include "core/print.h"
#include "filesystem/filesystem.h"
#include "filesystem/pure.h"
#include "server/host.h"
#include "sound/sound.h"

#include <cstdio>
#include <utility>

void CL_Initialize()
{
    Com_Print("----- Client Initialization -----\n");
    Con_Setup();
    CL_ClearBlock(cl);
    cls.state = CONN_DISCONNECTED;
    cls.clientTime = 0;

    IN_RegisterButtons();
    CL_RegisterCvars();
    CL_AddCommands();
    CL_StartRenderer();
    SCR_Init();
    DL_Initialize();
    // Runs the queued commands before cl_running is set.
    Cbuf_Run();

    Cvar_SetForced("cl_running", "1");
    Com_Print("----- Client Initialization Complete -----\n");
}

void CL_StartModules()
{
    if (!cl_running->integer)
        return;
    // Each flag is set before its start function runs, so a call that comes back here meanwhile
    // does not start the same part twice.
    if (!std::exchange(cls.rendererUp, true))
        CL_BeginRendererRegistration();
    if (!std::exchange(cls.soundUp, true))
        S_InitSoundSystem();
    if (!std::exchange(cls.soundRegOpen, true))
        S_OpenRegistration();
    if (!std::exchange(cls.uiUp, true))
        CL_StartUI();
}

// The modules go first: they may use the renderer as they shut down.
static void stopModules(bool destroyWindow)
{
    CL_StopCGame();
    CL_StopUI();
    CL_StopRenderer(destroyWindow);
    // soundUp is left alone: the sound system keeps running, and the next CL_StartModules only
    // opens its registration again.
    cls.soundRegOpen = false;
}

// What lies below the mark is a local server's.
static void freeClientHunk()
{
    // With a local server, the hunk goes back only to the mark and the collision map stays, since
    // the server is still playing on it.
    if (sv_running->integer) {
        Hunk_RewindToMark();
    } else {
        Hunk_Clear();
        CM_UnloadMap();
    }
}

// Leaves the hunk as it is and the window open, and starts nothing; CL_ResetSubsystems adds those
// steps.
void CL_ReleaseForMapLoad()
{
    S_MuteSound();
    stopModules(false);
}

void CL_ResetSubsystems()
{
    CL_ReleaseForMapLoad();
    freeClientHunk();
    CL_StartModules();
}

void CL_Shutdown()
{
    if (cls.state == CONN_UNSET)
        return;
    Com_Print("----- CL_Shutdown -----\n");

    // Closing down may lead back here, for instance through an error raised on the way. The depth
    // outlives the call, so the inner one sees it and returns, and the parts are not stopped
    // twice.
    static int depth;
    const nesting_t nesting(depth);
    if (nesting.isNested()) {
        std::fputs("recursive shutdown\n", stdout);
        return;
    }

    CL_CloseConnection(true);
    stopModules(true);
    S_ShutdownSoundSystem();
    CL_RemoveCommands();
    DL_Shutdown();

    Cvar_SetForced("cl_running", "0");
    CL_ClearBrowser();
    CL_ClearBlock(cls);
    Com_Print("-----------------------\n");
}

void CL_VideoRestartCommand()
{
    S_HaltAllSounds();
    stopModules(true);

    // The pure check begins again, with the packs that are read from here on.
    if (CL_HasOpenChannel())
        CL_SendVidRestartNotice();
    FS_ResetPakReferences(0);
    FS_RestartIfGameChanged(conn.packFeed);

    freeClientHunk();
    CL_StartRenderer();
    CL_StartModules();
    // The level was lost with the modules, so a client past CONN_CONNECTED loads the client game
    // again. The pure report follows it and so comes after the pack references were reset above.
    if (cls.state > CONN_CONNECTED && cls.state != CONN_CINEMATIC) {
        CL_InitCGame();
        CL_SendPureReport();
    }
}

// The modules have to go too, so that they register their sounds anew with the restarted system.
// soundUp does not change here, hence the direct call to S_InitSoundSystem.
void CL_SoundRestartCommand()
{
    S_ShutdownSoundSystem();
    S_InitSoundSystem();
    CL_VideoRestartCommand();
}

void CL_DisconnectCommand()
{
    CIN_StopFullscreen();
    Cvar_SetForced("ui_singlePlayerActive", "0");
    CL_CloseConnection(true);
    CL_ForgetServerPaks();
    CL_ResetSubsystems();
}
