/*
 * Keeps cl.serverTime as the client's clock plus serverTimeDelta, and corrects that difference as
 * snapshots arrive. CL_SetCGameTime drives it all: in CONN_PRIMED it waits for a usable snapshot,
 * and from then on it advances the time each frame. A live connection then retunes the difference,
 * while a demo reads messages until its snapshot is ahead of the time. snapArrived and
 * extrapolatedSnapshot are cleared as they are read, so each counts once.
 */
#include "client/server_time.h"

#include "client/cvars.h"
#include "client/demo.h"
#include "client/state.h"
#include "core/common.h"
#include "core/print.h"
#include "core/system.h"

#include <algorithm>
#include <utility>

constexpr int MAX_NUDGE_MSEC = 30;
constexpr int EXTRAPOLATION_MARGIN_MSEC = 5;
constexpr int RESET_GAP_MSEC = 500;
constexpr int FAST_GAP_MSEC = 100;
constexpr int TIMEDEMO_FRAME_MSEC = 50;

static void CL_EnterActiveState()
{
    // The arrival has been used up by now, so the client stays in CONN_PRIMED until another
    // snapshot comes.
    if (cl.snap.flags & SNAPSHOT_NOT_ACTIVE)
        return;
    cls.state = CONN_ACTIVE;
    // A snapshot of 5000 at client time 12000 gives -7000, so the reckoning starts exactly at the
    // snapshot.
    cl.serverTimeDelta = Math_WrapSub(cl.snap.serverTime, cls.clientTime);
    cl.oldServerTime = conn.timeDemoBase = cl.snap.serverTime;

    // A line of its own, so that what is queued next is not run as part of it.
    if (const char* action = clientCvars.activeAction->string; *action) {
        Cbuf_AddText(Com_Fmt("%s\n", action));
        Cvar_SetForced("activeAction", "");
    }
}

static void awaitFirstSnapshot()
{
    if (conn.demoPlaying) {
        // The frame that loaded the level is a long one, and must not count as time played.
        if (!std::exchange(conn.demoFirstFrameSkipped, true))
            return;
        CL_ReadDemoMessage();
    }
    // The state is tested again because reading the demo may have changed it.
    if (cls.state == CONN_PRIMED && std::exchange(cl.snapArrived, false))
        CL_EnterActiveState();
}

static void advanceServerTime()
{
    const int nudge = std::clamp(clientCvars.timeNudge->integer, -MAX_NUDGE_MSEC, MAX_NUDGE_MSEC);
    const int32_t reckoned = Math_WrapAdd(cls.clientTime, cl.serverTimeDelta);
    // A positive nudge holds the time back, but never below the last one: reckoned 1000 with a
    // nudge of 20 gives 980, and stays at 990 if that was reached before.
    cl.serverTime = cl.oldServerTime = std::max(Math_WrapSub(reckoned, nudge), cl.oldServerTime);
    // Tested without the nudge. For a snapshot of 1000, a reckoning of 995 sets the flag and 994
    // does not.
    if (Math_WrapSub(reckoned, cl.snap.serverTime) >= -EXTRAPOLATION_MARGIN_MSEC)
        cl.extrapolatedSnapshot = true;
}

// The clock creeps toward the server's until it catches up with the latest snapshot, and then steps back. So it runs
// as little behind as the connection allows.
static void CL_RetuneServerDelta()
{
    const bool show = clientCvars.showTimeDelta->integer != 0;
    const int32_t newDelta = Math_WrapSub(cl.snap.serverTime, cls.clientTime);
    const int32_t error = Math_WrapSub(newDelta, cl.serverTimeDelta);
    // Widened first, since the lowest 32-bit value has no positive counterpart.
    const int64_t gap = std::abs(int64_t{error});

    if (gap > RESET_GAP_MSEC) {
        cl.serverTimeDelta = newDelta;
        // oldServerTime is moved as well, or it would hold the time up after a step backward.
        cl.serverTime = cl.oldServerTime = cl.snap.serverTime;
        if (show)
            Com_Print("<RESET> ");
    } else if (gap > FAST_GAP_MSEC) {
        // Half the error is taken at once: 200 moves the difference by 100.
        cl.serverTimeDelta = Math_WrapAdd(cl.serverTimeDelta, error >> 1);
        if (show)
            Com_Print("<FAST> ");
    } else if (com_timescale->value == 0 || com_timescale->value == 1) {
        cl.serverTimeDelta = Math_WrapAdd(cl.serverTimeDelta, std::exchange(cl.extrapolatedSnapshot, false) ? -2 : 1);
    }
    if (show)
        Com_Print("%i ", cl.serverTimeDelta);
}

static void feedDemo()
{
    if (com_timedemo->integer) {
        if (conn.timeDemoFrames++ == 0)
            conn.timeDemoStart = Sys_ClockMsec();
        // Each frame counts for 50 ms however long it took; the first one is at the base plus 50.
        cl.serverTime = Math_WrapAdd(conn.timeDemoBase, Math_WrapMul(conn.timeDemoFrames, TIMEDEMO_FRAME_MSEC));
    }
    while (cls.state == CONN_ACTIVE && cl.serverTime >= cl.snap.serverTime)
        CL_ReadDemoMessage();
}

void CL_SetCGameTime()
{
    if (cls.state == CONN_PRIMED)
        awaitFirstSnapshot();
    if (cls.state != CONN_ACTIVE)
        return;
    if (!cl.snap.valid)
        Com_RaiseError(ERRLVL_DROP, "CL_SetCGameTime: !cl.snap.valid");
    if (sv_paused->integer && cl_paused->integer && sv_running->integer)
        return;
    if (cl.snap.serverTime < cl.oldFrameServerTime)
        Com_RaiseError(ERRLVL_DROP, "cl.snap.serverTime < cl.oldFrameServerTime");
    cl.oldFrameServerTime = cl.snap.serverTime;

    if (!conn.demoPlaying || !clientCvars.freezeDemo->integer)
        advanceServerTime();
    // The flag is cleared for a demo too, which is never retuned.
    if (std::exchange(cl.snapArrived, false) && !conn.demoPlaying)
        CL_RetuneServerDelta();
    if (conn.demoPlaying)
        feedDemo();
}
