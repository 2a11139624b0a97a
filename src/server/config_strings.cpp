#include "server/config_strings.h"

#include "core/error.h"
#include "core/zone.h"
#include "server/reliable_commands.h"
#include "server/state.h"

constexpr size_t PIECE_CHARS = 999; // a reliable command holds that many beside its own words

static bool isValidIndex(int index)
{
    return index >= 0 && index < MAX_CONFIGSTRINGS;
}

const char* SV_GetConfigstring(int index)
{
    if (!isValidIndex(index))
        Com_RaiseError(ERRLVL_DROP, "SV_GetConfigstring: bad index %i\n", index);
    return svMap.configStrings[index] ? svMap.configStrings[index] : "";
}

// Queueing can drop the client, and the game may then replace the text: so it is read afresh for each client, and left
// alone once that client is gone.
static void sendConfigstring(serverClient_t& client, int index)
{
    std::string_view rest = SV_GetConfigstring(index);
    if (rest.size() <= PIECE_CHARS) {
        SV_SendCommandToClients(&client, "cs %i \"%s\"\n", index, rest.data());
        return;
    }
    for (bool first = true; !rest.empty(); first = false) {
        const char* word = first ? "bcs0" : rest.size() > PIECE_CHARS ? "bcs1" : "bcs2";
        const fixedText_t<PIECE_CHARS + 1> piece(rest);
        rest.remove_prefix(std::min(rest.size(), PIECE_CHARS));
        if (!SV_AddReliableCommand(client, Com_Fmt("%s %i \"%s\"\n", word, index, piece.c_str())))
            return;
    }
}

// In the main zone: all the strings together can outgrow the arena for short texts.
static char* copyToZone(std::string_view text)
{
    if (text.empty())
        return nullptr;
    char* copy = Z_NewArray<char>(text.size() + 1).release();
    text.copy(copy, text.size());
    return copy;
}

void SV_SetConfigstring(int index, const char* text)
{
    if (!isValidIndex(index))
        Com_RaiseError(ERRLVL_DROP, "SV_SetConfigstring: bad index %i\n", index);
    const std::string_view value = text ? text : "";
    if (value.size() >= BIG_STRING_CHARS)
        Com_RaiseError(ERRLVL_DROP, "SV_SetConfigstring: string %i is too long for the clients\n", index);
    if (value == SV_GetConfigstring(index))
        return;

    if (const char* old = std::exchange(svMap.configStrings[index], copyToZone(value)))
        Z_Free(old);
    if (svMap.state != SVST_RUNNING && !svMap.restartInProgress)
        return;

    for (serverClient_t& client : svs.clients) {
        if (client.state >= CS_PRIMED && !(index == CONFIGSTRING_SERVERINFO && client.entityHas(SVF_NOINFOUPDATES)))
            sendConfigstring(client, index);
    }
}

void SV_PublishCvars(int flags)
{
    cvar_modifiedFlags &= ~(flags & (CVF_SERVERINFO | CVF_SYSTEMINFO));
    if (flags & CVF_SERVERINFO)
        SV_SetConfigstring(CONFIGSTRING_SERVERINFO, Cvar_BuildInfo(CVF_SERVERINFO));
    if (flags & CVF_SYSTEMINFO)
        SV_SetConfigstring(CONFIGSTRING_SYSTEMINFO, Cvar_BuildBigInfo(CVF_SYSTEMINFO));
}

void SV_FreeConfigstrings()
{
    for (char*& text : svMap.configStrings) {
        if (text)
            Z_Free(std::exchange(text, nullptr));
    }
}
