/*
 * Takes a client's message apart in the order it was written: the server id, two acknowledgements,
 * reliable commands, and then at most one block of moves. The acknowledgements must be read before
 * the moves, because they help to form the key that decodes them. A message with another server id
 * is normally not read further, though it may bring a new gamestate. Commands go to
 * SV_ExecuteClientCommand and moves to the game module, and either can end with the client
 * dropped.
 */
#include "server/client_messages.h"

#include "core/print.h"
#include "core/secret.h"
#include "network/delta.h"
#include "server/client_commands.h"
#include "server/clients.h"
#include "server/game_module.h"

constexpr int FLOOD_MSEC = 1000;

// The command as the log may show it: whatever follows a password's key in an info string is masked.
static commandText_t withoutSecrets(std::string_view command)
{
    commandText_t shown;
    // The text is cut at its backslashes, and a part is masked when the part before it is a secret
    // name. From \password\abc come an empty part, "password" and "abc", and the last is masked.
    for (bool secret = false;;) {
        const size_t end = command.find('\\');
        const std::string_view part = command.substr(0, end);
        VK_strcat(shown.chars, secret ? MASKED_SECRET : part);
        if (end == std::string_view::npos)
            return shown;
        VK_strcat(shown.chars, "\\");
        secret = Com_IsSecretName(part);
        command.remove_prefix(end + 1);
    }
}

// Every command moves the deadline, so a client that keeps sending too fast gets none through.
static bool isFlooding(serverClient_t& client)
{
    // The exchange sets the new deadline and yields the old one. After a command at 5000 the
    // deadline is 6000; one at 5900 is too soon and moves it to 6900, and one at 6900 passes.
    const bool tooSoon = svs.time < std::exchange(client.floodUntilTime, svs.time + FLOOD_MSEC);
    return tooSoon && !cl_running->integer && client.state == CS_ACTIVE && sv_floodProtect->integer;
}

// False when the client is gone afterwards.
static bool SV_ReadClientCommand(serverClient_t& client, msg_t& msg)
{
    const int32_t sequence = MSG_ReadInt32(msg);
    const commandText_t text(MSG_ReadText(msg));
    // A client repeats its commands until they are acknowledged, so one that has already run is
    // skipped without ending the message.
    if (sequence <= client.lastCommandSequence)
        return true;

    Com_DevPrint("clientCommand: %s : %i : %s\n", client.name, sequence, withoutSecrets(text.view()).c_str());
    // After command 7, number 10 gives 10 - 7 - 1 = 2 lost commands. They cannot be made up for,
    // so the client is dropped.
    if (const int32_t skipped = sequence - client.lastCommandSequence - 1; skipped > 0) {
        Com_Print("Client %s lost %i clientCommands\n", client.name, skipped);
        SV_DropClient(client, "Lost reliable commands");
        return false;
    }

    SV_ExecuteClientCommand(client, text.c_str(), !isFlooding(client));
    client.lastCommandSequence = sequence;
    client.lastCommandText = text;
    // The command itself may have dropped the client, as "disconnect" does.
    return client.isConnected();
}

void SV_ApplyUsercmd(serverClient_t& client, const inputCmd_t& command)
{
    // Kept even when the client is not active; its time is what later moves are compared with.
    client.lastInputCmd = command;
    if (client.state == CS_ACTIVE)
        SV_CallGame(GAMEENTRY_ClientThink, SV_SlotOf(client));
}

// Empty when the count is bad.
static std::span<const inputCmd_t> decodeMoves(serverClient_t& client, msg_t& msg,
                                               std::span<inputCmd_t, MAX_PACKET_USERCMDS> room)
{
    const int count = MSG_ReadU8(msg);
    if (count < 1 || count > MAX_PACKET_USERCMDS) {
        Com_Print("%s", count < 1 ? "cmdCount < 1\n" : "cmdCount > MAX_PACKET_USERCMDS\n");
        return {};
    }

    // Client and server must form the same key, so this relies on the acknowledgements just read
    // from this message.
    const int32_t key = NET_InputCmdKey(svMap.checksumFeed, client.lastAckedMessage,
                                        client.reliableCommand(client.reliableAcknowledge).c_str());
    const std::span<inputCmd_t> moves = room.first(static_cast<size_t>(count));
    // The first move is coded against an all-zero command and the others against the one before,
    // so they must be decoded in order.
    inputCmd_t previous{};
    for (inputCmd_t& move : moves) {
        MSG_ReadInputCmdDeltaKeyed(msg, key, previous, move);
        previous = move;
    }
    return moves;
}

