/*
 * Runs the handshake that turns an unknown address into a connected client. A challenge request
 * gets a number kept in svs.challenges, and a connect request must bring that number back from the
 * same address. SVC_DirectConnect then checks in turn the protocol, an earlier connection of the
 * sender, the challenge and the free slots, and admitClient asks the game module last. A failed
 * step ends the request there, and the client's state becomes CS_CONNECTED only when nothing has
 * refused it. The challenge stays marked as connected until SV_ReleaseChallenge is called for the
 * address.
 */
#include "server/connect.h"

#include "core/error.h"
#include "core/print.h"
#include "core/random.h"
#include "network/system.h"
#include "server/clients.h"
#include "server/game_module.h"
#include "server/heartbeats.h"
#include "server/queries.h"
#include "server/userinfo.h"

namespace {

struct connectRequest_t {
    netAddress_t from;
    char userinfo[MAX_INFO_STRING];
    int32_t challenge;
    int32_t vkport;
};

} // namespace

int32_t SV_RandomWord()
{
    // The first draw gets a statement of its own because C++ leaves open which operand of ^ is
    // evaluated first. The shift binds tighter than the xor: draws of 3 and then 5 give 196608 ^ 5
    // = 196613.
    const int high = com_random.next();
    return high << 16 ^ com_random.next();
}

// The predicate is asked only about slots whose address matches. The first accepted slot wins, and
// null means there is none.
template <typename Predicate>
static challengeSlot_t* findChallenge(const netAddress_t& address, Predicate accepts)
{
    for (challengeSlot_t& slot : svs.challenges) {
        if (NET_CompareAdr(address, slot.address) && accepts(slot))
            return &slot;
    }
    return nullptr;
}

void SV_GiveChallenge(const netAddress_t& from)
{
    if (SV_IsPrivateGame())
        return;

    // Asking again before connecting finds the same slot, so the number stays the same and only
    // pingTime moves on. A slot marked connected is passed over, and the address then gets a new
    // one.
    challengeSlot_t* slot = findChallenge(from, [](const challengeSlot_t& each) { return !each.connected; });
    if (!slot) {
        // With no slot to reuse, the one handed out longest ago is overwritten, even if it is
        // marked connected. The assignment also resets the connected mark.
        slot = std::ranges::min_element(svs.challenges, {}, &challengeSlot_t::time);
        *slot = {.address = from, .challenge = SV_RandomWord() ^ svs.time, .time = svs.time};
    }
    slot->pingTime = svs.time;
    NET_SendOOBText(SIDE_SERVER, from, "challengeResponse %i", slot->challenge);
}

void SV_ReleaseChallenge(const netAddress_t& address)
{
    if (challengeSlot_t* slot = findChallenge(address, [](const challengeSlot_t&) { return true; }))
        slot->connected = false;
}

static connectRequest_t readRequest(const netAddress_t& from)
{
    // The fields not named here start as zero, so userinfo is a valid empty string before the
    // first key is added.
    connectRequest_t request{.from = from};
    // The address goes in first, as seen by the server, and the loop skips an "ip" key in any
    // mixture of cases. The sender therefore cannot replace it.
    Info_SetValueForKey(request.userinfo, "ip", SV_UserinfoAddress(from).view());
    for (std::string_view rest = Cmd_Arg(1); !rest.empty();) {
        if (const auto [key, value] = Info_ReadPair(rest); !VK_EqualNoCase(key, "ip"))
            Info_SetValueForKey(request.userinfo, key, value);
    }
    request.challenge = VK_atoi(Info_ValueForKey(request.userinfo, "challenge"));
    // The mask keeps 16 bits, so 65537 becomes 1 and -1 becomes 65535.
    request.vkport = VK_atoi(Info_ValueForKey(request.userinfo, "vkport")) & UINT16_MAX;
    return request;
}

static bool checkProtocol(const connectRequest_t& request)
{
    const int32_t protocol = VK_atoi(Info_ValueForKey(request.userinfo, "protocol"));
    if (protocol == PROTOCOL_VERSION)
        return true;
    NET_SendOOBText(SIDE_SERVER, request.from, "print\nServer uses protocol version %i.\n", PROTOCOL_VERSION);
    Com_DevPrint("    rejected connect from version %i\n", protocol);
    return false;
}

// The slot that the sender has already, if any.
static serverClient_t* findEarlierConnection(const connectRequest_t& request)
{
    for (serverClient_t& client : svs.clients) {
        const netChannel_t& channel = client.channel;
        // Address translation can change the port on the way, so the same host with the same
        // vkport is enough, and so is the same host with the same port. Zombies count too, which
        // lets a returning player take over the old slot.
        if (client.state != CS_FREE && NET_CompareBaseAdr(request.from, channel.peerAddress) &&
            (channel.vkport == request.vkport || channel.peerAddress.netPort == request.from.netPort))
            return &client;
    }
    return nullptr;
}

