// Every packet that reaches the client: connectionless ones by their first word, the others through the channel.
#include "client/browser/browser.h"
#include "client/client.h"
#include "client/connection/channel.h"
#include "client/connection/connection.h"
#include "client/connection/motd.h"
#include "client/connection/server_message.h"
#include "client/demo.h"
#include "client/state.h"
#include "core/print.h"

constexpr int SEQUENCE_BYTES = 4;

static void handlePrint(const netAddress_t&, msg_t& msg)
{
    VK_strncpyz(conn.lastPrint, MSG_ReadText(msg));
    Com_Print("%s", conn.lastPrint);
}

// Fits handlers that need only the sender and the command arguments to the signature of the table.
template <void (*Handler)(const netAddress_t&)>
static void withWordsOnly(const netAddress_t& from, msg_t&)
{
    Handler(from);
}

// The whole first word has to match, in either case of letters. A handler gets msg with the first
// line already read, so it can read on from there.
constexpr struct {
    std::string_view word;
    void (*handler)(const netAddress_t& from, msg_t& msg);
} CONNECTIONLESS_WORDS[] = {
    {"challengeResponse", withWordsOnly<CL_HandleChallengeResponse>},
    {"connectResponse", withWordsOnly<CL_HandleConnectResponse>},
    {"disconnect", withWordsOnly<CL_HandleServerDisconnect>},
    {"motd", withWordsOnly<CL_HandleMotdReply>},
    {"infoResponse", CL_HandleInfoResponse},
    {"statusResponse", CL_HandleStatusResponse},
    {"echo", [](const netAddress_t& from, msg_t&) { NET_SendOOBText(SIDE_CLIENT, from, "%s", Cmd_Arg(1)); }},
    {"print", handlePrint},
};

static void CL_HandleConnectionless(const netAddress_t& from, msg_t& msg)
{
    MSG_StartReadOOB(msg);
    // Steps over the marker by which NET_IsOOBPacket knew the packet.
    MSG_ReadInt32(msg);
    // The handlers find their words with Cmd_Arg, so this has to come before any of them is
    // called.
    Cmd_ParseArgs(MSG_ReadTextLine(msg));
    const std::string_view word = Cmd_Arg(0);
    Com_DevPrint("CL packet %s: %s\n", NET_AddressText(from).c_str(), word.data());

    for (const auto& known : CONNECTIONLESS_WORDS) {
        if (VK_EqualNoCase(word, known.word))
            return known.handler(from, msg);
    }
    if (word.starts_with("getserversResponse")) // the addresses follow without a space
        CL_ServersResponsePacket(from, msg);
    else
        Com_DevPrint("Unknown connectionless packet command.\n");
}

static void handleSequenced(const netAddress_t& from, msg_t& msg)
{
    // Too short to hold even the sequence number that the channel reads first.
    if (msg.usedBytes < SEQUENCE_BYTES) {
        Com_Print("%s: Runt packet\n", NET_AddressText(from).c_str());
        return;
    }
    // The port counts as well: only the exact address with which CL_HandleConnectResponse opened
    // the channel is heard.
    if (!NET_CompareAdr(from, conn.channel.peerAddress)) {
        Com_DevPrint("%s:sequenced packet without connection\n", NET_AddressText(from).c_str());
        return;
    }
    // Old packets and fragments of an unfinished message end here, and so do not count as a sign
    // of life in conn.lastReceiveTime.
    if (!CL_ChannelProcess(conn.channel, msg))
        return;

    // Noted before the parser moves readOffset, since the demo has to know where the channel's
    // header ends.
    const int headerEnd = msg.readOffset;
    conn.lastMessageNum = conn.channel.inSequence;
    conn.lastReceiveTime = cls.clientTime;
    CL_ParseServerMessage(msg);

    // Only now is it known whether this message ended the wait.
    if (conn.demoRecording && !conn.demoWaiting)
        CL_WriteDemoPacket(msg, headerEnd);
}

void CL_HandlePacket(const netAddress_t& from, msg_t& msg)
{
    if (cls.state == CONN_UNSET) // a dedicated server between maps
        return;
    // Connectionless packets are taken in any other state, since they are what brings a connection
    // about. Sequenced ones need the channel that CONN_CONNECTED stands for.
    if (NET_IsOOBPacket(MSG_Contents(msg)))
        CL_HandleConnectionless(from, msg);
    else if (cls.state >= CONN_CONNECTED)
        handleSequenced(from, msg);
}