// Brings a primed client into the world, and answers whether its moves are to be run.
static bool admitMoves(serverClient_t& client, const inputCmd_t& first)
{
    // The client has not yet reported its packs. One that is already active gets the gamestate
    // again; a primed one is simply waited for.
    if (sv_pure->integer && !client.pureVerified && !client.pureReportReceived) {
        if (client.state == CS_ACTIVE) {
            Com_DevPrint("%s: didn't get cp command, resending gamestate\n", client.name);
            SV_SendClientGameState(client);
        }
        return false;
    }
    if (client.state == CS_PRIMED)
        SV_EnterWorld(client, first);
    if (sv_pure->integer && !client.pureVerified)
        SV_DropClient(client, "Cannot validate pure client!");
    // A client that is not active gets its next snapshot whole, not as a delta.
    if (client.state != CS_ACTIVE)
        client.deltaBaseMessage = -1;
    return client.state == CS_ACTIVE;
}

static void SV_ReadUserMoves(serverClient_t& client, msg_t& msg, bool delta)
{
    client.deltaBaseMessage = delta ? client.lastAckedMessage : -1;
    inputCmd_t room[MAX_PACKET_USERCMDS];
    const std::span<const inputCmd_t> moves = decodeMoves(client, msg, room);
    if (moves.empty())
        return;

    client.sentFrame(client.lastAckedMessage).ackTime = svs.time;
    if (!admitMoves(client, moves.front()))
        return;

    // Moves are repeated in later packets against loss; one later than the newest is from before a map restart.
    client.movesRun = true;
    for (const inputCmd_t& move : moves) {
        // With 1000 as the last time run, moves at 980, 1010 and 1030 run just the latter two.
        // SV_ApplyUsercmd advances that time, so a repeat within the packet is skipped as well.
        if (move.cmdTime <= moves.back().cmdTime && move.cmdTime > client.lastInputCmd.cmdTime)
            SV_ApplyUsercmd(client, move);
    }
}

// False when they are impossible, and the message with them.
static bool readAcknowledgements(serverClient_t& client, msg_t& msg)
{
    client.lastAckedMessage = MSG_ReadInt32(msg);
    if (client.lastAckedMessage < 0)
        return false;

    const int32_t command = MSG_ReadInt32(msg);
    const bool possible =
        command >= client.reliableSequence - MAX_PENDING_COMMANDS && command <= client.reliableSequence;
    // An impossible number is replaced by the newest sequence, which leaves no command pending,
    // and the message is given up.
    client.reliableAcknowledge = possible ? command : client.reliableSequence;
    return possible;
}

// A client that downloads learns of a new map only from the gamestate that it asks for at the end.
static bool mayHaveStaleId(const serverClient_t& client)
{
    return client.isDownloading() || client.lastCommandText.view().find("nextdl") != std::string_view::npos;
}

static void answerStaleId(serverClient_t& client, int32_t serverId)
{
    const auto sinceSpawn = [](int32_t id) {
        return static_cast<uint32_t>(Math_WrapSub(id, svMap.preRestartServerId));
    };
    // The unsigned comparison puts ids from before the restart point last. With 100 there and 103
    // current, id 101 gives 1 < 3 and is ignored; id 90 wraps to a huge number and counts as
    // another map.
    if (sinceSpawn(serverId) < sinceSpawn(svMap.serverId)) {
        // Being from the same map, the client needs no new gamestate.
        Com_DevPrint("%s : ignoring pre map_restart / outdated client message\n", client.name);
    } else if (client.lastAckedMessage > client.gamestateMessage) {
        // It has acknowledged something later than the gamestate and still uses another id, so the
        // gamestate never arrived.
        Com_DevPrint("%s : dropped gamestate, resending\n", client.name);
        SV_SendClientGameState(client);
    }
}

void SV_ExecuteClientMessage(serverClient_t& client, msg_t& msg)
{
    MSG_SetBitMode(msg);
    const int32_t serverId = MSG_ReadInt32(msg);
    if (!readAcknowledgements(client, msg))
        return;
    if (serverId != svMap.serverId && !mayHaveStaleId(client)) {
        answerStaleId(client, serverId);
        return;
    }

    int32_t opcode;
    while ((opcode = MSG_ReadU8(msg)) == clc_reliableCommand) {
        // False means that the client is gone, and the rest of its message must not be run.
        if (!SV_ReadClientCommand(client, msg))
            return;
    }
    if (opcode == clc_userMove || opcode == clc_userMoveNoDelta)
        SV_ReadUserMoves(client, msg, opcode == clc_userMove);
    else if (opcode != clc_end)
        Com_Print("WARNING: bad command byte for client %i\n", SV_SlotOf(client));
}
