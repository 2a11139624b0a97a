/*
 * Wraps one system socket bound to the loopback address, for datagrams or for a single TCP
 * connection. A listener must call acceptConnection before it sends or receives, because that call
 * swaps the listening handle for the connection's. Waiting goes through select with a time limit,
 * so a silent peer cannot hang a test.
 */
#include "tests/support/loopback_socket.h"

#include <algorithm>
#include <stdexcept>

#ifdef _WIN32
#include <ws2tcpip.h>
using systemSocket_t = SOCKET;
#else
#include <netinet/in.h>
#include <unistd.h>
using systemSocket_t = int;
constexpr auto closesocket = close;
#endif

static systemSocket_t native(uintptr_t handle)
{
    return static_cast<systemSocket_t>(handle);
}

static sockaddr_in loopbackAddress(int port)
{
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(static_cast<uint16_t>(port))};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

static bool becomesReadable(systemSocket_t socket, int msec)
{
    fd_set watched;
    FD_ZERO(&watched);
    FD_SET(socket, &watched);
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000.
    timeval timeout{msec / 1000, msec % 1000 * 1000};
    // On POSIX systems the first argument is the highest descriptor plus one; Winsock ignores it.
    // A listener counts as readable when a connection is waiting.
    return select(static_cast<int>(socket) + 1, &watched, nullptr, nullptr, &timeout) > 0;
}

loopbackSocket_t::loopbackSocket_t(kind_t kind)
{
#ifdef _WIN32
    WSADATA details;
    WSAStartup(MAKEWORD(2, 2), &details);
#endif
    handle = static_cast<uintptr_t>(socket(AF_INET, kind == UDP ? SOCK_DGRAM : SOCK_STREAM, 0));
    // Port 0 lets the system choose a free port, which getsockname then reads back.
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    if (bind(native(handle), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(native(handle), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        (kind == TCP_LISTENER && listen(native(handle), 1) != 0))
        throw std::runtime_error("cannot open a socket on 127.0.0.1");
    ownPort = ntohs(address.sin_port);
}

loopbackSocket_t::~loopbackSocket_t()
{
    closesocket(native(handle));
}

bool loopbackSocket_t::acceptConnection()
{
    const systemSocket_t listener = native(handle);
    if (!becomesReadable(listener, PATIENCE_MSEC))
        return false;
    // The object owns one handle at a time, so the listener is closed once its replacement is
    // stored. ownPort keeps its value.
    handle = static_cast<uintptr_t>(accept(listener, nullptr, nullptr));
    closesocket(listener);
    return true;
}

void loopbackSocket_t::send(std::span<const uint8_t> bytes, int toPort) const
{
    const sockaddr_in to = loopbackAddress(toPort);
    sendto(native(handle), reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0,
           toPort ? reinterpret_cast<const sockaddr*>(&to) : nullptr, toPort ? sizeof to : 0);
}

std::optional<bytes_t> loopbackSocket_t::receive(int msec)
{
    if (!becomesReadable(native(handle), msec))
        return std::nullopt;
    char buffer[65536];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const auto size = recvfrom(native(handle), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
    lastSenderPort = ntohs(from.sin_port);
    // An error gives a negative size, which is clamped to 0 and so reads like a closed connection.
    return bytes_t(buffer, buffer + std::max<ptrdiff_t>(size, 0));
}
