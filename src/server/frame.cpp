// The server's frame: fixed steps of the game, then time-outs, messages to the clients and heartbeats.
#include "server/server.h"

#include "core/print.h"
#include "core/system.h"
#include "network/system.h"
#include "server/bots.h"
#include "server/clients.h"
#include "server/config_strings.h"
#include "server/game_module.h"
#include "server/heartbeats.h"
#include "server/snapshots.h"
#include "server/spawn.h"

// This is about 21.7 days in milliseconds and leaves some three days below the 32-bit maximum, so
// the restart comes well before the time could wrap.
constexpr int32_t TIME_LIMIT = 0x70000000;
constexpr int32_t UNKNOWN_PING = 999;
constexpr int32_t IDLE_WAIT_MSEC = 50;

// One long frame makes every client look silent, so it takes more than this many in a row.
constexpr int32_t TOLERATED_SILENT_FRAMES = 5;

static int32_t measuredPing(const serverClient_t& client)
{
    // Only acknowledged snapshots count: round trips of 40 and 60 beside an unanswered one give
    // 50. With none acknowledged the ping is unknown, and a larger average is capped at the same
    // 999.
    int64_t total = 0, count = 0;
    for (const sentSnapshot_t& sent : client.sentFrames) {
        if (sent.ackTime > 0) {
            total += sent.ackTime - sent.sentTime;
            count++;
        }
    }
    return count ? static_cast<int32_t>(std::min<int64_t>(total / count, UNKNOWN_PING)) : UNKNOWN_PING;
}

// A person's ping is stored twice, in the server's record and in the game module's client.
static void SV_UpdatePings()
{
    for (serverClient_t& client : svs.clients) {
        if (client.state != CS_ACTIVE || !client.gameEntity)
            client.ping = UNKNOWN_PING;
        else if (client.entityHas(SVF_BOTCLIENT))
            client.ping = 0;
        else
            client.ping = SV_GameClientForNum(SV_SlotOf(client))->ping = measuredPing(client);
    }
}

static void SV_ExpireClients()
{
    // In 64 bits the subtraction cannot wrap, however large the time-out is set.
    const int64_t dropPoint = svs.time - SV_CvarMsec(sv_timeout);
    const int64_t zombiePoint = svs.time - SV_CvarMsec(sv_zombietime);
    for (serverClient_t& client : svs.clients) {
        // A packet time ahead of the server's clock would put off the time-out, so it is pulled
        // back to now.
        client.lastPacketTime = std::min(client.lastPacketTime, svs.time);
        if (client.state == CS_ZOMBIE && client.lastPacketTime < zombiePoint) {
            Com_DevPrint("Going from CS_ZOMBIE to CS_FREE for client %d\n", SV_SlotOf(client));
            client.state = CS_FREE;
        } else if (!client.isConnected() || client.lastPacketTime >= dropPoint) {
            client.silentFrames = 0;
        } else if (++client.silentFrames > TOLERATED_SILENT_FRAMES) {
            // A silent client's slot becomes free at once, without the zombie wait.
            SV_DropClient(client, "timed out");
            client.state = CS_FREE;
        }
    }
}

// The local player's menu stops the game only while no other person is in it.
static bool SV_PauseCheck()
{
    if (!cl_paused->integer)
        return false;
    const auto isPerson = [](const serverClient_t& client) { return client.isConnected() && !client.isBot(); };
    const bool paused = std::ranges::count_if(svs.clients, isPerson) <= 1;
    if (paused != (sv_paused->integer != 0))
        Cvar_SetForced("sv_paused", paused ? "1" : "0");
    return paused;
}

static int32_t gameFrameMsec()
{
    // This keeps the division below from meeting zero.
    if (sv_fps->integer < 1)
        Cvar_SetForced("sv_fps", "10");
    // A rate of 20 gives steps of 50. Above 1000 the division gives 0, and a step of that length
    // would keep the loop in runGameFrames from ever ending.
    return std::max(1000 / sv_fps->integer, 1);
}

