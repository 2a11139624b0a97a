// The address of a peer: a bot, the other end in this process, or a host on IP or IPX.
#pragma once

#include "core/numeric.h"
#include "core/text.h"

#include <array>
#include <cstddef>

enum netAddressType_t : int32_t {
    ADDR_BOT, // so a cleared address leads nowhere
    ADDR_BAD,
    ADDR_LOOPBACK,
    ADDR_BROADCAST,
    ADDR_IP,
    ADDR_IPX,
    ADDR_BROADCAST_IPX,
};

using ipBytes_t = std::array<uint8_t, 4>;
using ipxBytes_t = std::array<uint8_t, 10>; // 4 of network, 6 of node

constexpr ipBytes_t IP_EVERYONE = {255, 255, 255, 255};

// Stored in packet events, the journal and the server cache.
struct netAddress_t {
    netAddressType_t addrType;
    ipBytes_t ipBytes;
    ipxBytes_t ipxBytes;
    uint16_t netPort; // in network byte order

    constexpr uint16_t port() const { return Com_Swap16(netPort); }
    constexpr void setPort(int number) { netPort = Com_Swap16(static_cast<uint16_t>(number)); }
};
static_assert(sizeof(netAddress_t) == 20 && offsetof(netAddress_t, netPort) == 18);

constexpr netAddress_t NET_IpAddress(const ipBytes_t& ip, int port)
{
    netAddress_t address{.addrType = ADDR_IP, .ipBytes = ip};
    address.setPort(port);
    return address;
}

constexpr bool NET_IsLoopbackAddress(const netAddress_t& address)
{
    return address.addrType == ADDR_LOOPBACK;
}

// "localhost", "host" or "host:port"; the default port is PORT_SERVER. A failure leaves the type ADDR_BAD.
// Looking up a name blocks.
bool NET_ParseAddress(std::string_view text, netAddress_t& address);

fixedText_t<64> NET_AddressText(const netAddress_t& address);

// With and without the port. Only loopback, IP and IPX addresses can be equal.
bool NET_CompareAdr(const netAddress_t& a, const netAddress_t& b);
bool NET_CompareBaseAdr(const netAddress_t& a, const netAddress_t& b);
