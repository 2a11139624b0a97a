/*
 * Takes the server from registration through maps to shutdown. SV_SpawnMap discards the old
 * module, hunk and svMap, loads the map, starts the module, lets its entities settle, records the
 * baselines and then carries the connected clients over. SV_RestartMapInPlace repeats just the
 * module's part and keeps the rest of svMap. Shutdown tells the clients, then frees and zeroes
 * both svs and svMap. The order of the steps matters throughout, since later ones read what
 * earlier ones set up.
 */
#include "server/spawn.h"

#include "core/error.h"
#include "core/host.h"
#include "core/hunk.h"
#include "core/print.h"
#include "core/random.h"
#include "filesystem/filesystem.h"
#include "filesystem/pure.h"
#include "server/bots.h"
#include "server/clients.h"
#include "server/config_strings.h"
#include "server/connect.h"
#include "server/game_module.h"
#include "server/heartbeats.h"
#include "server/host.h"
#include "server/operator_commands.h"
#include "server/pure_check.h"
#include "server/reliable_commands.h"
#include "server/server.h"
#include "server/snapshots.h"
#include "server/world.h"

// The game gets these frames to settle its entities before the clients are let in, and one more afterwards.
constexpr int SETTLING_FRAMES = 3;
constexpr int32_t SETTLING_FRAME_MSEC = 100;

void SV_InitServerSubsystem()
{
    SV_RegisterOperatorCommands();
    SV_RegisterServerCvars();
    SV_RegisterBotCvars();
    SV_BotInitBotLib();
}

static void SV_Startup()
{
    // makeRoomForMap comes here only while sv_running is off, so a set flag means that the two
    // disagree and a second client array would replace the first.
    if (svs.initialized)
        Com_RaiseError(ERRLVL_FATAL, "SV_Startup: svs.initialized");
    SV_AllocateClientArray();
    svs.initialized = true;
    Cvar_SetForced("sv_running", "1");
}

static void SV_ClearMapState()
{
    // The strings lie in the zone and svMap holds the pointers to them, so they must be freed
    // before it is zeroed.
    SV_FreeConfigstrings();
    SV_ClearWorldSectors();
    std::construct_at(&svMap);
}

// Clients find the new identifier in the system information, and the new bit in their snapshots.
static void announceNewWorld()
{
    svs.spawnToggleBit ^= SNAPSHOT_SPAWN_TOGGLE;
    svMap.serverId = com_frameTime;
    Cvar_SetForced("sv_serverid", Com_Fmt("%i", svMap.serverId));
}

static void runSettlingFrames(int count, bool withBots)
{
    // The time moves on after each frame. A spawn or a restart runs 3 frames and then 1, which
    // adds 400 milliseconds to svs.time.
    for (int frame = 0; frame < count; frame++) {
        SV_CallGame(GAMEENTRY_RunFrame, svs.time);
        if (withBots)
            SV_RunBotFrame(svs.time);
        svs.time += SETTLING_FRAME_MSEC;
    }
}

static void makeRoomForMap()
{
    CL_LocalMapLoading();
    CL_ReleaseForMapLoad();
    Hunk_Clear();
    CM_UnloadMap();
    SV_ClearMapState();

    // The client array is in the zone and outlives the cleared hunk, which is how people stay
    // connected across maps. It is resized here, between maps, when sv_maxclients has changed.
    if (!sv_running->integer)
        SV_Startup();
    else if (sv_maxclients->modified)
        SV_ResizeClientArray();
    // Comes last because the old ring went with the hunk and the size of the new one depends on
    // the number of slots.
    SV_AllocateSnapshotRing();
}

static void loadMap(const char* name)
{
    com_random.seed = static_cast<uint32_t>(Com_TimeMsec());
    // Drawn anew for each map, and before the file system restarts with it.
    svMap.checksumFeed = SV_RandomWord() ^ Com_TimeMsec();
    FS_ResetPakReferences(0);
    FS_RestartForGame(svMap.checksumFeed);

    const int32_t checksum = CM_LoadMap(commandText_t(Com_Fmt("maps/%s.bsp", name)).c_str(), false);
    Cvar_SetForced("mapname", name);
    Cvar_SetForced("sv_mapChecksum", Com_Fmt("%i", checksum));
    SV_ResetWorldSectors();
}

static void carryClientOver(serverClient_t& client, bool killBots)
{
    // The module may refuse anyone again, person or bot, and its refusal becomes the reason for
    // the drop.
    if (client.isBot() && killBots) {
        SV_DropClient(client, "");
    } else if (const auto refusal = SV_OfferClientToGame(client, false)) {
        SV_DropClient(client, refusal->c_str());
    } else if (!client.isConnected()) {
        return; // the module dropped it meanwhile
    } else if (client.isBot()) {
        // A bot has no gamestate to wait for and enters at once. A person goes back to
        // CS_CONNECTED and enters after receiving the new one.
        SV_EnterWorld(client, client.lastInputCmd);
    } else {
        client.state = CS_CONNECTED;
        client.movesRun = false;
    }
}

