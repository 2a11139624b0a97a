// The system's socket calls, as each system's folder defines them. Error numbers and the layout of addresses are
// WinSock's everywhere. After a call has failed, Sock_LastError tells why.
#pragma once

#include "core/byte_reader.h"
#include "network/address.h"

#include <string>

using socket_t = uintptr_t; // 0 is no socket

enum socketKind_t { SOCKET_UDP, SOCKET_IPX, SOCKET_TCP };

enum socketFamily_t : uint16_t { FAMILY_IP = 2, FAMILY_IPX = 6 };

struct alignas(4) socketAddress_t {
    uint16_t family;
    std::array<uint8_t, 14> data; // IP: port, address, 8 zeros. IPX: network, node, port, 2 zeros.
};
static_assert(sizeof(socketAddress_t) == 16);

// Those that change what the engine does.
enum socketError_t : int {
    SOCKERR_WOULD_BLOCK = 10035,
    SOCKERR_MESSAGE_SIZE = 10040,
    SOCKERR_NO_SUCH_FAMILY = 10047,
    SOCKERR_NO_SUCH_ADDRESS = 10049,
    SOCKERR_CONNECTION_RESET = 10054,
    SOCKERR_TIMED_OUT = 10060,
};

struct hostEntry_t {
    std::string name;
    std::vector<std::string> aliases;
    bool isIp;
    std::vector<ipBytes_t> addresses; // at least one when isIp
};

int Sock_Startup(); // 0, or the error
int Sock_LastError();

socket_t Sock_Open(socketKind_t kind);
void Sock_Close(socket_t socket);
bool Sock_SetNonBlocking(socket_t socket);
bool Sock_AllowBroadcast(socket_t socket);
bool Sock_Bind(socket_t socket, const socketAddress_t& address, int addressLength);
bool Sock_Connect(socket_t socket, const socketAddress_t& address);

// The address is null on a connected socket. Both give the count of bytes, or -1.
// A datagram longer than the buffer is lost, with SOCKERR_MESSAGE_SIZE.
int Sock_Send(socket_t socket, byteSpan_t bytes, const socketAddress_t* to);
int Sock_Receive(socket_t socket, std::span<uint8_t> buffer, socketAddress_t* from);

// True as soon as either has something to receive. Either or both may be 0.
bool Sock_Wait(socket_t first, socket_t second, int msec);

bool Sock_HostName(std::span<char> name);
std::optional<hostEntry_t> Sock_LookUpHost(const char* name);
ipBytes_t Sock_ParseDotted(const char* text); // IP_EVERYONE for any other text

// For the definitions of Sock_LookUpHost: the systems' hostent records have the same members.
std::optional<hostEntry_t> Sock_CopyHostEntry(const auto* host)
{
    if (!host || !host->h_addr_list[0])
        return std::nullopt;
    hostEntry_t entry{.name = host->h_name, .isIp = host->h_addrtype == FAMILY_IP};
    for (char** alias = host->h_aliases; *alias; ++alias)
        entry.aliases.emplace_back(*alias);
    for (char** address = host->h_addr_list; entry.isIp && *address; ++address)
        std::memcpy(entry.addresses.emplace_back().data(), *address, sizeof(ipBytes_t));
    return entry;
}
