/*
 * Registers the server's cvars from two tables of names, defaults and flags. Both go through
 * registerCvars, which also stores the record in one of the pointers of server_cvars.h where a row
 * names one. Code elsewhere in the server reads through those pointers without a test for null, so
 * registration must come before anything that uses them.
 */
#include "server/server_cvars.h"

namespace {

// One row of a table. Fields left out at its end become zero, so a row with just a name and a
// value has no flags and keeps no record. A row that keeps a record without needing flags must
// still write the 0, as sv_padPackets does.
struct cvarDefault_t {
    const char* name;
    const char* value;
    int32_t flags;
    cvarRecord_t** kept; // where the server keeps the record, if it does
};

} // namespace

static void registerCvars(std::span<const cvarDefault_t> cvars)
{
    for (const auto& [name, value, flags, kept] : cvars) {
        cvarRecord_t* record = Cvar_Get(name, value, flags);
        // What is kept is a pointer to the live record, so later changes of the cvar are seen
        // through it without another lookup.
        if (kept)
            *kept = record;
    }
}

void SV_RegisterServerCvars()
{
    // Rows with CVF_SERVERINFO also go out in the status reply, so adding one makes that longer.
    // The server itself sets read-only ones such as mapname and sv_serverid through
    // Cvar_SetForced. The status reply takes the protocol from this table, the info reply from
    // PROTOCOL_VERSION. The five master rows fill sv_masters from 0 to 4; a larger
    // MAX_MASTER_SERVERS needs more rows, or its last pointers stay null.
    static constexpr cvarDefault_t CVARS[] = {
        {"dmflags", "0", CVF_SERVERINFO},
        {"fraglimit", "20", CVF_SERVERINFO},
        {"timelimit", "0", CVF_SERVERINFO},
        {"g_gametype", "0", CVF_SERVERINFO | CVF_LATCHED, &sv_gametype},
        {"sv_keywords", "", CVF_SERVERINFO},
        {"protocol", "68", CVF_SERVERINFO | CVF_READONLY},
        {"mapname", "nomap", CVF_SERVERINFO | CVF_READONLY, &sv_mapname},
        {"sv_privateClients", "0", CVF_SERVERINFO, &sv_privateClients},
        {"sv_hostname", "noname", CVF_SAVE | CVF_SERVERINFO, &sv_hostname},
        {"sv_maxclients", "8", CVF_SERVERINFO | CVF_LATCHED, &sv_maxclients},
        {"sv_maxRate", "0", CVF_SAVE | CVF_SERVERINFO, &sv_maxRate},
        {"sv_minPing", "0", CVF_SAVE | CVF_SERVERINFO, &sv_minPing},
        {"sv_maxPing", "0", CVF_SAVE | CVF_SERVERINFO, &sv_maxPing},
        {"sv_floodProtect", "1", CVF_SAVE | CVF_SERVERINFO, &sv_floodProtect},
        {"sv_cheats", "1", CVF_SYSTEMINFO | CVF_READONLY},
        {"sv_serverid", "0", CVF_SYSTEMINFO | CVF_READONLY},
        {"sv_pure", "1", CVF_SYSTEMINFO, &sv_pure},
        {"sv_paks", "", CVF_SYSTEMINFO | CVF_READONLY},
        {"sv_pakNames", "", CVF_SYSTEMINFO | CVF_READONLY},
        {"sv_referencedPaks", "", CVF_SYSTEMINFO | CVF_READONLY},
        {"sv_referencedPakNames", "", CVF_SYSTEMINFO | CVF_READONLY},
        {"rconPassword", "", CVF_TRANSIENT, &sv_rconPassword},
        {"sv_privatePassword", "", CVF_TRANSIENT, &sv_privatePassword},
        {"sv_fps", "20", CVF_TRANSIENT, &sv_fps},
        {"sv_timeout", "200", CVF_TRANSIENT, &sv_timeout},
        {"sv_zombietime", "2", CVF_TRANSIENT, &sv_zombietime},
        {"nextmap", "", CVF_TRANSIENT},
        {"sv_allowDownload", "0", CVF_SERVERINFO, &sv_allowDownload},
        {"sv_master1", "", 0, &sv_masters[0]},
        {"sv_master2", "", CVF_SAVE, &sv_masters[1]},
        {"sv_master3", "", CVF_SAVE, &sv_masters[2]},
        {"sv_master4", "", CVF_SAVE, &sv_masters[3]},
        {"sv_master5", "", CVF_SAVE, &sv_masters[4]},
        {"sv_reconnectlimit", "3", 0, &sv_reconnectlimit},
        {"sv_showloss", "0"},
        {"sv_padPackets", "0", 0, &sv_padPackets},
        {"sv_killserver", "0", 0, &sv_killserver},
        {"sv_mapChecksum", "", CVF_READONLY},
        {"sv_lanForceRate", "1", CVF_SAVE, &sv_lanForceRate},
        {"sv_noReferencedPaks", "1", CVF_SAVE, &sv_noReferencedPaks},
    };
    registerCvars(CVARS);
}

// Most of these are for the game module, which copies them into the bot library's variables.
void SV_RegisterBotCvars()
{
    // No row names a place to keep its record, so these cvars have to be looked up by name. One
    // that the server is to read often needs a pointer in server_cvars.h and, in its row, both the
    // flags and the address of that pointer.
    static constexpr cvarDefault_t CVARS[] = {
        {"bot_enable", "1"},
        {"bot_developer", "0", CVF_CHEAT},
        {"bot_debug", "0", CVF_CHEAT},
        {"bot_maxdebugpolys", "2"},
        {"bot_groundonly", "1"},
        {"bot_reachability", "0"},
        {"bot_visualizejumppads", "0", CVF_CHEAT},
        {"bot_forceclustering", "0"},
        {"bot_forcereachability", "0"},
        {"bot_forcewrite", "0"},
        {"bot_aasoptimize", "0"},
        {"bot_saveroutingcache", "0"},
        {"bot_thinktime", "100", CVF_CHEAT},
        {"bot_reloadcharacters", "0"},
        {"bot_testichat", "0"},
        {"bot_testrchat", "0"},
        {"bot_testsolid", "0", CVF_CHEAT},
        {"bot_testclusters", "0", CVF_CHEAT},
        {"bot_fastchat", "0"},
        {"bot_nochat", "0"},
        {"bot_pause", "0", CVF_CHEAT},
        {"bot_report", "0", CVF_CHEAT},
        {"bot_grapple", "0"},
        {"bot_rocketjump", "1"},
        {"bot_challenge", "0"},
        {"bot_minplayers", "0"},
        {"bot_interbreedchar", "", CVF_CHEAT},
        {"bot_interbreedbots", "10", CVF_CHEAT},
        {"bot_interbreedcycle", "20", CVF_CHEAT},
        {"bot_interbreedwrite", "", CVF_CHEAT},
    };
    registerCvars(CVARS);
}
