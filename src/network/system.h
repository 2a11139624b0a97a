// Everything that the network code, the server and the client ask of the platform's sockets.
#pragma once

#include "core/byte_reader.h"
#include "network/address.h"

#include <optional>

// One datagram to an IP, IPX or broadcast address; any other type is fatal. Without a socket nothing is sent.
void Sys_SendPacket(byteSpan_t packet, const netAddress_t& to);

// A dotted address, an IPX address or a host name, without a port; the result has port 0.
std::optional<netAddress_t> Sys_ResolveAddress(const char* host);

bool Sys_OnLocalNetwork(const netAddress_t& address);
void Sys_PrintLocalAddresses();

// Waits until a datagram arrives or the time has passed.
void NET_SleepStub(int msec);
