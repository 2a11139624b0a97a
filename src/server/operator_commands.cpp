/*
 * Carries out the operator's console commands: kicking players, showing status and settings,
 * talking to players, and changing, restarting or stopping the map. Each handler reads its own
 * arguments through Cmd_Arg, and those that need a server or a player first pass through the
 * shared checks, which print the complaint themselves so that the handler can simply return. Names
 * and slot numbers are turned into a client record by two finders that also report their own
 * failures. SV_RegisterOperatorCommands ties the names to the handlers.
 */
#include "server/operator_commands.h"

#include "core/print.h"
#include "filesystem/filesystem.h"
#include "server/clients.h"
#include "server/config_strings.h"
#include "server/game_module.h"
#include "server/heartbeats.h"
#include "server/reliable_commands.h"
#include "server/server.h"
#include "server/spawn.h"
#include "server/world.h"

constexpr int CONFIGSTRING_RESTART_TIME = 5;
constexpr int DEFAULT_RESTART_SECONDS = 5;

static bool requireRunning()
{
    if (!sv_running->integer)
        Com_Print("Server is not running.\n");
    return sv_running->integer != 0;
}

// The server must run, and the command have exactly one argument.
static bool requirePlayerArgument(const char* usage)
{
    if (!requireRunning())
        return false;
    if (Cmd_ArgCount() != 2)
        Com_Print("%s", usage);
    return Cmd_ArgCount() == 2;
}

static serverClient_t* SV_FindClientByName(const char* name)
{
    for (serverClient_t& client : svs.clients) {
        // Colour codes are stripped from a copy, so the client keeps its own. A name matches with
        // or without them, and if two players share it the lower slot wins.
        fixedText_t<MAX_NAME_CHARS> plain(client.name);
        if (client.state != CS_FREE &&
            (VK_EqualNoCase(client.name, name) || VK_EqualNoCase(VK_stripcolors(plain.chars), name)))
            return &client;
    }
    Com_Print("Player %s is not on the server\n", name);
    return nullptr;
}

static serverClient_t* SV_FindClientBySlot(std::string_view number)
{
    // A sign is not a digit, so "-1" is refused here, while "12" goes on to the range check in
    // SV_ClientForNum.
    if (!std::ranges::all_of(number, VK_isdigit)) {
        Com_Print("Bad slot number: %s\n", commandText_t(number).c_str());
        return nullptr;
    }
    const int slot = VK_atoi(number);
    serverClient_t* client = SV_ClientForNum(slot);
    if (!client)
        Com_Print("Bad client slot: %i\n", slot);
    else if (client->state == CS_FREE)
        Com_Print("Client %i is not active\n", slot);
    else
        return client;
    return nullptr;
}

static void kick(serverClient_t& client)
{
    // The loopback client is the player who hosts the game, so it stays, and everyone is told.
    if (client.isLoopback()) {
        SV_SendCommandToClients(nullptr, "print \"%s\"", "Cannot kick host player\n");
        return;
    }
    SV_DropClient(client, "was kicked");
    client.lastPacketTime = svs.time; // its time as a zombie starts now
}

static void SV_KickCommand()
{
    if (!requirePlayerArgument("Usage: kick <player name>\nkick all = kick everyone\nkick allbots = kick all bots\n"))
        return;
    // A player's name comes before the keywords: if someone is called "all", only that player is
    // kicked.
    if (serverClient_t* client = SV_FindClientByName(Cmd_Arg(1))) {
        kick(*client);
        return;
    }

    const bool everyone = VK_EqualNoCase(Cmd_Arg(1), "all"), bots = VK_EqualNoCase(Cmd_Arg(1), "allbots");
    for (serverClient_t& client : svs.clients) {
        // The host is passed over here, since kick would otherwise send its refusal to everyone.
        if (client.state != CS_FREE && ((everyone && !client.isLoopback()) || (bots && client.isBot())))
            kick(client);
    }
}

static void SV_ClientKickCommand()
{
    if (!requirePlayerArgument("Usage: kicknum <client number>\n"))
        return;
    if (serverClient_t* client = SV_FindClientBySlot(Cmd_Arg(1)))
        kick(*client);
}

static void printStatusLine(const serverClient_t& client)
{
    Com_Print("%3i %5i ", SV_SlotOf(client), SV_ClientScore(client));
    // A client that is connecting or already dropped shows its state in place of a ping. Others
    // show at most 9999, which keeps the column four characters wide.
    if (client.state == CS_CONNECTED)
        Com_Print("CNCT ");
    else if (client.state == CS_ZOMBIE)
        Com_Print("ZMBI ");
    else
        Com_Print("%4i ", std::min(client.ping, 9999));

    // Pads by hand because the colour reset comes between name and padding: a name of 6 characters
    // gets 10 spaces, one of 16 or more gets none.
    const int padding = std::max(16 - static_cast<int>(std::strlen(client.name)), 0);
    Com_Print("%s^7%*s%7i %-22s%5i %5i\n", client.name, padding, "", svs.time - client.lastPacketTime,
              NET_AddressText(client.channel.peerAddress).c_str(), client.channel.vkport, client.rate);
}

static void SV_StatusCommand()
{
    if (!requireRunning())
        return;
    Com_Print("map: %s\n", sv_mapname->string);
    Com_Print("num score ping name            lastmsg address               vkport rate\n");
    Com_Print("--- ----- ---- --------------- ------- --------------------- ----- -----\n");
    for (const serverClient_t& client : svs.clients) {
        if (client.state != CS_FREE)
            printStatusLine(client);
    }
    Com_Print("\n");
}