static bool checkChallenge(const connectRequest_t& request)
{
    const netAddress_t& from = request.from;
    challengeSlot_t* slot =
        findChallenge(from, [&](const challengeSlot_t& each) { return each.challenge == request.challenge; });
    if (!slot) {
        NET_SendOOBText(SIDE_SERVER, from, "print\nNo or bad challenge for address.\n");
        return false;
    }

    // This number is the place in the challenge table, not a client slot.
    const auto index = static_cast<int>(slot - svs.challenges);
    // The ping is the time since the latest challengeResponse went out: sent at 5000 and answered
    // at 5080, it is 80. It includes whatever time the client took to answer.
    const int32_t ping = svs.time - slot->pingTime;
    Com_Print("Client %i connecting with %i challenge ping\n", index, ping);
    slot->connected = true;
    // Addresses on the local network skip both limits below. A limit of zero is switched off.
    if (Sys_OnLocalNetwork(from))
        return true;

    if (sv_minPing->integer && ping < sv_minPing->integer) {
        NET_SendOOBText(SIDE_SERVER, from, "print\nServer is for high pings only\n");
        Com_DevPrint("Client %i rejected on a too low ping\n", index);
        // The measured ping grows while the client waits, so a second try with the same challenge
        // could pass the lower limit. Changing the stored port keeps the slot from matching that
        // address again.
        slot->address.netPort = 0; // or it could simply wait and try again
        return false;
    }
    if (sv_maxPing->integer && ping > sv_maxPing->integer) {
        NET_SendOOBText(SIDE_SERVER, from, "print\nServer is for low pings only\n");
        Com_DevPrint("Client %i rejected on a too high ping\n", index);
        return false;
    }
    return true;
}

// The local player takes a bot's place if need be.
static serverClient_t* findFreeSlot(const connectRequest_t& request)
{
    const std::string_view password = sv_privatePassword->string;
    // An empty sv_privatePassword invites nobody. Without that test, a request with an empty
    // password would open the private slots.
    const bool invited = !password.empty() && password == Info_ValueForKey(request.userinfo, "password");
    const std::span<serverClient_t> open = svs.clients.subspan(static_cast<size_t>(invited ? 0 : SV_FirstPublicSlot()));
    if (const auto found = std::ranges::find(open, CS_FREE, &serverClient_t::state); found != open.end())
        return &*found;

    if (!NET_IsLoopbackAddress(request.from)) {
        NET_SendOOBText(SIDE_SERVER, request.from, "print\nServer is full.\n");
        Com_DevPrint("Rejected a connection.\n");
        return nullptr;
    }
    // Only loopback gets this far. A person in one of the open slots is never thrown out for the
    // local player; the error ends the program's run instead.
    if (!std::ranges::all_of(open, &serverClient_t::isBot))
        Com_RaiseError(ERRLVL_FATAL, "server is full on local connect\n");
    SV_DropClient(svs.clients.back(), "only bots on server");
    return &svs.clients.back();
}

// The slot counts as free while the game module makes up its mind.
static void admitClient(serverClient_t& client, const connectRequest_t& request)
{
    // This must be read before SV_ClearClient wipes the state it depends on.
    const bool wasPlaying = client.isConnected();
    SV_ClearClient(client);
    client.gameEntity = SV_GameEntityForNum(SV_SlotOf(client));
    client.challenge = request.challenge;
    Netchan_Open(SIDE_SERVER, client.channel, request.from, request.vkport);
    VK_strncpyz(client.userinfo, request.userinfo);

    std::optional<commandText_t> refusal = SV_OfferClientToGame(client, true);
    // The game has to hear of a disconnect if it had this client before or has just accepted it.
    // The value is settled before the userinfo check can add a refusal of its own: a newcomer whom
    // the game accepts but whose userinfo is too full still gets ClientDisconnect, while one
    // refused by the game does not.
    const bool knownToGame = wasPlaying || !refusal;
    if (!refusal && !SV_ApplyUserinfo(client))
        refusal.emplace(USERINFO_TOO_FULL);
    if (refusal) {
        NET_SendOOBText(SIDE_SERVER, request.from, "print\n%s\n", refusal->c_str());
        Com_DevPrint("Game rejected a connection: %s.\n", refusal->c_str());
        if (knownToGame)
            SV_CallGame(GAMEENTRY_ClientDisconnect, SV_SlotOf(client));
        return;
    }

    NET_SendOOBText(SIDE_SERVER, request.from, "connectResponse");
    Com_DevPrint("Going from CS_FREE to CS_CONNECTED for %s\n", client.name);
    client.state = CS_CONNECTED;
    client.nextSnapshotTime = client.lastPacketTime = client.lastConnectTime = svs.time;
    client.gamestateMessage = -1;
    // The master servers hear at once when the first client arrives and when the last slot fills:
    // with 8 slots, at counts 1 and 8.
    if (const int count = SV_ConnectedClientCount(); count == 1 || count == SV_SlotCount())
        SV_HeartbeatCommand();
}

void SVC_DirectConnect(const netAddress_t& from)
{
    Com_DevPrint("SVC_DirectConnect ()\n");
    const connectRequest_t request = readRequest(from);
    if (!checkProtocol(request))
        return;

    serverClient_t* client = findEarlierConnection(request);
    // A repeated connect packet within the limit is dropped without an answer, before it can clear
    // the slot that the first one has just set up.
    if (client && svs.time - client->lastConnectTime < SV_CvarMsec(sv_reconnectlimit)) {
        Com_DevPrint("%s:reconnect rejected : too soon\n", NET_AddressText(from).c_str());
        return;
    }
    if (!NET_IsLoopbackAddress(from) && !checkChallenge(request))
        return;

    if (client)
        Com_Print("%s:reconnect\n", NET_AddressText(from).c_str());
    else
        client = findFreeSlot(request);
    if (client)
        admitClient(*client, request);
}
