/*
 * Owns the UDP and IPX sockets and moves the engine's packets through them. NET_Init starts the
 * system's sockets and calls NET_Config, which applies the cvars and closes and reopens everything
 * when something changed. Sending picks a socket by address type and, when a SOCKS relay is
 * active, wraps IP packets for it; receiving unwraps what comes from the relay. All of it works on
 * the one sockets record, where a handle of 0 means not open and is skipped.
 */
#include "platform/sockets/sockets.h"

#include "core/cvar.h"
#include "core/error.h"
#include "core/print.h"
#include "network/protocol.h"
#include "network/system.h"
#include "platform/sockets/error_name.h"
#include "platform/sockets/local_network.h"
#include "platform/sockets/socket_address.h"
#include "platform/sockets/socks.h"

#include <utility>

constexpr int PORTS_TRIED = 10;
constexpr int PORT_ANY = -1;
// Shorter than socketAddress_t, whose last two bytes are padding for IPX.
constexpr int IPX_BIND_BYTES = 14; // family, network, node and socket number

namespace {

struct socketState_t {
    bool started; // the system's sockets are usable
    bool enabled;
    socket_t udp, ipx;
};

} // namespace

static socketState_t sockets;

// Applies latched values. Nothing clears the modified flags, so after start-up this is always true.
static bool NET_ReadCvars()
{
    static constexpr struct {
        const char *name, *defaultValue;
        int32_t flags;
    } CVARS[] = {
        {"net_noudp", "0", CVF_SAVE},      {"net_noipx", "0", CVF_SAVE},        {"net_socksEnabled", "0", CVF_SAVE},
        {"net_socksServer", "", CVF_SAVE}, {"net_socksPort", "1080", CVF_SAVE}, {"net_socksUsername", "", CVF_SAVE},
        {"net_socksPassword", "", 0},
    };

    bool changed = false;
    for (const auto& [name, defaultValue, flags] : CVARS) {
        const cvarRecord_t* cvar = Cvar_Find(name);
        // Read before Cvar_Get can create the cvar, so one that does not exist yet is not a
        // change.
        changed |= cvar && cvar->modified;
        Cvar_Get(name, defaultValue, flags | CVF_LATCHED);
    }
    return changed;
}

// Port 0 lets the system choose a free port.
static int portToBind(int port)
{
    return port == PORT_ANY ? 0 : port;
}

// Gives a bound, non-blocking socket that may broadcast, or 0 after printing why not. Non-blocking
// matters because NET_GetPacket polls within the frame.
static socket_t UDP_OpenSocket(const char* interfaceName, const ipBytes_t& interfaceIp, int port)
{
    if (*interfaceName)
        Com_Print("Opening IP socket: %s:%i\n", interfaceName, port);
    else
        Com_Print("Opening IP socket: localhost:%i\n", port);

    const socket_t socket = Sock_Open(SOCKET_UDP);
    if (!socket) {
        // A system without this protocol family is no cause for a warning.
        if (Sock_LastError() != SOCKERR_NO_SUCH_FAMILY)
            Com_Print("WARNING: UDP_OpenSocket: socket: %s\n", NET_ErrorName());
        return 0;
    }
    const socketAddress_t address = NET_AddressToSockaddr(NET_IpAddress(interfaceIp, portToBind(port)));
    if (!Sock_SetNonBlocking(socket))
        Com_Print("WARNING: UDP_OpenSocket: ioctl FIONBIO: %s\n", NET_ErrorName());
    else if (!Sock_AllowBroadcast(socket))
        Com_Print("WARNING: UDP_OpenSocket: setsockopt SO_BROADCAST: %s\n", NET_ErrorName());
    else if (!Sock_Bind(socket, address, sizeof address))
        Com_Print("WARNING: UDP_OpenSocket: bind: %s\n", NET_ErrorName());
    else
        return socket;
    // Reached only when a step above failed. The warning is printed before the close, which could
    // replace the last error.
    Sock_Close(socket);
    return 0;
}

