/*
 * Announces a public dedicated server to each named master server. SV_SendHeartbeats does nothing
 * until svs.nextHeartbeatTime is reached, and the command only moves that time into the past.
 */
#include "server/heartbeats.h"

#include "core/print.h"
#include "server/state.h"

constexpr int32_t HEARTBEAT_MSEC = 300000;
constexpr int32_t LONG_AGO = -9999999;
constexpr char HEARTBEAT_GAME[] = "Vorlek-1";

// Each stands for its cvar's text until that is modified.
static netAddress_t masterAddresses[MAX_MASTER_SERVERS];

// A name that cannot be resolved is cleared, since every try would stall the game.
static bool resolveMaster(cvarRecord_t& master, netAddress_t& address)
{
    Com_Print("Resolving %s\n", master.string);
    const bool resolved = NET_ParseAddress(master.string, address);
    if (resolved) {
        // A name without a colon gets the usual master port; one that carries a port keeps it.
        if (!std::strchr(master.string, ':'))
            address.setPort(PORT_MASTER);
        const ipBytes_t& ip = address.ipBytes;
        Com_Print("%s resolved to %i.%i.%i.%i:%i\n", master.string, ip[0], ip[1], ip[2], ip[3], address.port());
    } else {
        Com_Print("Couldn't resolve address: %s\n", master.string);
        Cvar_SetForced(master.name, "");
    }
    // Cleared last, so that emptying the cvar above cannot leave it marked.
    master.modified = false;
    return resolved;
}

void SV_SendHeartbeats()
{
    if (!com_dedicated || com_dedicated->integer != DEDICATED_PUBLIC || svs.time < svs.nextHeartbeatTime)
        return;
    svs.nextHeartbeatTime = svs.time + HEARTBEAT_MSEC;

    for (int index = 0; index < MAX_MASTER_SERVERS; index++) {
        cvarRecord_t& master = *sv_masters[index];
        // An unmodified name uses the stored address, which saves a lookup at each heartbeat.
        if (!master.string[0] || (master.modified && !resolveMaster(master, masterAddresses[index])))
            continue;
        Com_Print("Sending heartbeat to %s\n", master.string);
        NET_SendOOBText(SIDE_SERVER, masterAddresses[index], "heartbeat %s\n", HEARTBEAT_GAME);
    }
}

void SV_HeartbeatCommand()
{
    svs.nextHeartbeatTime = LONG_AGO;
}

void SV_MasterFarewell()
{
    for (int copy = 0; copy < 2; copy++) {
        // The first send puts the next one five minutes ahead, so the second copy goes out only if
        // the time is reset again.
        SV_HeartbeatCommand();
        SV_SendHeartbeats();
    }
}
