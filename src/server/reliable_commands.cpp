/*
 * Keeps a queue of numbered text commands for each client. A new text is stored under the next
 * reliableSequence; those numbered above reliableAcknowledge are pending, and
 * SV_WriteServerCommands writes them all again into each message. Writing removes nothing, so a
 * lost message costs no command.
 */
#include "server/reliable_commands.h"

#include "core/print.h"
#include "server/clients.h"
#include "server/state.h"

static void storeCommand(serverClient_t& client, std::string_view text)
{
    VK_strncpyz(client.reliableCommand(++client.reliableSequence).chars, text);
}

static void printPendingCommands(serverClient_t& client, const commandText_t& refused)
{
    Com_Print("===== pending server commands =====\n");
    for (int32_t sequence = client.reliableAcknowledge + 1; sequence <= client.reliableSequence; sequence++)
        Com_Print("cmd %5d: %s\n", sequence, client.reliableCommand(sequence).c_str());
    Com_Print("cmd %5d: %s\n", client.reliableSequence + 1, refused.c_str());
}

bool SV_AddReliableCommand(serverClient_t& client, std::string_view text)
{
    // The difference is the number pending: with 10 acknowledged and 12 the newest, 11 and 12 are
    // still out, which makes 2.
    if (client.reliableSequence - client.reliableAcknowledge < MAX_PENDING_COMMANDS) {
        storeCommand(client, text);
        return true;
    }
    // A client that is not connected is merely refused, so it is not dropped again.
    if (client.isConnected()) {
        printPendingCommands(client, commandText_t(text));
        SV_DropClient(client, "Server command overflow");
    }
    return false;
}

void SV_QueueFarewell(serverClient_t& client, const char* reason)
{
    // Stored without the test for room, since a client dropped for a full queue must still get its
    // reason.
    storeCommand(client, Com_Fmt("disconnect \"%s\"", reason));
}

static commandText_t SV_EscapeNewlines(std::string_view text)
{
    constexpr size_t MAX_LENGTH = MAX_STRING_CHARS - 3;
    commandText_t escaped;
    size_t length = 0;
    for (const char& c : text) {
        const std::string_view shown = c == '\n' ? "\\n" : std::string_view(&c, 1);
        // An escaped newline takes two characters and goes in whole or not at all.
        if (length + shown.size() > MAX_LENGTH)
            break;
        length += shown.copy(escaped.chars + length, shown.size());
    }
    return escaped;
}

void SV_SendCommandToClients(serverClient_t* client, const char* format, ...)
{
    commandText_t text;
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(text.chars, format, arguments);
    va_end(arguments);

    if (client) {
        SV_AddReliableCommand(*client, text.view());
        return;
    }
    if (com_dedicated->integer && text.view().starts_with("print"))
        Com_Print("broadcast: %s\n", SV_EscapeNewlines(text.view()).c_str());
    // An add may drop its client and so run the game module, but the text was formatted beforehand
    // and stays the same for the remaining clients.
    for (serverClient_t& each : svs.clients) {
        if (each.state >= CS_PRIMED)
            SV_AddReliableCommand(each, text.view());
    }
}

void SV_WriteServerCommands(serverClient_t& client, msg_t& msg)
{
    for (int32_t sequence = client.reliableAcknowledge + 1; sequence <= client.reliableSequence; sequence++) {
        MSG_WriteU8(msg, svc_serverCommand);
        MSG_WriteInt32(msg, sequence);
        MSG_WriteString(msg, client.reliableCommand(sequence).c_str());
    }
}
