/*
 * Manages the array of client slots and takes a client from gamestate to play to being dropped.
 * SV_SendClientGameState makes it primed, SV_EnterWorld makes it active at its first move, and
 * SV_DropClient turns it into a zombie, or frees the slot at once for a bot. A record owns its
 * download and its queue of unsent messages, so these are released before a record is cleared or
 * discarded. A slot's number must stay the same while a client holds it.
 */
#include "server/clients.h"

#include "core/hunk.h"
#include "core/print.h"
#include "core/zone.h"
#include "network/delta.h"
#include "server/bots.h"
#include "server/connect.h"
#include "server/downloads.h"
#include "server/game_module.h"
#include "server/heartbeats.h"
#include "server/reliable_commands.h"
#include "server/transmit.h"
#include "server/userinfo.h"

// Also applies a latched value.
static size_t SV_ClampMaxClients(int minimum)
{
    const int wanted = Cvar_Get("sv_maxclients", "8", 0)->integer;
    const int count = std::clamp(wanted, minimum, MAX_CLIENTS);
    // Writes a corrected number back, so that the variable shows what is really in use.
    if (count != wanted)
        Cvar_SetForced("sv_maxclients", Com_Fmt("%i", count));
    sv_maxclients->modified = false;
    return static_cast<size_t>(count);
}

static void allocateSlots(size_t count)
{
    // The zone block passes from its owner to the bare span, and must later be freed by hand with
    // Z_Free.
    svs.clients = {Z_NewArray<serverClient_t>(count).release(), count};
}

void SV_AllocateClientArray()
{
    allocateSlots(SV_ClampMaxClients(1));
}

void SV_ResizeClientArray()
{
    // Finds the shortest array that still holds the last connected client. With clients in slots 0
    // and 3 of 8, used is 4, and a wish for 2 slots ends as 4.
    size_t used = svs.clients.size();
    while (used > 1 && !svs.clients[used - 1].isConnected())
        used--;
    const size_t count = SV_ClampMaxClients(static_cast<int>(used));
    if (count == svs.clients.size())
        return;

    // Slots past the cut are not copied, so whatever they own has to be released now.
    for (serverClient_t& client : svs.clients) {
        if (!client.isConnected())
            SV_ClearClient(client);
    }

    // The zone may not have room for both arrays.
    const hunkTemp_t<serverClient_t> kept = Hunk_TempArray<serverClient_t>(used);
    // Downloads and unsent queues change owner with the bytes, so the old array is freed without
    // releasing them.
    std::copy_n(svs.clients.data(), used, kept.get());
    Z_Free(std::exchange(svs.clients, {}).data());
    allocateSlots(count);
    std::copy_n(kept.get(), used, svs.clients.data());
}

void SV_FreeClientArray()
{
    for (serverClient_t& client : svs.clients)
        SV_ReleaseClientResources(client);
    if (!svs.clients.empty())
        Z_Free(std::exchange(svs.clients, {}).data());
}

int SV_ConnectedClientCount()
{
    return static_cast<int>(std::ranges::count_if(svs.clients, &serverClient_t::isConnected));
}

int SV_FirstPublicSlot()
{
    return std::clamp(sv_privateClients->integer, 0, SV_SlotCount());
}

void SV_ReleaseClientResources(serverClient_t& client)
{
    SV_CloseDownload(client);
    SV_DiscardUnsentMessages(client);
}

void SV_ClearClient(serverClient_t& client)
{
    SV_ReleaseClientResources(client);
    // Builds a fresh record over the old one. Pointers in it would be lost, hence the release
    // first.
    std::construct_at(&client);
}

