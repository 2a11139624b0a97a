/*
 * Keeps a short list of this host's IP addresses and judges by it whether another address is on
 * the same network. NET_ReadLocalAddresses fills the list from a host lookup, and
 * Sys_OnLocalNetwork compares networks rather than whole addresses.
 */
#include "platform/sockets/local_network.h"

#include "core/print.h"
#include "network/system.h"
#include "platform/sockets/socket_calls.h"

#include <algorithm>

constexpr size_t MAX_LOCAL_ADDRESSES = 16;
constexpr ipBytes_t IP_THIS_HOST = {127, 0, 0, 1};

static ipBytes_t addressStore[MAX_LOCAL_ADDRESSES];
// A view of the filled part of addressStore. It is empty until a lookup succeeds, and a failed
// lookup leaves the earlier list in place.
static std::span<ipBytes_t> localAddresses;

void NET_ReadLocalAddresses()
{
    char name[256];
    const auto host = Sock_HostName(name) ? Sock_LookUpHost(name) : std::nullopt;
    if (!host)
        return;

    Com_Print("Hostname: %s\n", host->name.c_str());
    for (const std::string& alias : host->aliases)
        Com_Print("Alias: %s\n", alias.c_str());
    if (!host->isIp)
        return;

    // Addresses beyond the sixteenth are dropped.
    localAddresses = std::span(addressStore).first(std::min(host->addresses.size(), MAX_LOCAL_ADDRESSES));
    std::copy_n(host->addresses.begin(), localAddresses.size(), localAddresses.begin());
    Sys_PrintLocalAddresses();
}

void Sys_PrintLocalAddresses()
{
    for (const ipBytes_t& ip : localAddresses)
        Com_Print("IP: %i.%i.%i.%i\n", ip[0], ip[1], ip[2], ip[3]);
}

// The network by address class, except that 172.16/12 and 192.168/16 each count as one.
static ipBytes_t networkOf(const ipBytes_t& ip)
{
    if (ip[0] < 128)
        return {ip[0]};
    if (ip[0] == 172 && (ip[1] & 0xF0) == 16)
        return {172, 16};
    if (ip[0] < 192 || (ip[0] == 192 && ip[1] == 168))
        return {ip[0], ip[1]};
    return {ip[0], ip[1], ip[2]};
}

bool Sys_OnLocalNetwork(const netAddress_t& address)
{
    if (address.addrType != ADDR_IP)
        return address.addrType == ADDR_LOOPBACK || address.addrType == ADDR_IPX;
    // The projection applies networkOf to each local address too, so both sides are reduced alike.
    return address.ipBytes == IP_THIS_HOST ||
           std::ranges::find(localAddresses, networkOf(address.ipBytes), networkOf) != localAddresses.end();
}
