#include "platform/sockets/socket_calls.h"

#include <winsock2.h>

static_assert(AF_INET == FAMILY_IP && AF_IPX == FAMILY_IPX && sizeof(sockaddr) == sizeof(socketAddress_t));

constexpr int IPX_DATAGRAM_PROTOCOL = 1000;

int Sock_Startup()
{
    WSADATA details;
    return WSAStartup(MAKEWORD(1, 1), &details);
}

int Sock_LastError()
{
    return WSAGetLastError();
}

socket_t Sock_Open(socketKind_t kind)
{
    const SOCKET opened = kind == SOCKET_UDP   ? socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)
                          : kind == SOCKET_TCP ? socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)
                                               : socket(AF_IPX, SOCK_DGRAM, IPX_DATAGRAM_PROTOCOL);
    return opened == INVALID_SOCKET ? 0 : opened;
}

void Sock_Close(socket_t socket)
{
    closesocket(socket);
}

bool Sock_SetNonBlocking(socket_t socket)
{
    u_long on = 1;
    return ioctlsocket(socket, FIONBIO, &on) == 0;
}

bool Sock_AllowBroadcast(socket_t socket)
{
    const BOOL on = TRUE;
    return setsockopt(socket, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) == 0;
}

bool Sock_Bind(socket_t socket, const socketAddress_t& address, int addressLength)
{
    return bind(socket, reinterpret_cast<const sockaddr*>(&address), addressLength) == 0;
}

bool Sock_Connect(socket_t socket, const socketAddress_t& address)
{
    return connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

int Sock_Send(socket_t socket, byteSpan_t bytes, const socketAddress_t* to)
{
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    const auto size = static_cast<int>(bytes.size());
    return to ? sendto(socket, data, size, 0, reinterpret_cast<const sockaddr*>(to), sizeof *to)
              : send(socket, data, size, 0);
}

int Sock_Receive(socket_t socket, std::span<uint8_t> buffer, socketAddress_t* from)
{
    auto* data = reinterpret_cast<char*>(buffer.data());
    const auto size = static_cast<int>(buffer.size());
    int length = sizeof *from;
    return from ? recvfrom(socket, data, size, 0, reinterpret_cast<sockaddr*>(from), &length)
                : recv(socket, data, size, 0);
}

bool Sock_Wait(socket_t first, socket_t second, int msec)
{
    fd_set watched{};
    for (const socket_t socket : {first, second}) {
        if (socket)
            watched.fd_array[watched.fd_count++] = socket;
    }

    // WinSock refuses to wait for no socket.
    if (watched.fd_count == 0) {
        Sleep(static_cast<DWORD>(msec));
        return false;
    }
    timeval timeout{msec / 1000, msec % 1000 * 1000};
    return select(0, &watched, nullptr, nullptr, &timeout) > 0;
}

bool Sock_HostName(std::span<char> name)
{
    return gethostname(name.data(), static_cast<int>(name.size())) == 0;
}

std::optional<hostEntry_t> Sock_LookUpHost(const char* name)
{
    return Sock_CopyHostEntry(gethostbyname(name));
}

ipBytes_t Sock_ParseDotted(const char* text)
{
    return std::bit_cast<ipBytes_t>(inet_addr(text));
}
