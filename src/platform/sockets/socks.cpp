/*
 * Gets a UDP relay from a SOCKS proxy, and adds and removes the ten-byte header that relayed
 * datagrams carry. Opening runs in a fixed order over one TCP connection: connect, agree on a
 * login method, log in if the proxy asks for it, then request the relay. The first step that fails
 * prints its reason and leaves no relay address. The TCP socket and the relay address share one
 * static state, and closing drops both. Wrapping and unwrapping only handle bytes; sending and
 * receiving the datagrams is left to the caller.
 */
#include "platform/sockets/socks.h"

#include "core/cvar.h"
#include "core/print.h"
#include "platform/sockets/error_name.h"
#include "platform/sockets/socket_address.h"

#include <algorithm>
#include <utility>

constexpr uint8_t SOCKS_VERSION = 5;
constexpr uint8_t LOGIN_VERSION = 1;
constexpr uint8_t METHOD_NONE = 0;
constexpr uint8_t METHOD_PASSWORD = 2;
constexpr uint8_t COMMAND_UDP_ASSOCIATE = 3;
constexpr uint8_t ADDRESS_TYPE_IP = 1;

// The login request stores each length in a single byte.
constexpr size_t MAX_CREDENTIAL_CHARS = 255;
constexpr int REPLY_TIMEOUT_MSEC = 10000;
constexpr size_t MAX_RELAYED_BYTES = 4096;

namespace {

// The associate request, its reply and the header of a relayed datagram all have this shape.
struct socksRecord_t {
    std::array<uint8_t, 3> head; // version, command or reply code, 0; in a datagram 0, 0, fragment number
    uint8_t addressType = ADDRESS_TYPE_IP;
    ipBytes_t ip;
    uint16_t netPort;

    netAddress_t address() const { return {.addrType = ADDR_IP, .ipBytes = ip, .netPort = netPort}; }
};
// The struct is copied to and from the wire as it stands, so padding would shift its fields: 3 + 1
// + 4 + 2 = 10 bytes.
static_assert(sizeof(socksRecord_t) == 10);

struct reply_t {
    uint8_t bytes[64];
    int length;
};

struct socksState_t {
    // Zero while no connection is open.
    socket_t control;
    std::optional<netAddress_t> relay;
    uint8_t sendBuffer[MAX_RELAYED_BYTES];
};

} // namespace

static socksState_t socks;

static bool connectToProxy()
{
    socks.control = Sock_Open(SOCKET_TCP);
    if (!socks.control) {
        Com_Print("WARNING: NET_OpenSocks: socket: %s\n", NET_ErrorName());
        return false;
    }

    const auto host = Sock_LookUpHost(Cvar_TextOf("net_socksServer"));
    if (!host) {
        Com_Print("WARNING: NET_OpenSocks: gethostbyname: %s\n", NET_ErrorName());
        return false;
    }
    if (!host->isIp) {
        Com_Print("WARNING: NET_OpenSocks: gethostbyname: address type was not AF_INET\n");
        return false;
    }

    // Only the first address of the host is tried.
    const netAddress_t proxy = NET_IpAddress(host->addresses.front(), Cvar_IntOf("net_socksPort"));
    if (!Sock_Connect(socks.control, NET_AddressToSockaddr(proxy))) {
        Com_Print("NET_OpenSocks: connect: %s\n", NET_ErrorName());
        return false;
    }
    return true;
}

// Sends one request and takes what a single receive returns. A length of 0 still counts as a reply
// here, so callers must check the length.
static std::optional<reply_t> ask(byteSpan_t request)
{
    if (Sock_Send(socks.control, request, nullptr) < 0) {
        Com_Print("NET_OpenSocks: send: %s\n", NET_ErrorName());
        return std::nullopt;
    }

    // A silent proxy must not keep the engine from starting.
    const bool answered = Sock_Wait(socks.control, 0, REPLY_TIMEOUT_MSEC);
    reply_t reply{};
    reply.length = answered ? Sock_Receive(socks.control, reply.bytes, nullptr) : -1;
    if (reply.length < 0) {
        // After a timeout no socket call has failed, so there is no last error to name and the
        // timeout code stands in for it.
        Com_Print("NET_OpenSocks: recv: %s\n", NET_ErrorName(answered ? Sock_LastError() : SOCKERR_TIMED_OUT));
        return std::nullopt;
    }
    return reply;
}

static std::nullopt_t badResponse()
{
    Com_Print("NET_OpenSocks: bad response\n");
    return std::nullopt;
}

// For the replies that are a version and one byte more.
static std::optional<uint8_t> askForByte(byteSpan_t request, uint8_t version)
{
    const auto reply = ask(request);
    if (!reply)
        return std::nullopt;
    if (reply->length != 2 || reply->bytes[0] != version)
        return badResponse();
    return reply->bytes[1];
}

