// Where every datagram arrives: connectionless requests go to their handlers, the rest to the client that sent them.
#include "server/server.h"

#include "core/print.h"
#include "network/huffman.h"
#include "server/client_messages.h"
#include "server/connect.h"
#include "server/queries.h"
#include "server/remote_console.h"
#include "server/state.h"
#include "server/transmit.h"

// SV_HandleOutOfBand compares these names with the first word of the request, ignoring case, and
// the handlers read the other words through Cmd_Arg.
static constexpr struct {
    std::string_view name;
    void (*handle)(const netAddress_t& from);
} REQUESTS[] = {
    {"getstatus", SV_ReplyStatus},
    {"getinfo", SV_ReplyInfo},
    {"getchallenge", SV_GiveChallenge},
    {"connect", SVC_DirectConnect},
    {"rcon", SV_RunRemoteCommand},
    {"disconnect", [](const netAddress_t&) {}}, // an answer to it could go back and forth for ever
};

static void SV_HandleOutOfBand(const netAddress_t& from, msg_t& msg)
{
    MSG_StartReadOOB(msg);
    MSG_ReadInt32(msg);
    // Looks at the raw bytes behind the marker, because the body of a connect request is
    // compressed and must be expanded before its line can be read.
    const byteSpan_t request = MSG_Contents(msg).subspan(OOB_MARKER_BYTES);
    if (std::string_view(reinterpret_cast<const char*>(request.data()), request.size()).starts_with("connect"))
        Huff_ExpandMessage(msg, OOB_PLAIN_BYTES);

    const char* line = MSG_ReadTextLine(msg);
    Cmd_ParseArgs(line);
    Com_DevPrint("SV packet %s : %s\n", NET_AddressText(from).c_str(), Cmd_Arg(0));
    for (const auto& [name, handle] : REQUESTS) {
        if (VK_EqualNoCase(name, Cmd_Arg(0))) {
            handle(from);
            return;
        }
    }
    Com_DevPrint("bad connectionless packet from %s:\n%s\n", NET_AddressText(from).c_str(), line);
}

// By its vkport and not its port, which a router on the way may change at any time.
static serverClient_t* findSender(const netAddress_t& from, msg_t& msg)
{
    MSG_StartReadOOB(msg);
    MSG_ReadInt32(msg);
    // The mask drops any sign: an id sent as 65535 that reads as -1 becomes 65535 again and can
    // match the stored one.
    const int32_t vkport = MSG_ReadInt16(msg) & UINT16_MAX;
    for (serverClient_t& client : svs.clients) {
        if (client.state != CS_FREE && client.channel.vkport == vkport &&
            NET_CompareBaseAdr(from, client.channel.peerAddress))
            return &client;
    }
    return nullptr;
}

void SV_PacketEvent(const netAddress_t& from, msg_t& msg)
{
    if (NET_IsOOBPacket(MSG_Contents(msg))) {
        SV_HandleOutOfBand(from, msg);
        return;
    }

    serverClient_t* client = findSender(from, msg);
    if (!client) {
        NET_SendOOBText(SIDE_SERVER, from, "disconnect");
        return;
    }
    // Replies go to the stored address, so the new port must be in place before the message is
    // handled.
    if (netAddress_t& known = client->channel.peerAddress; known.netPort != from.netPort) {
        Com_Print("SV_PacketEvent: fixing up a translated port\n");
        known.netPort = from.netPort;
    }
    // A zombie's packets still pass through its channel, but they are not executed and do not
    // renew lastPacketTime, so they cannot prolong its stay.
    if (SV_ChannelReceive(*client, msg) && client->state != CS_ZOMBIE) {
        client->lastPacketTime = svs.time;
        SV_ExecuteClientMessage(*client, msg);
    }
}
