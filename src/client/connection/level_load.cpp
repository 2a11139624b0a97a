#include "client/connection/level_load.h"

#include "client/client.h"
#include "client/connection/pack_download.h"
#include "client/cvars.h"
#include "client/http/download.h"
#include "client/input/input.h"
#include "client/modules/cgame.h"
#include "client/nesting.h"
#include "client/state.h"
#include "core/host.h"
#include "core/info.h"
#include "core/print.h"
#include "filesystem/filesystem.h"
#include "filesystem/pure.h"

#include <string>
#include <utility>

void CL_SendPureReport()
{
    CL_QueueReliableCommand(Com_Fmt("cp %d %s", cl.levelId, FS_ReferencedPakPureSums()));
}

void CL_SendVidRestartNotice()
{
    CL_QueueReliableCommand("vdr");
}

// These two return whether the level has to wait.
static bool fetchMissingPacks()
{
    if (!clientCvars.allowDownload->integer) {
        if (char missing[MAX_STRING_CHARS]; FS_MissingPaksForDownload(missing, false)) {
            Com_Print("\nWARNING: You are missing some files referenced by the server:\n%s"
                      "You might not be able to join the game\n"
                      "Go to the setting menu to turn on autodownload, or get the file elsewhere\n\n",
                      missing);
        }
        return false;
    }
    if (!FS_MissingPaksForDownload(conn.packQueue, true))
        return false;
    Com_Print("Need paks: %s\n", conn.packQueue);
    cls.state = CONN_CONNECTED;
    CL_StartNextPack();
    return true;
}

static bool fetchMissingMap()
{
    const std::string map = Info_ValueForKey(cl.levelState.text(CONFIGSTRING_SERVERINFO), "mapname");
    if (!clientCvars.mapAutoDownload->integer || FS_FOpenFileRead(("maps/" + map + ".bsp").c_str(), nullptr, false) > 0)
        return false;

    cls.state = CONN_CONNECTED;
    const bool background = !conn.demoPlaying; // a demo cannot be asked for its gamestate again
    const int started = DL_BeginMapDownload(map.c_str(), background);
    if (started < 0)
        Com_RaiseError(ERRLVL_DROP, "The map %s is missing and cannot be downloaded", map.c_str());
    if (started == 0 || background)
        return started > 0;
    DL_Poll();
    return cls.state != CONN_CONNECTED;
}

void CL_CheckLevelFiles()
{
    if (!fetchMissingPacks() && !fetchMissingMap())
        CL_FinishLevelLoad();
}

// One of them may be another gamestate, whose own load then takes no more: a flood of those would exhaust the stack.
static void takePendingEvents()
{
    static int depth;
    if (const nesting_t nesting(depth); !nesting.isNested())
        Com_EventLoop();
}

void CL_FinishLevelLoad()
{
    if (std::exchange(conn.packsFetched, false)) {
        FS_RestartForGame(conn.packFeed);
        CL_QueueReliableCommand("donedl");
        // Until the new gamestate comes the client runs no level, as when it connected. Should that gamestate be
        // lost, the server sees an outdated level in the packets that follow, and sends it again.
        cl.levelId = 0;
        return;
    }

    cls.state = CONN_LOADING;
    takePendingEvents();
    if (cls.state != CONN_LOADING)
        return;

    Cvar_SetForced("r_uiFullScreen", "0");
    CL_ResetSubsystems();
    CL_InitCGame();
    CL_SendPureReport();
    for (int copy = 0; copy < 3; copy++)
        CL_SendUserPacket();
}