static void writeGameState(const serverClient_t& client, msg_t& msg)
{
    MSG_WriteU8(msg, svc_gamestate);
    // Tells the client which reliable command is the newest, so that it knows where to go on.
    MSG_WriteInt32(msg, client.reliableSequence);
    for (int index = 0; index < MAX_CONFIGSTRINGS; index++) {
        if (const char* text = svMap.configStrings[index]) {
            MSG_WriteU8(msg, svc_configstring);
            MSG_WriteInt16(msg, index);
            MSG_WriteBigInfoString(msg, text);
        }
    }
    for (const serverEntity_t& entity : svMap.entities) {
        // Number 0 stands for an entity without a baseline.
        if (entity.baseline.entityNumber != 0) {
            MSG_WriteU8(msg, svc_baseline);
            MSG_WriteDeltaEntity(msg, nullptr, &entity.baseline, true);
        }
    }
    MSG_WriteU8(msg, svc_end);
    MSG_WriteInt32(msg, SV_SlotOf(client));
    MSG_WriteInt32(msg, svMap.checksumFeed);
}

void SV_SendClientGameState(serverClient_t& client)
{
    Com_DevPrint("SV_SendClientGameState() for %s\n", client.name);
    Com_DevPrint("Going from CS_CONNECTED to CS_PRIMED for %s\n", client.name);
    // A client may be active already when it gets a new gamestate; it falls back to primed and
    // must send a move to enter again.
    client.state = CS_PRIMED;
    client.pureVerified = client.pureReportReceived = client.movesRun = false;
    // answerStaleId compares later acknowledgements with this number to notice a lost gamestate.
    client.gamestateMessage = client.channel.outSequence;

    serverMessage_t message(client);
    SV_WriteServerCommands(client, message);
    writeGameState(client, message);
    if (!message.fits()) {
        SV_WarnOfOverflow(client);
        SV_DropClient(client, "gamestate overflowed");
        return;
    }

    // Only an earlier gamestate can be waiting, and a client may ask for any number of them.
    SV_DiscardUnsentMessages(client);
    // This sequence number now carries a gamestate, so no snapshot may be coded against its ring
    // entry.
    if (!client.channel.sendingFragments)
        client.currentSnapshot().wasSent = false;
    SV_TransmitClientMessage(message, client);
}

void SV_EnterWorld(serverClient_t& client, const inputCmd_t& command)
{
    Com_DevPrint("Going from CS_PRIMED to CS_ACTIVE for %s\n", client.name);
    client.state = CS_ACTIVE;
    SV_AttachGameEntity(client);
    // Without a base the first snapshot goes out whole, and the time below makes it due at once.
    client.deltaBaseMessage = -1;
    client.nextSnapshotTime = svs.time;
    client.lastInputCmd = command;
    SV_CallGame(GAMEENTRY_ClientBegin, SV_SlotOf(client));
}

void SV_DropClient(serverClient_t& client, const char* reason)
{
    // Makes a second drop harmless, such as one that comes about while the first is still under
    // way.
    if (!client.isConnected())
        return;
    const int slot = SV_SlotOf(client);
    const commandText_t why(reason); // it may lie in the module's memory
    const commandText_t announcement(Com_Fmt("print \"%s^7 %s\n\"", client.name, why.c_str()));

    // The announcement can overflow other clients and so run the game module; by then this one must count as gone.
    const bool hadGamestate = std::exchange(client.state, CS_ZOMBIE) >= CS_PRIMED;
    if (!client.isBot())
        SV_ReleaseChallenge(client.channel.peerAddress);
    SV_ReleaseClientResources(client);
    // The client is a zombie by now, so its own copy of the announcement is queued by hand, and
    // only if it had been sent a gamestate.
    if (hadGamestate)
        SV_AddReliableCommand(client, announcement.view());
    SV_SendCommandToClients(nullptr, "%s", announcement.c_str());

    Com_DevPrint("Going to CS_ZOMBIE for %s\n", client.name);
    // The module is told while the slot still has its userinfo, which is emptied further down.
    SV_CallGame(GAMEENTRY_ClientDisconnect, slot);
    SV_QueueFarewell(client, why.c_str());
    // Must follow the module's call, since it frees the slot and takes the bot flag off the
    // entity.
    if (client.isBot())
        SV_BotFreeClient(slot);
    SV_SetUserinfo(slot, "");
    // True when the last connected client has left.
    if (SV_ConnectedClientCount() == 0)
        SV_HeartbeatCommand();
}
