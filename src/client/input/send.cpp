// The client's packets: when one is due, and what it carries. network/protocol.h gives the layout.
#include "client/connection/channel.h"
#include "client/cvars.h"
#include "client/input/input.h"
#include "client/state.h"
#include "core/common.h"
#include "core/print.h"
#include "network/delta.h"
#include "network/system.h"

constexpr int DOWNLOAD_PACKET_MSEC = 50;
constexpr int IDLE_PACKET_MSEC = 1000;
constexpr int MIN_PACKET_RATE = 15, MAX_PACKET_RATE = 125;
constexpr int MAX_PACKET_DUP = 5;

// Enough for one more reliable command and a full batch of user commands, however badly they compress.
constexpr int MESSAGE_RESERVE_BYTES = 4096;

// cmdQueued is the number of the newest command and cmdAcked that of the newest one acknowledged,
// so cmdAcked + 1 up to cmdQueued are still waiting. The count goes up before the store, so a text
// lies under its own number.
void CL_QueueReliableCommand(std::string_view text)
{
    // A full ring must stop here: one more store would overwrite a text that is not acknowledged
    // yet and that writeReliableCommands still has to send.
    if (Math_WrapSub(conn.cmdQueued, conn.cmdAcked) >= COMMAND_RING_SIZE)
        Com_RaiseError(ERRLVL_DROP, "Client command overflow");
    conn.cmdQueued = Math_WrapAdd(conn.cmdQueued, 1);
    conn.cmdTexts.store(conn.cmdQueued, text);
}

// A value outside the range is set to the nearer end.
static int32_t limitedValue(const cvarRecord_t* cvar, int32_t least, int32_t most)
{
    const int32_t value = std::clamp(cvar->integer, least, most);
    if (value != cvar->integer)
        Cvar_SetForced(cvar->name, Com_Fmt("%i", value));
    return value;
}

static bool hasServer()
{
    return !conn.demoPlaying && cls.state != CONN_CINEMATIC;
}

// Those that do not fit follow when the earlier ones are acknowledged.
static void writeReliableCommands(msg_t& msg)
{
    // Each packet repeats the waiting commands from the oldest on, until the acknowledgement moves
    // cmdAcked. With cmdAcked at 7 and cmdQueued at 9, it writes 8 and 9. The room is checked
    // before each one, so what remains can still hold the user commands.
    const int32_t waiting = Math_WrapSub(conn.cmdQueued, conn.cmdAcked);
    for (int32_t i = 1; i <= waiting && msg.capacity - msg.usedBytes >= MESSAGE_RESERVE_BYTES; i++) {
        const int32_t number = Math_WrapAdd(conn.cmdAcked, i);
        MSG_WriteU8(msg, clc_reliableCommand);
        MSG_WriteInt32(msg, number);
        MSG_WriteString(msg, conn.cmdTexts[number]);
    }
}

// The new ones, and those of the last cl_packetdup packets again.
static int userCommandsToSend()
{
    // The packet being built has the number outSequence, so the one before it is 1 back, hence the
    // added 1. With a packetDup of 1 and outSequence at 20, packet 18 is looked up; if that ended
    // at command 50 and cmdCount is 53, commands 51 to 53 go out.
    const int32_t packetsBack = limitedValue(clientCvars.packetDup, 0, MAX_PACKET_DUP) + 1;
    const sentPacket_t& earlier = cl.sentPackets[Math_WrapSub(conn.channel.outSequence, packetsBack)];
    const int32_t count = Math_WrapSub(cl.cmdCount, earlier.cmdCount);
    if (count > MAX_PACKET_USERCMDS)
        Com_Print("MAX_PACKET_USERCMDS\n");
    // When there are too many, the oldest are left out, because writeUserCommands counts back from
    // the newest.
    return std::min(count, MAX_PACKET_USERCMDS);
}

// The newest message must itself be the valid snapshot. If a later message brought no usable
// snapshot, the numbers differ and the packet asks for one without a delta.
static bool canTakeDeltaSnapshot()
{
    return !cl_nodelta->integer && cl.snap.valid && !conn.demoWaiting && conn.lastMessageNum == cl.snap.messageNum;
}

