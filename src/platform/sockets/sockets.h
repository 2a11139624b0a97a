// The program's datagram transport: one UDP and one IPX socket, both non-blocking, and the optional SOCKS5 relay.
// This folder also defines network/system.h. Every failure is a warning, and the engine runs on without that socket.
// Main thread only.
#pragma once

#include "network/address.h"
#include "network/message.h"

// After Com_Startup.
void NET_Init();

// Opens or closes the sockets, or reopens them with the cvars' latched values.
void NET_Config(bool enable);

// The command "net_restart".
void NET_Restart_f();

// Takes one waiting datagram, if any. The payload lies from msg.readOffset to msg.usedBytes.
// A datagram that fills the buffer is dropped.
bool NET_GetPacket(netAddress_t& from, msg_t& msg);