void SV_SpawnMap(std::string_view name, bool killBots)
{
    const fixedText_t<MAX_VKPATH> map(name); // the name may be a cvar's text or a command's argument
    SV_FreeGameModule();
    Com_Print("------ Server Initialization ------\n");
    Com_Print("Server: %s\n", map.c_str());

    makeRoomForMap();
    Cvar_SetForced("nextmap", DEFAULT_NEXTMAP);
    Cvar_SetForced("cl_paused", "0");
    loadMap(map.c_str());
    announceNewWorld();
    // A restart renews serverId alone, so the other two go on naming the spawn.
    svMap.preRestartServerId = svMap.feedServerId = svMap.serverId;

    svMap.state = SVST_LOADING;
    SV_StartGameModule();
    // From here on the flag tells of a change made since this module started.
    sv_gametype->modified = false;
    runSettlingFrames(SETTLING_FRAMES, true);
    // After the settling frames, so that the baselines hold the entities where they came to rest,
    // and before any client is let in.
    SV_BuildBaselines();
    for (serverClient_t& client : svs.clients) {
        if (client.isConnected())
            carryClientOver(client, killBots);
    }
    runSettlingFrames(1, true);

    // The lists become part of the system information, so they must be set before that is
    // published.
    SV_PublishPackLists();
    SV_PublishCvars(CVF_SERVERINFO | CVF_SYSTEMINFO);
    svMap.state = SVST_RUNNING;
    SV_HeartbeatCommand();
    Hunk_SaveMark();
    Com_Print("-----------------------------------\n");
}

// The client may be dropped at each step: by a full queue of commands, or by the module.
static void reenterClient(serverClient_t& client, int delay)
{
    // Queued before the module sees the client, so that it precedes whatever the module sends on
    // entry.
    if (!SV_AddReliableCommand(client, "map_restart\n"))
        return;
    if (const auto refusal = SV_OfferClientToGame(client, false)) {
        SV_DropClient(client, refusal->c_str());
        Com_Print("SV_MapRestart_f(%d): dropped client %i - denied!\n", delay, SV_SlotOf(client));
    } else if (client.isConnected()) {
        // The map is still loaded on the client, so people enter as directly as bots, without a
        // new gamestate.
        SV_EnterWorld(client, client.lastInputCmd);
    }
}

void SV_RestartMapInPlace(int delay)
{
    announceNewWorld();
    svMap.state = SVST_LOADING;
    // Set while the module starts and settles, and cleared before clients come back. The baselines
    // and the snapshot ring stay those of the spawn.
    svMap.restartInProgress = true;
    SV_RestartGameModule();
    runSettlingFrames(SETTLING_FRAMES, false);
    svMap.state = SVST_RUNNING;
    svMap.restartInProgress = false;

    for (serverClient_t& client : svs.clients) {
        if (client.isConnected())
            reenterClient(client, delay);
    }
    runSettlingFrames(1, false);
}

// Twice, since nothing will be sent again. The local client is told directly.
static void SV_SendFinalMessage(const char* reason)
{
    for (int copy = 0; copy < 2; copy++) {
        for (serverClient_t& client : svs.clients) {
            if (!client.isConnected())
                continue;
            if (!client.isLoopback()) {
                SV_SendCommandToClients(&client, "print \"%s\"", reason);
                SV_SendCommandToClients(&client, "disconnect");
            }
            client.nextSnapshotTime = -1;
            SV_SendSnapshotMessage(client);
        }
    }
}

void SV_ShutdownServer(const char* reason)
{
    if (!Cvar_IsOn(sv_running))
        return;
    // A copy, so that the text outlasts whatever the steps below free.
    const commandText_t why(reason);
    Com_Print("----- Server Shutdown -----\n");
    // While an error is being handled the clients get no final message.
    if (!Com_ErrorEntered())
        SV_SendFinalMessage(why.c_str());
    SV_MasterFarewell();

    // The module goes first, while the clients and svMap still exist. svs is zeroed last because
    // it holds the span of the client array; that also clears the initialized flag, without which
    // SV_Startup would refuse the next start.
    SV_FreeGameModule();
    SV_ClearMapState();
    SV_FreeClientArray();
    std::construct_at(&svs);
    Cvar_SetForced("sv_running", "0");
    Cvar_SetForced("ui_singlePlayerActive", "0");
    Com_Print("---------------------------\n");
    CL_CloseConnection(false);
}
