/*
 * Gives the engine WinSock's manner of sockets on top of POSIX ones. A handle is turned back into
 * its descriptor for the system call, and calls such as bind, send and receive pass their result
 * through checked, which keeps a failure as WinSock's number in lastError. Success does not clear
 * that number, so Sock_LastError means something only straight after a failure. Closing and
 * waiting record nothing, and host lookups store numbers from a range of their own. The error is
 * one variable for the whole process, not one for each thread.
 */
#include "platform/sockets/socket_calls.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Addresses are handed to the system by casting the pointer, so the engine's type must be as large
// as sockaddr_in and use the same family number.
static_assert(AF_INET == FAMILY_IP && sizeof(sockaddr_in) == sizeof(socketAddress_t));

constexpr int FIRST_LOOKUP_ERROR = 11000; // WinSock adds this to h_errno

static int lastError;

static int winsockError(int error)
{
    switch (error) {
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: return 10024;
    // On Linux this is also EAGAIN, which a non-blocking socket gives when nothing is waiting.
    case EWOULDBLOCK: return 10035;
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case ESOCKTNOSUPPORT: return 10044;
    case EOPNOTSUPP: return 10045;
    case EPFNOSUPPORT: return 10046;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOBUFS: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case ETOOMANYREFS: return 10059;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case ELOOP: return 10062;
    case ENAMETOOLONG: return 10063;
    case EHOSTDOWN: return 10064;
    // These last errors borrow the number of a near relation: EPIPE, from writing to a closed
    // stream, becomes 10054 like a reset. An error not listed becomes 0.
    case EPERM: return winsockError(EACCES);
    case EPIPE: return winsockError(ECONNRESET);
    case EHOSTUNREACH: return winsockError(ENETUNREACH);
    default: return 0;
    }
}

// Must take the system call's result directly, before anything else can change errno.
static int checked(ssize_t result)
{
    if (result < 0)
        lastError = winsockError(errno);
    return static_cast<int>(result);
}

// A handle is the descriptor plus 1, since descriptor 0 is a valid one.
static int descriptor(socket_t socket)
{
    return static_cast<int>(socket) - 1;
}

int Sock_Startup()
{
    return 0;
}

int Sock_LastError()
{
    return lastError;
}

socket_t Sock_Open(socketKind_t kind)
{
    // Refused before any system call, with the error for a missing address family.
    if (kind == SOCKET_IPX) {
        lastError = SOCKERR_NO_SUCH_FAMILY;
        return 0;
    }
    const int type = kind == SOCKET_TCP ? SOCK_STREAM : SOCK_DGRAM;
    const int handle = checked(socket(AF_INET, type | SOCK_CLOEXEC, 0)) + 1; // a failure gives 0, no socket
    return static_cast<socket_t>(handle);
}

void Sock_Close(socket_t socket)
{
    close(descriptor(socket));
}

bool Sock_SetNonBlocking(socket_t socket)
{
    return checked(fcntl(descriptor(socket), F_SETFL, O_NONBLOCK)) == 0;
}

// Without this option the system refuses to send to a broadcast address.
bool Sock_AllowBroadcast(socket_t socket)
{
    const int on = 1;
    return checked(setsockopt(descriptor(socket), SOL_SOCKET, SO_BROADCAST, &on, sizeof on)) == 0;
}

bool Sock_Bind(socket_t socket, const socketAddress_t& address, int addressLength)
{
    const auto length = static_cast<socklen_t>(addressLength);
    return checked(bind(descriptor(socket), reinterpret_cast<const sockaddr*>(&address), length)) == 0;
}

// On a non-blocking socket a connection still under way also gives false, with 10036 as the error.
bool Sock_Connect(socket_t socket, const socketAddress_t& address)
{
    return checked(connect(descriptor(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address)) == 0;
}

// Without an address the bytes go to the connected peer. MSG_NOSIGNAL turns a closed stream into
// an error instead of a signal.
int Sock_Send(socket_t socket, byteSpan_t bytes, const socketAddress_t* to)
{
    return checked(sendto(descriptor(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL,
                          reinterpret_cast<const sockaddr*>(to), to ? sizeof *to : 0));
}

int Sock_Receive(socket_t socket, std::span<uint8_t> buffer, socketAddress_t* from)
{
    // MSG_TRUNC reports a datagram's whole size; on a stream it would discard the bytes.
    socklen_t length = sizeof *from;
    const int size = checked(recvfrom(descriptor(socket), buffer.data(), buffer.size(), from ? MSG_TRUNC : 0,
                                      reinterpret_cast<sockaddr*>(from), from ? &length : nullptr));
    // A datagram of 1400 bytes in a buffer of 1024 reports 1400 and so fails with the size error,
    // as in WinSock. An earlier failure, -1, passes through with its own error kept.
    if (size <= std::ssize(buffer))
        return size;
    lastError = SOCKERR_MESSAGE_SIZE;
    return -1;
}

// True when either socket has something to report; a timeout and an error both give false. Handle
// 0 becomes descriptor -1, which poll ignores, so one socket can be waited on alone.
bool Sock_Wait(socket_t first, socket_t second, int msec)
{
    pollfd watched[] = {{descriptor(first), POLLIN}, {descriptor(second), POLLIN}};
    return poll(watched, std::size(watched), msec) > 0;
}

bool Sock_HostName(std::span<char> name)
{
    return checked(gethostname(name.data(), name.size())) == 0;
}

std::optional<hostEntry_t> Sock_LookUpHost(const char* name)
{
    const hostent* host = gethostbyname(name);
    // An unknown host has h_errno 1 and gives 11001.
    if (!host)
        lastError = FIRST_LOOKUP_ERROR + h_errno;
    // The system keeps its answer in static storage that the next lookup overwrites, hence the
    // copy.
    return Sock_CopyHostEntry(host);
}

ipBytes_t Sock_ParseDotted(const char* text)
{
    return std::bit_cast<ipBytes_t>(inet_addr(text));
}
