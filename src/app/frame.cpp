/*
 * Runs the engine one frame at a time: it dispatches events until the frame is long enough, runs
 * console text, scales the elapsed time and advances the server and then the client. lastFrameTime
 * is where the current measurement starts, and Com_StartFrameClock sets it before the first frame.
 * Errors thrown on the way reach Com_RunFrame, which passes them to the recovery code.
 */
#include "app/frame.h"

#include "app/app.h"
#include "app/app_cvars.h"
#include "app/config.h"
#include "app/shutdown.h"
#include "client/client.h"
#include "collision/collision.h"
#include "core/common.h"
#include "core/host.h"
#include "core/numeric.h"
#include "core/print.h"
#include "core/system.h"
#include "server/server.h"

#include <utility>

constexpr int MAX_FRAME_MSEC = 5000;
constexpr int MAX_LISTEN_SERVER_FRAME_MSEC = 200; // a local game slows down instead of leaping ahead
constexpr int HITCH_MSEC = 500;

static int32_t lastFrameTime;

namespace {

// Splits a frame's real time for com_speeds.
class stopwatch_t {
public:
    // Milliseconds since the last lap.
    int32_t lap()
    {
        // One reading ends this lap and starts the next, so no time falls between laps.
        const int32_t now = Sys_ClockMsec();
        return Math_WrapSub(now, std::exchange(last, now));
    }

private:
    int32_t last = Sys_ClockMsec();
};

struct frameSpeeds_t {
    int32_t waiting, server, clientEvents, client;
};

} // namespace

void Com_StartFrameClock()
{
    lastFrameTime = com_frameTime = Com_TimeMsec();
}

int Com_ScaleFrameMsec(int msec)
{
    const float timescale = com_timescale->value;
    // A fixed time replaces the real one and is not scaled. A timescale of 0 stops time only in
    // camera mode; otherwise it is ignored. The limit of 1e9 keeps the product within an int.
    if (appCvars.fixedTime->integer)
        msec = appCvars.fixedTime->integer;
    else if (timescale != 0 || com_cameraMode->integer)
        msec = Math_FloatToInt(std::min(static_cast<float>(msec) * timescale, 1e9f));
    // Slow motion must not round down to a standstill: 1 ms at a scale of 0.1 would be 0.
    if (msec < 1 && timescale != 0)
        msec = 1;

    if (!com_dedicated->integer)
        return std::min(msec, sv_running->integer ? MAX_LISTEN_SERVER_FRAME_MSEC : MAX_FRAME_MSEC);
    // Only a dedicated server gets here. A frame of 700 ms is reported but still passed on in
    // full.
    if (msec > HITCH_MSEC)
        Com_Print("Hitch warning: %i msec frame time\n", msec);
    return std::min(msec, MAX_FRAME_MSEC);
}

// Dispatches events until the frame has lasted long enough, and returns how long that is.
static int waitForFrame()
{
    const bool unlimited = com_dedicated->integer || com_timedemo->integer || appCvars.maxFps->integer < 1;
    // Whole milliseconds: a limit of 60 gives 16. Even an unlimited frame waits for the clock to
    // move by 1 ms, so it does not have zero length.
    const int leastMsec = unlimited ? 1 : 1000 / appCvars.maxFps->integer;
    for (;;) {
        com_frameTime = Com_EventLoop();
        // If the clock has gone back, measuring starts again from now; otherwise the loop would
        // wait until the old time was reached.
        if (Math_WrapSub(com_frameTime, lastFrameTime) < 0)
            lastFrameTime = com_frameTime;
        if (const int msec = Math_WrapSub(com_frameTime, lastFrameTime); msec >= leastMsec)
            return msec;
    }
}

static void followViewlog()
{
    if (std::exchange(com_viewlog->modified, false) && com_dedicated->value == 0)
        Sys_ShowConsole(com_viewlog->integer, false);
}

static void followDedicated()
{
    if (!com_dedicated->modified)
        return;
    Cvar_Get("dedicated", "0", 0); // applies the latched value
    // Cleared only after the latched value is applied, as that can mark the cvar modified again.
    com_dedicated->modified = false;

    if (com_dedicated->integer) {
        CL_Shutdown();
        Sys_ShowConsole(CONSOLE_SHOWN, true);
        return;
    }
    if (!cl_running->integer) {
        CL_Initialize();
        CL_StartModules();
    }
    Sys_ShowConsole(com_viewlog->integer, false);
}

static void printSpeeds(const frameSpeeds_t& speeds)
{
    // The server's and client's laps contain the game and renderer times, which are subtracted: a
    // server lap of 9 with 6 in the game prints sv 3 and gm 6.
    Com_Print("frame:%i all:%3i sv:%3i ev:%3i cl:%3i gm:%3i rf:%3i bk:%3i\n", com_frameNumber,
              speeds.server + speeds.clientEvents + speeds.client, speeds.server - time_game,
              speeds.waiting + speeds.clientEvents, speeds.client - time_frontend - time_backend, time_game,
              time_frontend, time_backend);
}

static void printTraceCounts()
{
    // Reading also resets the counters, so each line covers what happened since the last one.
    const cmCounters_t counts = std::exchange(cm_counters, {});
    Com_Print("%4i traces  (%ib %ip) %4i points\n", counts.traces, counts.brushTraces, counts.patchTraces,
              counts.pointSearches);
}

static void runFrame()
{
    Com_SaveConfigIfChanged();
    followViewlog();

    stopwatch_t stopwatch;
    frameSpeeds_t speeds{};
    const int realMsec = waitForFrame();
    Cbuf_Run();
    // Takes the moment the wait ended, not the present clock, so the time spent on the work below
    // counts toward the next frame's wait.
    lastFrameTime = com_frameTime;
    // Comes after the console text, so a timescale set there already applies to this frame.
    const int msec = Com_ScaleFrameMsec(realMsec);
    speeds.waiting = stopwatch.lap();

    SV_RunFrame(msec);
    // Stands before the test below, so a switch to or from dedicated decides whether the client
    // runs in this same frame.
    followDedicated();
    speeds.server = stopwatch.lap();

    if (!com_dedicated->integer) {
        // Again, so that a local server's packets reach the client without a frame's delay.
        Com_EventLoop();
        Cbuf_Run();
        speeds.clientEvents = stopwatch.lap();
        CL_RunFrame(msec);
        speeds.client = stopwatch.lap();
    }

    if (com_speeds->integer)
        printSpeeds(speeds);
    if (appCvars.showTrace->integer)
        printTraceCounts();
    com_frameNumber = Math_WrapAdd(com_frameNumber, 1);
}

void Com_RunFrame()
{
    try {
        runFrame();
    } catch (const comError_t& error) {
        Com_RecoverFromError(error);
    }
}