static socket_t IPX_Socket(int port)
{
    const socket_t socket = Sock_Open(SOCKET_IPX);
    if (!socket) {
        if (Sock_LastError() != SOCKERR_NO_SUCH_FAMILY)
            Com_Print("WARNING: IPX_Socket: socket: %s\n", NET_ErrorName());
        return 0;
    }
    // Network and node stay zero, which leaves the choice of interface to the system.
    netAddress_t address{.addrType = ADDR_IPX};
    address.setPort(portToBind(port));
    if (!Sock_SetNonBlocking(socket))
        Com_Print("WARNING: IPX_Socket: ioctl FIONBIO: %s\n", NET_ErrorName());
    else if (!Sock_AllowBroadcast(socket))
        Com_Print("WARNING: IPX_Socket: setsockopt SO_BROADCAST: %s\n", NET_ErrorName());
    else if (!Sock_Bind(socket, NET_AddressToSockaddr(address), IPX_BIND_BYTES))
        Com_Print("WARNING: IPX_Socket: bind: %s\n", NET_ErrorName());
    else
        return socket;
    Sock_Close(socket);
    return 0;
}

// "localhost" and "" mean every interface. A mistyped name must not.
static std::optional<ipBytes_t> findInterface(const char* name)
{
    if (!*name || VK_EqualNoCase(name, "localhost"))
        return ipBytes_t{};
    const auto address = Sys_ResolveAddress(name);
    // The text may also resolve to an IPX address, which cannot serve an IP socket.
    if (address && address->addrType == ADDR_IP)
        return address->ipBytes;
    Com_Print("WARNING: Couldn't resolve net_ip \"%s\"; no IP socket opened\n", name);
    return std::nullopt;
}

static int readPortCvar()
{
    return Cvar_Get("net_port", Com_Fmt("%i", PORT_SERVER), CVF_LATCHED)->integer;
}

// Tries ten ports upwards from net_port, so several programs can share a host. With net_port 5000
// the last attempt is 5009.
static void NET_OpenUdp()
{
    const char* interfaceName = Cvar_Get("net_ip", "localhost", CVF_LATCHED)->string;
    const int firstPort = readPortCvar();
    const auto interfaceIp = findInterface(interfaceName);
    if (!interfaceIp)
        return;

    for (int i = 0; i < PORTS_TRIED; ++i) {
        const int port = Math_WrapAdd(firstPort, i);
        sockets.udp = UDP_OpenSocket(interfaceName, *interfaceIp, port);
        // Any failure moves on to the next port, not just a port in use.
        if (!sockets.udp)
            continue;
        // Records the port that worked, so that other readers of net_port see it. The IPX socket,
        // opened afterwards, then starts from this value too.
        Cvar_SetNumber("net_port", static_cast<float>(port));
        // The relay setup needs the UDP socket to be open and gets the port in the form used for
        // binding, with 0 for any.
        if (Cvar_IntOf("net_socksEnabled"))
            NET_OpenSocks(portToBind(port));
        NET_ReadLocalAddresses();
        return;
    }
    Com_Print("WARNING: Couldn't allocate IP port\n");
}

static void NET_OpenIpx()
{
    sockets.ipx = IPX_Socket(readPortCvar());
}

static void closeSockets()
{
    NET_CloseSocks();
    for (socket_t* socket : {&sockets.udp, &sockets.ipx}) {
        // The handle is cleared as it is closed, so a second call finds 0 and closes nothing.
        if (*socket)
            Sock_Close(std::exchange(*socket, 0));
    }
}

// Brings the sockets in line with enable and the cvars. It may be called repeatedly: with no
// change in either it returns and leaves open sockets alone.
void NET_Config(bool enable)
{
    // Must come first, because the reads of net_noudp and net_noipx below need the latched values
    // applied.
    const bool changed = NET_ReadCvars();
    const bool wantsUdp = enable && !Cvar_IntOf("net_noudp");
    const bool wantsIpx = enable && !Cvar_IntOf("net_noipx");
    // Enabled means that at least one protocol is wanted, not that a socket was opened. With both
    // turned off by cvar it is false even when enable is true.
    const bool wasEnabled = std::exchange(sockets.enabled, wantsUdp || wantsIpx);
    if (sockets.enabled == wasEnabled && !changed)
        return;

    closeSockets();
    if (wantsUdp)
        NET_OpenUdp();
    if (wantsIpx)
        NET_OpenIpx();
}

void NET_Init()
{
    if (const int error = Sock_Startup()) {
        Com_Print("WARNING: Winsock initialization failed, returned %d\n", error);
        return;
    }
    // Set only after a successful start. Otherwise NET_Restart_f passes false, and no socket is
    // opened.
    sockets.started = true;
    Com_Print("Winsock Initialized\n");
    NET_Config(true);
}

