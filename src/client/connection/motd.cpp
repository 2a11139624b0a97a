/*
 * Asks a server for its message and takes a reply only if it matches the question. CL_AskMotd
 * leaves the address and a random challenge in cls, where they survive the CL_CloseConnection that
 * "connect" calls next. CL_HandleMotdReply compares both before it keeps the info, and nothing
 * waits for the reply.
 */
#include "client/connection/motd.h"

#include "client/connection/connection.h"
#include "client/cvars.h"
#include "client/state.h"
#include "core/common.h"
#include "core/host.h"
#include "core/info.h"
#include "core/print.h"
#include "core/random.h"

void CL_AskMotd()
{
    if (!clientCvars.motd->integer)
        return;
    const char* const host = clientCvars.motdServer->string;
    Com_Print("Resolving %s\n", host);
    if (!*host || !NET_ParseAddress(host, cls.motdAddress)) {
        Com_Print("Couldn't resolve address\n");
        return;
    }
    cls.motdAddress.setPort(PORT_MOTD);
    CL_PrintResolved(host, cls.motdAddress);

    // The first draw is moved to the upper 16 bits, then mixed with a second one and the clock, so
    // that the challenge is hard to repeat by chance.
    const int32_t highBits = com_random.next() << 16;
    VK_snprintf(cls.motdChallenge, "%i", highBits ^ com_random.next() ^ Com_TimeMsec());

    char info[MAX_INFO_STRING] = "";
    Info_SetValueForKey(info, "challenge", cls.motdChallenge);
    Info_SetValueForKey(info, "renderer", cls.glInfo.rendererName);
    Info_SetValueForKey(info, "version", com_version->string);
    NET_SendOOBText(SIDE_CLIENT, cls.motdAddress, "getmotd \"%s\"\n", info);
}

void CL_HandleMotdReply(const netAddress_t& from)
{
    const char* const info = Cmd_Arg(1);
    if (!NET_CompareAdr(from, cls.motdAddress) ||
        std::strcmp(Info_ValueForKey(info, "challenge"), cls.motdChallenge) != 0)
        return;
    VK_strncpyz(cls.motdInfo, info);
    Cvar_SetForced("cl_motdString", Info_ValueForKey(info, "motd"));
}
