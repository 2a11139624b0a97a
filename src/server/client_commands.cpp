/*
 * Runs one command from a client. Cmd_ParseArgs splits the text into the shared arguments from
 * which this code then reads, so it must come first. A first word found in the table runs a server
 * function; other commands go to the game module, if the client is not flooding and the map is
 * running.
 */
#include "server/client_commands.h"

#include "core/print.h"
#include "server/clients.h"
#include "server/downloads.h"
#include "server/game_module.h"
#include "server/pure_check.h"
#include "server/userinfo.h"

static void updateUserinfo(serverClient_t& client)
{
    VK_strncpyz(client.userinfo, Cmd_Arg(1));
    // Failure means that the userinfo has no room left, and costs the client its connection.
    if (SV_ApplyUserinfo(client))
        SV_CallGame(GAMEENTRY_ClientUserinfoChanged, SV_SlotOf(client));
    else
        SV_DropClient(client, USERINFO_TOO_FULL);
}

static constexpr struct {
    std::string_view name;
    void (*run)(serverClient_t& client);
} clientCommandTable[] = {
    {"userinfo", updateUserinfo},
    {"disconnect", [](serverClient_t& client) { SV_DropClient(client, "disconnected"); }},
    {"cp", SV_VerifyPackReport},
    {"vdr", [](serverClient_t& client) { client.pureVerified = client.pureReportReceived = false; }},
    {"download", SV_RequestDownload},
    {"nextdl", SV_AcknowledgeDownloadBlock},
    {"stopdl", SV_AbortDownload},
    {"donedl", SV_FinishDownloads},
};

void SV_ExecuteClientCommand(serverClient_t& client, const char* text, bool clientOk)
{
    Cmd_ParseArgs(text);
    for (const auto& [name, run] : clientCommandTable) {
        // The comparison is exact, so "CP" is not "cp" and goes on to the game module.
        if (name == Cmd_Arg(0)) {
            run(client);
            return;
        }
    }

    if (!clientOk)
        Com_DevPrint("client text ignored for %s: %s\n", client.name, Cmd_Arg(0));
    else if (svMap.state == SVST_RUNNING)
        SV_CallGame(GAMEENTRY_ClientCommand, SV_SlotOf(client));
}