// Returns the time of the last one, or 0.
static int32_t writeUserCommands(msg_t& msg)
{
    const int count = userCommandsToSend();
    if (count < 1)
        return 0;
    if (clientCvars.showSend->integer)
        Com_Print("(%i)", count);

    MSG_WriteU8(msg, canTakeDeltaSnapshot() ? clc_userMove : clc_userMoveNoDelta);
    MSG_WriteU8(msg, count);
    // The key depends on the same message and server command numbers that CL_SendUserPacket has
    // already put at the head of this packet, so neither may change in between.
    const int32_t key = NET_InputCmdKey(conn.packFeed, conn.lastMessageNum, conn.serverCmdTexts[conn.serverCmdNum]);
    inputCmd_t previous{};
    // The oldest goes first and each is coded against the one before it. The first is coded
    // against an all-zero command, so no earlier packet is needed to read it. With a count of 3
    // and cmdCount at 53, the order is 51, 52, 53.
    for (int age = count - 1; age >= 0; age--) {
        const inputCmd_t& cmd = cl.cmdRing[Math_WrapSub(cl.cmdCount, age)];
        MSG_WriteInputCmdDeltaKeyed(msg, key, previous, cmd);
        previous = cmd;
    }
    return previous.cmdTime;
}

void CL_SendUserPacket()
{
    if (!hasServer())
        return;

    uint8_t storage[MAX_MESSAGE_BYTES];
    msg_t msg;
    MSG_InitBuffer(msg, storage);
    MSG_WriteInt32(msg, cl.levelId);
    MSG_WriteInt32(msg, conn.lastMessageNum);
    MSG_WriteInt32(msg, conn.serverCmdNum);
    writeReliableCommands(msg);
    const int32_t cmdTime = writeUserCommands(msg);

    // Recorded before the transmit, while outSequence is still this packet's number. A later
    // userCommandsToSend reads cmdCount from here to find where its batch begins.
    cl.sentPackets[conn.channel.outSequence] = {cl.cmdCount, cmdTime, cls.clientTime};
    conn.lastSendTime = cls.clientTime;
    if (clientCvars.showSend->integer)
        Com_Print("%i ", msg.usedBytes);

    CL_ChannelTransmit(conn.channel, msg);
    // The remaining fragments leave at once, so the next packet does not start while this one is
    // half sent.
    while (conn.channel.sendingFragments) {
        Com_DevPrint("WARNING: unsent fragments (not supposed to happen!)\n");
        CL_ChannelTransmitNextFragment(conn.channel);
    }
}

static bool CL_PacketDue()
{
    if (!hasServer())
        return false;

    const int32_t elapsed = CL_MsecSince(conn.lastSendTime);
    // A download holds packets to one in 50 ms, and otherwise a client below CONN_PRIMED sends one
    // a second. Passing this test is not enough for a distant server: the packet rate below
    // applies as well.
    if (conn.dlTempPath[0] ? elapsed < DOWNLOAD_PACKET_MSEC : cls.state < CONN_PRIMED && elapsed < IDLE_PACKET_MSEC)
        return false;

    const netAddress_t& server = conn.channel.peerAddress;
    if (NET_IsLoopbackAddress(server) || Sys_OnLocalNetwork(server))
        return true;
    // The division is an integer one: a rate of 30 gives 33 ms and the highest, 125, gives 8 ms.
    // The lower limit of 15 also keeps the divisor from being zero.
    return elapsed >= 1000 / limitedValue(clientCvars.maxPackets, MIN_PACKET_RATE, MAX_PACKET_RATE);
}

void CL_SendCommandsIfDue()
{
    if (cls.state < CONN_CONNECTED || (sv_running->integer && sv_paused->integer && cl_paused->integer))
        return;

    // A command is built on each call, even when no packet is due. Those in between wait in
    // cl.cmdRing, and the next packet takes them together.
    CL_AddUserCommand();
    if (CL_PacketDue())
        CL_SendUserPacket();
    else if (clientCvars.showSend->integer)
        Com_Print(". ");
}