void NET_Restart_f()
{
    NET_Config(sockets.started);
}

static socket_t socketFor(netAddressType_t type)
{
    switch (type) {
    case ADDR_BROADCAST:
    case ADDR_IP: return sockets.udp;
    case ADDR_IPX:
    case ADDR_BROADCAST_IPX: return sockets.ipx;
    // The only branch without a return value, so it relies on Com_RaiseError not returning.
    default: Com_RaiseError(ERRLVL_FATAL, "Sys_SendPacket: bad address type");
    }
}

static void sendDatagram(socket_t socket, byteSpan_t datagram, const netAddress_t& to)
{
    const socketAddress_t address = NET_AddressToSockaddr(to);
    if (Sock_Send(socket, datagram, &address) >= 0)
        return;

    // Some links cannot broadcast.
    const bool isBroadcast = to.addrType == ADDR_BROADCAST || to.addrType == ADDR_BROADCAST_IPX;
    // Saved before printing, so the comparison and the message use the same error.
    const int error = Sock_LastError();
    // A full send queue is no cause for a message either: the datagram is dropped, as UDP permits.
    if (error != SOCKERR_WOULD_BLOCK && !(error == SOCKERR_NO_SUCH_ADDRESS && isBroadcast))
        Com_Print("NET_SendPacket: %s\n", NET_ErrorName(error));
}

void Sys_SendPacket(byteSpan_t packet, const netAddress_t& to)
{
    // An unsupported type raises an error even when no socket is open; a valid type whose socket
    // is closed drops the packet silently.
    const socket_t socket = socketFor(to.addrType);
    if (!socket)
        return;

    const auto& relay = NET_RelayAddress();
    // Only plain IP goes through the relay. Broadcasts and IPX are sent directly, and a packet
    // that cannot be wrapped is not sent.
    if (!relay || to.addrType != ADDR_IP)
        sendDatagram(socket, packet, to);
    else if (const auto wrapped = NET_WrapForRelay(packet, to))
        sendDatagram(socket, *wrapped, *relay);
}

// The sender, or none.
static std::optional<netAddress_t> receiveDatagram(socket_t socket, msg_t& msg)
{
    socketAddress_t address{};
    const int size = Sock_Receive(socket, {msg.buffer, static_cast<size_t>(msg.capacity)}, &address);
    if (size < 0) {
        // A reset only reports that some earlier datagram found no listener.
        const int error = Sock_LastError();
        if (error != SOCKERR_WOULD_BLOCK && error != SOCKERR_CONNECTION_RESET)
            Com_Print("NET_GetPacket: %s\n", NET_ErrorName(error));
        return std::nullopt;
    }
    // Set before unwrapping, because NET_UnwrapFromRelay works on the message itself.
    msg.usedBytes = size;
    msg.readOffset = 0;

    const netAddress_t sender = NET_SockaddrToAddress(address);
    const auto& relay = NET_RelayAddress();
    // Through the relay, the socket reports the relay as sender; the real one comes from
    // unwrapping, which may also yield none.
    return relay && NET_CompareAdr(sender, *relay) ? NET_UnwrapFromRelay(msg) : sender;
}

// Delivers at most one packet per call, asking UDP before IPX. When it gives false, from is
// untouched, but msg may have been overwritten.
bool NET_GetPacket(netAddress_t& from, msg_t& msg)
{
    for (const socket_t socket : {sockets.udp, sockets.ipx}) {
        const auto sender = socket ? receiveDatagram(socket, msg) : std::nullopt;
        if (!sender)
            continue;
        // A message that fills the buffer counts as oversize: with a capacity of 1000, 999 bytes
        // pass and 1000 are refused.
        if (msg.usedBytes < msg.capacity) {
            from = *sender;
            return true;
        }
        Com_Print("Oversize packet from %s\n", NET_AddressText(*sender).c_str());
    }
    return false;
}

// Ends early when a packet arrives, so waiting between frames does not delay the network. Zero or
// a negative time returns at once.
void NET_SleepStub(int msec)
{
    if (msec > 0)
        Sock_Wait(sockets.udp, sockets.ipx, msec);
}
