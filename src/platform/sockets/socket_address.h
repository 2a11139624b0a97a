// Between the engine's addresses, the system's and their texts.
#pragma once

#include "platform/sockets/socket_calls.h"

// Zero for a type that no socket has.
socketAddress_t NET_AddressToSockaddr(const netAddress_t& address);

// ADDR_BAD for a family other than IP and IPX.
netAddress_t NET_SockaddrToAddress(const socketAddress_t& address);

// "0123abcd.0123456789ab" (IPX network and node), a dotted address or a host name. The port is 0.
std::optional<socketAddress_t> NET_StringToSockaddr(const char* text);
