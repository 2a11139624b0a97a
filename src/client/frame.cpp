// The order of work in a client frame.
#include "client/cinematic/cinematic.h"
#include "client/client.h"
#include "client/connection/connection.h"
#include "client/console/console.h"
#include "client/cvars.h"
#include "client/http/download.h"
#include "client/input/input.h"
#include "client/modules/ui.h"
#include "client/screen/screen.h"
#include "client/server_time.h"
#include "client/state.h"
#include "core/common.h"
#include "sound/sound.h"

#include <algorithm>

static void returnToMenu()
{
    CL_StartModules(); // a local server that stops before the client has joined it leaves them released
    if (!(cls.catcherBits & CATCH_UI) && !sv_running->integer) {
        S_HaltAllSounds();
        CL_CallUI(UIENTRY_SetActiveMenu, MENU_MAIN);
    }
}

// While a film is captured, every frame is saved and lasts the same time, however long it really took.
static int captureFilmFrame()
{
    if (cls.state == CONN_ACTIVE || clientCvars.forceAviDemo->integer)
        Cbuf_ExecuteText(EXEC_NOW, "screenshot silent\n");
    const int wholeMsec = 1000 / clientCvars.aviDemo->integer;
    return std::max(Math_FloatToInt(static_cast<float>(wholeMsec) * com_timescale->value), 1);
}

static void advanceClock(int msec)
{
    cls.frameMsec = msec;
    cls.clientTime = Math_WrapAdd(cls.clientTime, msec);
    if (Cvar_IsOn(scr_timegraph))
        SCR_DebugGraph(static_cast<float>(msec) * 0.25f, 0);
}

void CL_RunFrame(int msec)
{
    if (!cl_running->integer)
        return;
    if (cls.state == CONN_DISCONNECTED)
        returnToMenu();
    advanceClock(clientCvars.aviDemo->integer && msec ? captureFilmFrame() : msec);

    if (DL_IsActive() == DL_BACKGROUND)
        DL_Poll();
    CL_SendChangedUserinfo();
    CL_WatchTimeout();
    CL_SendCommandsIfDue();
    CL_CheckForResend();
    CL_SetCGameTime();

    SCR_UpdateScreen();
    S_RunFrame();
    CIN_RunFullscreen();
    Con_RunConsole();
    cls.framesRun = Math_WrapAdd(cls.framesRun, 1);
}
