#include "client/connection/system_info.h"

#include "client/state.h"
#include "core/info.h"
#include "core/print.h"
#include "core/zone.h"
#include "filesystem/paths.h"
#include "filesystem/pure.h"

#include <string>

// Running out of cvar records or of the small zone is fatal, so a server gets only a share of either.
constexpr int MAX_SERVER_MADE_CVARS = 128;
constexpr int RECORDS_KEPT_FREE = 64;
constexpr size_t SMALL_ZONE_KEPT_FREE = 128 * 1024;

// Over all the servers of this run, since a cvar's record is never used again.
static int serverMadeCount;

static bool mayCreate(std::string_view name)
{
    return !name.empty() && name.find_first_of("\";") == name.npos && serverMadeCount < MAX_SERVER_MADE_CVARS &&
           Cvar_FreeRecords() > RECORDS_KEPT_FREE;
}

static bool mayChange(const cvarRecord_t& cvar)
{
    // One that has since become a saved setting is the player's.
    return (cvar.flags & CVF_SYSTEMINFO) || (cvar.serverMade && !(cvar.flags & CVF_SAVE));
}

static void setFromServer(const std::string& name, const std::string& value)
{
    const cvarRecord_t* const cvar = Cvar_Find(name.c_str());
    const bool allowed = cvar ? mayChange(*cvar) : mayCreate(name);
    if (!allowed || !Z_HasRoom(SMALL_ZONE_KEPT_FREE + name.size() + 2 * value.size(), ZTAG_SMALL)) {
        Com_DevPrint("The server may not set %s\n", name.c_str());
    } else if (cvar) {
        Cvar_SetForced(name.c_str(), value.c_str());
    } else {
        // Not forced, so that whoever registers it later still chooses its default.
        Cvar_Set2(name.c_str(), value.c_str(), false)->serverMade = true;
        serverMadeCount++;
    }
}

static void applyCvars(std::string_view info)
{
    bool namesGame = false;
    while (!info.empty()) {
        const auto [key, value] = Info_ReadPair(info);
        if (VK_EqualNoCase(key, "fs_game")) {
            if (!FS_IsValidGameDir(value))
                Com_RaiseError(ERRLVL_DROP, "The server's fs_game is not a plain directory name");
            namesGame = true;
        }
        if (!NET_IsLoopbackAddress(conn.hostAddress)) // a local server's cvars are these very ones
            setFromServer(std::string(key), std::string(value));
    }
    if (!namesGame)
        Cvar_SetForced("fs_game", "");
}

void CL_ApplySystemInfo()
{
    const char* const info = cl.levelState.text(CONFIGSTRING_SYSTEMINFO);
    cl.levelId = VK_atoi(Info_ValueForKey(info, "sv_serverid"));
    if (conn.demoPlaying)
        return;

    if (VK_atoi(Info_ValueForKey(info, "sv_cheats")) == 0)
        Cvar_ResetCheats();
    FS_SetServerPaks(Info_ValueForKey(info, "sv_paks"), Info_ValueForKey(info, "sv_pakNames"));
    FS_SetServerReferencedPaks(Info_ValueForKey(info, "sv_referencedPaks"),
                               Info_ValueForKey(info, "sv_referencedPakNames"));
    applyCvars(info);
    connectedToPure = Cvar_IntOf("sv_pure") != 0;
}