// The request is a version, then each credential as a length byte and its characters: user "ab"
// with password "c" gives 1, 2, 'a', 'b', 1, 'c'.
static bool logIn(std::string_view user, std::string_view password)
{
    std::vector<uint8_t> request = {LOGIN_VERSION};
    for (const std::string_view credential : {user, password}) {
        // Must come before the cast below, which would turn a length of 256 into 0.
        if (credential.size() > MAX_CREDENTIAL_CHARS) {
            Com_Print("WARNING: NET_OpenSocks: user name or password longer than %zu characters\n",
                      MAX_CREDENTIAL_CHARS);
            return false;
        }
        request.push_back(static_cast<uint8_t>(credential.size()));
        request.insert(request.end(), credential.begin(), credential.end());
    }

    const auto status = askForByte(request, LOGIN_VERSION);
    if (status && *status != 0)
        Com_Print("NET_OpenSocks: authentication failed\n");
    // An empty status is unequal to 0, so a failed exchange is a failed login too.
    return status == 0;
}

static bool authenticate()
{
    static constexpr uint8_t ANONYMOUS[] = {SOCKS_VERSION, 1, METHOD_NONE};
    static constexpr uint8_t WITH_CREDENTIALS[] = {SOCKS_VERSION, 2, METHOD_NONE, METHOD_PASSWORD};

    const std::string_view user = Cvar_TextOf("net_socksUsername");
    const std::string_view password = Cvar_TextOf("net_socksPassword");
    const bool anonymous = user.empty() && password.empty();
    // One of the two cvars is enough to offer the password method. The proxy then chooses, and the
    // credentials are sent only if it picks that method.
    const auto method = askForByte(anonymous ? byteSpan_t(ANONYMOUS) : WITH_CREDENTIALS, SOCKS_VERSION);
    if (method == METHOD_PASSWORD)
        return logIn(user, password);
    if (method && *method != METHOD_NONE)
        Com_Print("NET_OpenSocks: request denied\n");
    return method == METHOD_NONE;
}

static std::optional<netAddress_t> associate(int localPort)
{
    const socksRecord_t request{.head = {SOCKS_VERSION, COMMAND_UDP_ASSOCIATE},
                                .netPort = Com_Swap16(static_cast<uint16_t>(localPort))};
    const auto reply = ask(Bytes_Of(request));
    if (!reply)
        return std::nullopt;

    // Reads from the whole zeroed array, so a short reply gives a record that ends in zeros. The
    // length checks below decide how much of it counts.
    const auto record = byteReader_t(reply->bytes).read<socksRecord_t>();
    if (reply->length < 2 || record.head[0] != SOCKS_VERSION)
        return badResponse();
    if (const int code = record.head[1]; code != 0) {
        Com_Print("NET_OpenSocks: request denied: %i\n", code);
        return std::nullopt;
    }
    const auto length = static_cast<size_t>(reply->length);
    // Comes before the check for the full size, because a reply with another address type can have
    // another length and would be reported as a bad response.
    if (length > offsetof(socksRecord_t, addressType) && record.addressType != ADDRESS_TYPE_IP) {
        Com_Print("NET_OpenSocks: relay address is not IPV4: %i\n", record.addressType);
        return std::nullopt;
    }
    if (length < sizeof record)
        return badResponse();
    return record.address();
}

void NET_OpenSocks(int localPort)
{
    NET_CloseSocks();
    Com_Print("Opening connection to SOCKS server.\n");
    if (connectToProxy() && authenticate())
        socks.relay = associate(localPort);
}

void NET_CloseSocks()
{
    // Closing with nothing open does nothing, and the exchange below clears the handle so that it
    // is closed only once.
    socks.relay.reset();
    if (socks.control)
        Sock_Close(std::exchange(socks.control, 0));
}

const std::optional<netAddress_t>& NET_RelayAddress()
{
    return socks.relay;
}

std::optional<byteSpan_t> NET_WrapForRelay(byteSpan_t payload, const netAddress_t& to)
{
    // The head stays all zero, which marks a datagram that is not split into fragments.
    const socksRecord_t header{.ip = to.ipBytes, .netPort = to.netPort};
    // 4096 - 10 leaves room for 4086 bytes. Subtracting from the constant avoids a sum that could
    // wrap.
    if (payload.size() > MAX_RELAYED_BYTES - sizeof header) {
        Com_Print("WARNING: packet of %zu bytes is too long for the SOCKS relay\n", payload.size());
        return std::nullopt;
    }
    std::memcpy(socks.sendBuffer, &header, sizeof header);
    std::ranges::copy(payload, socks.sendBuffer + sizeof header);
    return byteSpan_t(socks.sendBuffer, sizeof header + payload.size());
}

std::optional<netAddress_t> NET_UnwrapFromRelay(msg_t& msg)
{
    byteReader_t reader(MSG_Contents(msg));
    const auto header = reader.read<socksRecord_t>();
    // A fragment is refused as well, since its nonzero third byte makes the head differ from all
    // zeros.
    if (reader.failed() || header.head != decltype(header.head){} || header.addressType != ADDRESS_TYPE_IP)
        return std::nullopt;
    // Set, not advanced, so the datagram has to begin at the front of the buffer.
    msg.readOffset = sizeof header;
    return header.address();
}
