// Relaying UDP through a SOCKS version 5 proxy (RFC 1928, with the passwords of RFC 1929).
// The proxy keeps the relay for as long as the TCP connection that asked for it stays open.
#pragma once

#include "network/address.h"
#include "network/message.h"

// Asks the proxy that the net_socks cvars name for a relay to this port; blocks meanwhile.
// A failure is printed, and traffic then goes directly.
void NET_OpenSocks(int localPort);
void NET_CloseSocks();

// None unless the relay is in use.
const std::optional<netAddress_t>& NET_RelayAddress();

// The datagram that makes the relay pass the payload on, valid until the next call. None when it is too long.
std::optional<byteSpan_t> NET_WrapForRelay(byteSpan_t payload, const netAddress_t& to);

// The real sender of a datagram from the relay, with the read position moved to the payload. None when it is malformed.
std::optional<netAddress_t> NET_UnwrapFromRelay(msg_t& msg);