static void SV_ServerInfoCommand()
{
    Com_Print("Server info settings:\n");
    Info_PrintPairs(Cvar_BuildInfo(CVF_SERVERINFO));
}

static void SV_SystemInfoCommand()
{
    Com_Print("System info settings:\n");
    Info_PrintPairs(Cvar_BuildInfo(CVF_SYSTEMINFO));
}

static void SV_DumpUserCommand()
{
    if (!requirePlayerArgument("Usage: info <userid>\n"))
        return;
    if (const serverClient_t* client = SV_FindClientByName(Cmd_Arg(1))) {
        Com_Print("userinfo\n");
        Com_Print("--------\n");
        Info_PrintPairs(client->userinfo);
    }
}

static void SV_SayCommand()
{
    if (!requireRunning() || Cmd_ArgCount() < 2)
        return;
    std::string_view words = Cmd_JoinArgs();
    // Drops the first and last characters, so "hi there" in quotes, 10 characters long, leaves the
    // 8 between them. A lone quote leaves an empty text, because the maximum keeps the length from
    // going below zero.
    if (words.starts_with('"'))
        words = words.substr(1, std::max<size_t>(words.size(), 2) - 2);

    // Cut here, so that the command keeps its closing quote.
    fixedText_t<MAX_STRING_CHARS + 1 - sizeof "chat \"\n\""> line("console: ");
    VK_strcat(line.chars, words);
    SV_SendCommandToClients(nullptr, "chat \"%s\n\"", line.c_str());
}

static void SV_MapCommand()
{
    const fixedText_t<MAX_VKPATH> map(Cmd_Arg(1));
    char path[MAX_VKPATH];
    Com_sprintf(path, "maps/%s.bsp", Cmd_Arg(1));
    // Without a buffer this only asks whether the file is there. It comes before any cvar is
    // changed, so a mistyped name leaves the running game as it was.
    if (FS_ReadFile(path, nullptr) == -1) {
        Com_Print("Can't find map %s\n", path);
        return;
    }

    // True for both "spmap" and "spdevmap", since only the first two letters are compared.
    const bool singlePlayer = VK_StartsWithNoCase(Cmd_Arg(0), "sp");
    const bool cheats = VK_EqualNoCase(Cmd_Arg(0), "devmap");
    Cvar_Get("g_gametype", "0", CVF_SERVERINFO | CVF_USERINFO | CVF_LATCHED); // applies a latched value
    if (singlePlayer) {
        Cvar_SetNumber("g_gametype", GAMETYPE_SINGLE_PLAYER);
        Cvar_SetNumber("g_doWarmup", 0);
        Cvar_SetChecked("sv_maxclients", "8");
    } else if (sv_gametype->integer == GAMETYPE_SINGLE_PLAYER) {
        // Without this an ordinary map command after a single player game would keep that game
        // type.
        Cvar_SetNumber("g_gametype", 0);
    }

    SV_SpawnMap(map.view(), singlePlayer || cheats);
    Cvar_SetForced("sv_cheats", cheats ? "1" : "0");
}

static void SV_MapRestart_f()
{
    // The clients could not tell two worlds of one frame apart.
    if (com_frameTime == svMap.serverId || !requireRunning() || svMap.restartAt != 0)
        return;

    const int32_t delay = Cmd_ArgCount() > 1 ? VK_atoi(Cmd_Arg(1)) : DEFAULT_RESTART_SECONDS;
    // Only a delay without warmup starts a countdown. At server time 60000 a delay of 10 sets the
    // restart to 70000, and the config string tells the clients. A delay of 0, or warmup being on,
    // goes on to the branches below.
    if (delay != 0 && Cvar_ValueOf("g_doWarmup") == 0) {
        svMap.restartAt = Math_WrapAdd(svs.time, Math_WrapMul(delay, 1000));
        SV_SetConfigstring(CONFIGSTRING_RESTART_TIME, Com_Fmt("%i", svMap.restartAt));
    } else if (sv_maxclients->modified || sv_gametype->modified) {
        // A changed client limit or game type takes a full spawn of the same map instead of a
        // restart in place.
        Com_Print("variable change -- restarting.\n");
        SV_SpawnMap(sv_mapname->string, false);
    } else {
        SV_RestartMapInPlace(delay);
    }
}

static void SV_KillServerCommand()
{
    SV_ShutdownServer("killserver");
}

void SV_RegisterOperatorCommands()
{
    Cmd_AddCommand("heartbeat", SV_HeartbeatCommand);
    Cmd_AddCommand("kick", SV_KickCommand);
    Cmd_AddCommand("clientkick", SV_ClientKickCommand);
    Cmd_AddCommand("status", SV_StatusCommand);
    Cmd_AddCommand("serverinfo", SV_ServerInfoCommand);
    Cmd_AddCommand("systeminfo", SV_SystemInfoCommand);
    Cmd_AddCommand("dumpuser", SV_DumpUserCommand);
    Cmd_AddCommand("map_restart", SV_MapRestart_f);
    Cmd_AddCommand("sectorlist", SV_PrintSectorCounts);
    // One handler serves all four names and tells them apart by Cmd_Arg(0).
    for (const char* name : {"map", "devmap", "spmap", "spdevmap"})
        Cmd_AddCommand(name, SV_MapCommand);
    Cmd_AddCommand("killserver", SV_KillServerCommand);
    // Read once, at registration, so com_dedicated must exist by then.
    if (com_dedicated->integer)
        Cmd_AddCommand("say", SV_SayCommand);
}
