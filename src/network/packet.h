// Single datagrams: sending them, the loopback queues between the client and the server of this process, and
// connectionless packets, which are four 0xFF bytes and then a text or packed data. Main thread only.
#pragma once

#include "core/cvar.h"
#include "network/address.h"
#include "network/message.h"

enum netSide_t : int32_t { SIDE_CLIENT, SIDE_SERVER };

constexpr int MAX_PACKET_BYTES = 1400; // of a channel's packet and of any loopback packet
constexpr int OOB_MARKER_BYTES = 4;
constexpr int OOB_PLAIN_BYTES = 12; // a data packet is packed from here on

// Registered by Netchan_InitCvars.
inline cvarRecord_t* showpackets;

inline bool NET_IsOOBPacket(byteSpan_t packet)
{
    return byteReader_t(packet).read<int32_t>() == -1;
}

// The side is the sender's. Nothing goes to a bot or a bad address.
void NET_DispatchPacket(netSide_t side, byteSpan_t packet, const netAddress_t& to);

// The text is cut to 16380 characters.
PRINTF_LIKE(3) void NET_SendOOBText(netSide_t side, const netAddress_t& to, const char* format, ...);

// The receiver calls Huff_ExpandMessage with OOB_PLAIN_BYTES.
void NET_SendOOBData(netSide_t side, const netAddress_t& to, byteSpan_t data);

// What one side puts, the other takes. Only the newest 16 packets wait.
void NET_PutLoopbackPacket(netSide_t side, byteSpan_t packet);
bool NET_TakeLoopbackPacket(netSide_t side, netAddress_t& from, msg_t& msg);
