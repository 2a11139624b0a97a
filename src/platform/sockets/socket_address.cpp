/*
 * Converts between the engine's addresses, the 16-byte form that socket calls take, and text. Two
 * private structs describe that form for IP and IPX, and bit_cast moves between them and
 * socketAddress_t. Text is tried as IPX, then as a dotted address, then as a host name. Ports pass
 * through unchanged, already in network order.
 */
#include "platform/sockets/socket_address.h"

#include "network/system.h"

#include <charconv>

constexpr ipxBytes_t IPX_EVERYONE = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

namespace {

// Must stay 16 bytes with no padding, or bit_cast will not compile or will misplace fields: 2 + 2
// + 4 + 8.
struct ipSocketAddress_t {
    uint16_t family, netPort;
    ipBytes_t ip;
    uint8_t zeros[8];
};

// Here the port follows the address: 2 + 10 + 2 + 2 bytes.
struct ipxSocketAddress_t {
    uint16_t family;
    ipxBytes_t ipx;
    uint16_t netPort;
    uint8_t zeros[2];
};

} // namespace

static socketAddress_t ipSockaddr(const ipBytes_t& ip, uint16_t netPort)
{
    // The omitted zeros member is zero-initialized.
    return std::bit_cast<socketAddress_t>(ipSocketAddress_t{FAMILY_IP, netPort, ip});
}

static socketAddress_t ipxSockaddr(const ipxBytes_t& ipx, uint16_t netPort)
{
    return std::bit_cast<socketAddress_t>(ipxSocketAddress_t{FAMILY_IPX, ipx, netPort});
}

socketAddress_t NET_AddressToSockaddr(const netAddress_t& address)
{
    switch (address.addrType) {
    case ADDR_BROADCAST: return ipSockaddr(IP_EVERYONE, address.netPort);
    case ADDR_IP: return ipSockaddr(address.ipBytes, address.netPort);
    case ADDR_IPX: return ipxSockaddr(address.ipxBytes, address.netPort);
    case ADDR_BROADCAST_IPX: return ipxSockaddr(IPX_EVERYONE, address.netPort);
    default: return {};
    }
}

netAddress_t NET_SockaddrToAddress(const socketAddress_t& address)
{
    if (address.family == FAMILY_IP) {
        const auto parts = std::bit_cast<ipSocketAddress_t>(address);
        return {.addrType = ADDR_IP, .ipBytes = parts.ip, .netPort = parts.netPort};
    }
    if (address.family == FAMILY_IPX) {
        const auto parts = std::bit_cast<ipxSocketAddress_t>(address);
        return {.addrType = ADDR_IPX, .ipxBytes = parts.ipx, .netPort = parts.netPort};
    }
    return {.addrType = ADDR_BAD};
}

static std::optional<ipxBytes_t> parseIpx(std::string_view text)
{
    constexpr size_t DOT = 8;
    ipxBytes_t ipx;
    // Ten bytes make 20 hex digits, and the dot makes 21 characters.
    if (text.size() != 2 * ipx.size() + 1 || text[DOT] != '.')
        return std::nullopt;
    for (size_t i = 0; i < ipx.size(); ++i) {
        // Skips the dot: byte 3 is read from characters 6 and 7, byte 4 from 9 and 10.
        const char* pair = &text[2 * i < DOT ? 2 * i : 2 * i + 1];
        // Both characters must be consumed. "1g" stops after one digit and is refused.
        if (std::from_chars(pair, pair + 2, ipx[i], 16).ptr != pair + 2)
            return std::nullopt;
    }
    return ipx;
}

std::optional<socketAddress_t> NET_StringToSockaddr(const char* text)
{
    if (const auto ipx = parseIpx(text))
        return ipxSockaddr(*ipx, 0);

    // A host name may begin with a digit too.
    if (VK_isdigit(text[0])) {
        if (const ipBytes_t ip = Sock_ParseDotted(text); ip != IP_EVERYONE)
            return ipSockaddr(ip, 0);
    }

    const auto host = Sock_LookUpHost(text);
    if (!host || !host->isIp)
        return std::nullopt;
    // An IP entry has at least one address, so front is valid; the others are ignored.
    return ipSockaddr(host->addresses.front(), 0);
}

std::optional<netAddress_t> Sys_ResolveAddress(const char* host)
{
    const auto address = NET_StringToSockaddr(host);
    return address ? std::optional(NET_SockaddrToAddress(*address)) : std::nullopt;
}
