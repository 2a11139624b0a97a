/*
 * Answers two kinds of query with one text datagram each, built on the spot from cvars and the
 * client slots. The status reply copies the server information and adds a line per connected
 * client; the info reply picks its keys by hand. Both read the challenge from the current command
 * line, so they must run while the request is still the current command.
 */
#include "server/queries.h"

#include "server/clients.h"
#include "server/game_module.h"

static bool isSinglePlayerType()
{
    return sv_gametype->value == GAMETYPE_SINGLE_PLAYER;
}

bool SV_IsPrivateGame()
{
    return isSinglePlayerType() || Cvar_ValueOf("ui_singlePlayerActive") != 0;
}

void SV_ReplyStatus(const netAddress_t& from)
{
    // The game type alone decides here. A game that is private just by ui_singlePlayerActive gives
    // no info reply but still answers this.
    if (isSinglePlayerType())
        return;

    char info[MAX_INFO_STRING];
    Cvar_CopyInfo(CVF_SERVERINFO, info);
    Info_SetValueForKey(info, "challenge", Cmd_Arg(1));
    if (Cvar_IntOf("fs_restrict"))
        Info_SetValueForKey(info, "sv_keywords", Com_Fmt("demo %s", Info_ValueForKey(info, "sv_keywords")));

    // Beside the name a line needs at most 27 characters: two numbers of up to 11, two spaces, two
    // quotes and the newline.
    constexpr int LINE_CHARS = 32 + MAX_NAME_CHARS;
    char players[MAX_CLIENTS * LINE_CHARS] = "";
    for (const serverClient_t& client : svs.clients) {
        if (client.isConnected())
            VK_strcat(players, Com_Fmt("%i %i \"%s\"\n", SV_ClientScore(client), client.ping, client.name));
    }
    NET_SendOOBText(SIDE_SERVER, from, "statusResponse\n%s\n%s", info, players);
}

void SV_ReplyInfo(const netAddress_t& from)
{
    if (SV_IsPrivateGame())
        return;

    // Reserved slots count neither as clients nor as capacity: with 8 slots and a first public
    // slot of 2, sv_maxclients goes out as 6.
    const std::span<serverClient_t> publicSlots = svs.clients.subspan(static_cast<size_t>(SV_FirstPublicSlot()));
    char info[MAX_INFO_STRING] = "";
    const auto setNumber = [&](const char* key, auto number) {
        Info_SetValueForKey(info, key, Com_Fmt("%i", static_cast<int>(number)));
    };

    Info_SetValueForKey(info, "challenge", Cmd_Arg(1));
    setNumber("protocol", PROTOCOL_VERSION);
    Info_SetValueForKey(info, "hostname", sv_hostname->string);
    Info_SetValueForKey(info, "mapname", sv_mapname->string);
    setNumber("clients", std::ranges::count_if(publicSlots, &serverClient_t::isConnected));
    setNumber("sv_maxclients", publicSlots.size());
    setNumber("gametype", sv_gametype->integer);
    setNumber("pure", sv_pure->integer);
    // Left out at 0, so a missing key stands for no limit.
    if (sv_minPing->integer)
        setNumber("minPing", sv_minPing->integer);
    if (sv_maxPing->integer)
        setNumber("maxPing", sv_maxPing->integer);
    Info_SetValueForKey(info, "game", Cvar_TextOf("fs_game"));
    NET_SendOOBText(SIDE_SERVER, from, "infoResponse\n%s", info);
}
