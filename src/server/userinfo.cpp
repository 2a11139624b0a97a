/*
 * Turns the text of a client's userinfo into the fields that the server works with, and writes
 * corrections back into the text. SV_ApplyUserinfo does the whole of this, while SV_SetUserinfo
 * stores a new text and refreshes only the name. The rate and snapshot interval set here pace the
 * client's messages.
 */
#include "server/userinfo.h"

#include "core/error.h"
#include "network/system.h"
#include "server/state.h"

static void takeName(serverClient_t& client)
{
    VK_strncpyz(client.name, Info_ValueForKey(client.userinfo, "name"));
}

void SV_SetUserinfo(int slot, const char* text)
{
    serverClient_t* client = SV_ClientForNum(slot);
    if (!client)
        Com_RaiseError(ERRLVL_DROP, "SV_SetUserinfo: bad index %i\n", slot);
    VK_strncpyz(client->userinfo, text ? text : "");
    // The rate and snapshot interval keep their old values until SV_ApplyUserinfo runs.
    takeName(*client);
}

const char* SV_GetUserinfo(int slot)
{
    const serverClient_t* client = SV_ClientForNum(slot);
    if (!client)
        Com_RaiseError(ERRLVL_DROP, "SV_GetUserinfo: bad index %i\n", slot);
    // Points into the client record, so a later change of the userinfo shows through it.
    return client->userinfo;
}

fixedText_t<64> SV_UserinfoAddress(const netAddress_t& address)
{
    return NET_IsLoopbackAddress(address) ? fixedText_t<64>("localhost") : NET_AddressText(address);
}

static int32_t wantedRate(const serverClient_t& client)
{
    constexpr int32_t LOCAL_RATE = 99999, DEFAULT_RATE = 3000, MIN_RATE = 1000, MAX_RATE = 90000;
    if (Sys_OnLocalNetwork(client.channel.peerAddress) && com_dedicated->integer != DEDICATED_PUBLIC &&
        sv_lanForceRate->integer == 1)
        return LOCAL_RATE;
    const char* rate = Info_ValueForKey(client.userinfo, "rate");
    // A rate of 500 becomes 1000 and one of 100000 becomes 90000; a missing or empty one gives
    // 3000.
    return *rate ? std::clamp(VK_atoi(rate), MIN_RATE, MAX_RATE) : DEFAULT_RATE;
}

static int32_t wantedSnapshotInterval(const serverClient_t& client)
{
    constexpr int32_t DEFAULT_SNAPS = 20, MAX_SNAPS = 30;
    const char* snaps = Info_ValueForKey(client.userinfo, "snaps");
    // The lower bound of 1 keeps the divisor from being zero. 20 snaps give 50 ms, and 30 give 33.
    return 1000 / (*snaps ? std::clamp(VK_atoi(snaps), 1, MAX_SNAPS) : DEFAULT_SNAPS);
}

static void correctHandicap(serverClient_t& client)
{
    const std::string_view handicap = Info_ValueForKey(client.userinfo, "handicap");
    // The length counts as well as the value, so "00050" also becomes "100". A missing or empty
    // handicap is left alone.
    if (!handicap.empty() && (VK_atoi(handicap) < 1 || VK_atoi(handicap) > 100 || handicap.size() > 4))
        Info_SetValueForKey(client.userinfo, "handicap", "100");
}

// Writes every pair out anew, so that no text of the client's can run on from a pair that is put in front.
static void removeAddresses(std::span<char, MAX_INFO_STRING> userinfo)
{
    // The pairs are views into this copy, since the userinfo itself is emptied and refilled.
    const fixedText_t<MAX_INFO_STRING> original(userinfo.data());
    userinfo[0] = '\0';
    for (std::string_view rest = original.view(); !rest.empty();) {
        const auto [key, value] = Info_ReadPair(rest);
        if (VK_EqualNoCase(key, "ip") || (key.empty() && value.empty()))
            continue;
        for (const std::string_view part : {key, value}) {
            VK_strcat(userinfo, "\\");
            VK_strcat(userinfo, part);
        }
    }
}

bool SV_ApplyUserinfo(serverClient_t& client)
{
    // Comes first, so that the address set at the end is the only "ip" left, in whatever case the
    // client wrote its own. When that last step fails, the name, rate and interval have already
    // changed.
    removeAddresses(client.userinfo);
    takeName(client);
    client.rate = wantedRate(client);
    client.snapshotInterval = wantedSnapshotInterval(client);
    correctHandicap(client);
    return Info_SetValueForKey(client.userinfo, "ip", SV_UserinfoAddress(client.channel.peerAddress).view());
}
