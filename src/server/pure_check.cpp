/*
 * Publishes which pack files the server has loaded, and checks each client's report of the packs
 * it uses. SV_PublishPackLists fills the cvars when sv_pure is on and empties the loaded lists
 * when it is off. SV_VerifyPackReport reads a report from the current command arguments, records
 * the verdict in the client and drops one that fails.
 */
#include "server/pure_check.h"

#include "core/print.h"
#include "filesystem/filesystem.h"
#include "filesystem/pure.h"
#include "server/clients.h"
#include "server/snapshots.h"
#include "server/state.h"

constexpr char CGAME_FILE[] = "vm/cgame.vkm";
constexpr char UI_FILE[] = "vm/ui.vkm";

// Positions of the report's arguments; the pack checksums run from the last of these up to a final
// check value.
enum reportArgument_t { REPORT_SERVER_ID = 1, REPORT_CGAME, REPORT_UI, REPORT_SEPARATOR, REPORT_FIRST_PACK };

void SV_PublishPackLists()
{
    const bool pure = sv_pure->integer != 0;
    Cvar_SetForced("sv_paks", pure ? FS_LoadedPakSums() : "");
    Cvar_SetForced("sv_pakNames", pure ? FS_LoadedPakNameList() : "");
    if (pure && !*Cvar_TextOf("sv_paks"))
        Com_Print("WARNING: sv_pure set but no PK3 files loaded\n");

    // No client here loads this file, yet its pack must count as referenced.
    if (pure && com_dedicated->integer) {
        ownedHandle_t cgame;
        FS_FOpenFileRead(CGAME_FILE, cgame.out(), false);
    }

    const bool listReferenced = !sv_noReferencedPaks->integer;
    Cvar_SetForced("sv_referencedPaks", listReferenced ? FS_ReferencedPakSums() : "");
    Cvar_SetForced("sv_referencedPakNames", listReferenced ? FS_ReferencedPakNameList() : "");
}

static bool namesPackOf(const char* argument, const char* gamePath)
{
    int32_t checksum;
    // The checksum is filled in only for a file found in a pack, so that test comes first.
    return FS_FileInPack(gamePath, &checksum) == 1 && argument[0] != '@' && VK_atoi(argument) == checksum;
}

static std::vector<int32_t> sortedArguments(int first, int end)
{
    std::vector<int32_t> numbers;
    for (int index = first; index < end; index++)
        numbers.push_back(VK_atoi(Cmd_Arg(index)));
    // Both the search for duplicates and the subset test in isReportGood need sorted numbers.
    std::ranges::sort(numbers);
    return numbers;
}

// Replaces the command's arguments.
static bool isReportGood()
{
    const int last = Cmd_ArgCount() - 1;
    if (last < REPORT_FIRST_PACK || !namesPackOf(Cmd_Arg(REPORT_CGAME), CGAME_FILE) ||
        !namesPackOf(Cmd_Arg(REPORT_UI), UI_FILE) || Cmd_Arg(REPORT_SEPARATOR)[0] != '@')
        return false;

    const std::vector<int32_t> reported = sortedArguments(REPORT_FIRST_PACK, last);
    // With a feed of 100 and packs 5 and 9 the value goes 100, 102, 99, 106, and the last argument
    // must be 106.
    int32_t checkValue = svMap.checksumFeed ^ static_cast<int32_t>(reported.size());
    for (const int32_t checksum : reported)
        checkValue ^= checksum;
    if (checkValue != VK_atoi(Cmd_Arg(last)) || std::ranges::adjacent_find(reported) != reported.end())
        return false;

    Cmd_ParseArgs(FS_LoadedPakPureSums());
    return std::ranges::includes(sortedArguments(0, Cmd_ArgCount()), reported);
}

void SV_VerifyPackReport(serverClient_t& client)
{
    if (!sv_pure->integer)
        return;
    // The wrapping difference keeps the order right when ids overflow. An older report is ignored,
    // not judged.
    if (Math_WrapSub(VK_atoi(Cmd_Arg(REPORT_SERVER_ID)), svMap.feedServerId) < 0) {
        Com_DevPrint("ignoring outdated cp command from client %s\n", client.name);
        return;
    }

    client.pureReportReceived = true;
    client.pureVerified = isReportGood();
    if (client.pureVerified)
        return;

    // A client shows why it was dropped only once a snapshot has taken it past loading.
    client.nextSnapshotTime = -1;
    client.state = CS_ACTIVE;
    SV_SendSnapshotMessage(client);
    SV_DropClient(client, "Unpure client detected. Invalid .PK3 files referenced!");
}