// The usual nextmap restarts a running server, and so could not bring back a stopped one.
static void stopAndStartAgain(const char* reason)
{
    const char* mapCommand = sv_gametype->integer == GAMETYPE_SINGLE_PLAYER ? "spmap"
                             : Cvar_IntOf("sv_cheats")                      ? "devmap"
                                                                            : "map";
    SV_ShutdownServer(reason);
    if (std::string_view(Cvar_TextOf("nextmap")) == DEFAULT_NEXTMAP)
        Cbuf_AddText(Com_Fmt("%s \"%s\"\n", mapCommand, sv_mapname->string));
    else
        Cbuf_AddText("vstr nextmap\n");
}

// More than the frame before the restart and the final messages can use up between them.
static int32_t snapshotIndexReserve()
{
    return svs.numSnapshotEntities + 4 * SV_SlotCount() * MAX_ENTITIES;
}

static bool restartIfDue()
{
    if (svs.time > TIME_LIMIT) {
        stopAndStartAgain("Restarting server due to time wrapping");
    } else if (svs.nextSnapshotEntities >= SNAPSHOT_INDEX_LIMIT - snapshotIndexReserve()) {
        stopAndStartAgain("Restarting server due to numSnapshotEntities wrapping");
    } else if (svMap.restartAt != 0 && svs.time >= svMap.restartAt) {
        // Cleared before the command is queued, so that the next frame does not ask for the same
        // restart again.
        svMap.restartAt = 0;
        Cbuf_AddText("map_restart 0\n");
    } else {
        return false;
    }
    return true;
}

static void runGameFrames(int32_t frameMsec)
{
    const int32_t started = com_speeds->integer ? Sys_ClockMsec() : 0;
    // Pings are renewed once, ahead of the steps, so the game module works with current values
    // however many steps follow.
    SV_UpdatePings();
    if (com_dedicated->integer)
        SV_RunBotFrame(svs.time);
    // A residual of 120 with steps of 50 runs the game twice and keeps 20 for the next frame.
    while (svMap.frameResidual >= frameMsec) {
        svMap.frameResidual -= frameMsec;
        svs.time += frameMsec;
        SV_CallGame(GAMEENTRY_RunFrame, svs.time);
    }
    if (com_speeds->integer)
        time_game = Math_WrapSub(Sys_ClockMsec(), started);
}

void SV_RunFrame(int msec)
{
    if (sv_killserver->integer) {
        SV_ShutdownServer("Server was killed.\n");
        Cvar_SetForced("sv_killserver", "0");
        return;
    }
    if (!sv_running->integer) {
        if (com_dedicated->integer)
            NET_SleepStub(IDLE_WAIT_MSEC);
        return;
    }
    // Returning before the residual grows means that paused time is not caught up later.
    if (SV_PauseCheck())
        return;

    const int32_t frameMsec = gameFrameMsec();
    svMap.frameResidual += msec;
    // With a local player the bots run every frame, on a time that includes the residual, even if
    // no game step is due. A dedicated server sleeps out the rest instead: at 30 of 50 it waits
    // 20, and its bots run in runGameFrames.
    if (!com_dedicated->integer) {
        SV_RunBotFrame(svs.time + svMap.frameResidual);
    } else if (svMap.frameResidual < frameMsec) {
        NET_SleepStub(frameMsec - svMap.frameResidual);
        return;
    }
    if (restartIfDue())
        return;

    // Changed cvars are published before the messages are built, so clients can hear of them in
    // this same frame.
    SV_PublishCvars(cvar_modifiedFlags);
    runGameFrames(frameMsec);
    // Expiry follows the steps because it compares with the time they have advanced, and it
    // precedes sending so that news of a drop can still go out now.
    SV_ExpireClients();
    SV_SendDueMessages();
    SV_SendHeartbeats();
}
