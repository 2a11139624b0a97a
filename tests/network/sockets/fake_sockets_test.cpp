// The sockets' common logic over a fake of the system's calls.
#include "core/cvar.h"
#include "network/system.h"
#include "platform/sockets/socket_calls.h"
#include "platform/sockets/sockets.h"
#include "tests/network/fixture.h"

#include <map>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::Pair;

namespace {

// Addresses are kept as the bytes that the system would see.
using addressed_t = std::pair<bytes_t, bytes_t>;

struct fakeSocket_t {
    bytes_t boundTo;
    std::vector<addressed_t> sent;
    std::deque<addressed_t> waiting;
};

// The state behind the Sock_ functions below. Tests put failures, hosts and datagrams in, then
// read back what the engine bound, sent or left open.
struct fakeSystem_t {
    // Adding 1 keeps 0 free, which Sock_Open returns for a failure.
    std::map<socket_t, fakeSocket_t> open; // by kind + 1
    std::map<std::string, int> errorOf;    // by call
    std::map<std::string, hostEntry_t> hosts;
    std::deque<addressed_t> proxyReplies;
    int lastError = 0;

    fakeSocket_t& socket(socketKind_t kind) { return open.at(kind + 1u); }

    // A call with no entry in errorOf gets 0 and succeeds. The last error is overwritten either
    // way, so a success clears it.
    bool succeeds(const char* call)
    {
        lastError = errorOf[call];
        return lastError == 0;
    }
} fake;

} // namespace

// The default of 16 is the length of an IPv4 socket address. Sock_Bind passes the caller's own
// length, which is 14 for IPX.
static bytes_t bytesOf(const socketAddress_t& address, int length = 16)
{
    return {Bytes_Of(address).begin(), Bytes_Of(address).begin() + length};
}

// clang-format off
int Sock_Startup() { return fake.errorOf["startup"]; }
int Sock_LastError() { return fake.lastError; }
// Erasing must remove exactly one entry, so closing a handle twice, or one that was never opened,
// fails the test.
void Sock_Close(socket_t socket) { EXPECT_EQ(fake.open.erase(socket), 1u); }
bool Sock_SetNonBlocking(socket_t) { return fake.succeeds("ioctl"); }
bool Sock_AllowBroadcast(socket_t) { return fake.succeeds("setsockopt"); }
bool Sock_Connect(socket_t, const socketAddress_t&) { return fake.succeeds("connect"); }
// Returns at once instead of waiting. An empty queue counts as a timeout, which is how a silent
// proxy comes to be reported as WSAETIMEDOUT.
bool Sock_Wait(socket_t socket, socket_t, int) { return !fake.open.at(socket).waiting.empty(); }
bool Sock_HostName(std::span<char> name) { return VK_snprintf(name, "me") > 0; }
// IP_EVERYONE stands for text that is not a dotted address, and sends the caller on to
// Sock_LookUpHost.
ipBytes_t Sock_ParseDotted(const char* text) { return text == std::string("1.2.3.4") ? ipBytes_t{1, 2, 3, 4} : IP_EVERYONE; }
// clang-format on

socket_t Sock_Open(socketKind_t kind)
{
    if (!fake.succeeds("socket"))
        return 0;
    // One socket of a kind may be open at a time, so a restart that forgets to close the old one
    // is caught here.
    EXPECT_TRUE(fake.open.try_emplace(kind + 1u).second) << "opened twice";
    // The replies are copied, so each new connection plays the same script from its start.
    if (kind == SOCKET_TCP)
        fake.socket(kind).waiting = fake.proxyReplies;
    return kind + 1u;
}

bool Sock_Bind(socket_t socket, const socketAddress_t& address, int addressLength)
{
    fake.open.at(socket).boundTo = bytesOf(address, addressLength);
    return fake.succeeds("bind");
}

int Sock_Send(socket_t socket, byteSpan_t bytes, const socketAddress_t* to)
{
    // Recorded before the outcome is decided, so failed sends are listed too. A stream has no
    // destination and is stored with an empty address.
    fake.open.at(socket).sent.emplace_back(to ? bytesOf(*to) : bytes_t{}, bytes_t(bytes.begin(), bytes.end()));
    return fake.succeeds("send") ? static_cast<int>(bytes.size()) : -1;
}

int Sock_Receive(socket_t socket, std::span<uint8_t> buffer, socketAddress_t* from)
{
    auto& waiting = fake.open.at(socket).waiting;
    // A failure set by the test comes before any waiting data, which stays queued.
    if (!fake.succeeds("receive"))
        return -1;
    if (waiting.empty()) {
        fake.lastError = SOCKERR_WOULD_BLOCK;
        return -1;
    }
    // These are copies, so they outlive the removal of the queue's front.
    const auto [sender, bytes] = waiting.front();
    waiting.pop_front();
    // The proxy's scripted replies carry no sender's address, so one may be decoded only when the
    // caller asks for it.
    if (from)
        *from = byteReader_t(sender).read<socketAddress_t>();
    std::ranges::copy(bytes, buffer.begin());
    return static_cast<int>(bytes.size());
}

std::optional<hostEntry_t> Sock_LookUpHost(const char* name)
{
    // Set even when the host is found, as callers look at it only after a failure. It is printed
    // as WSAHOST_NOT_FOUND.
    fake.lastError = 11001;
    return fake.hosts.contains(name) ? std::optional(fake.hosts[name]) : std::nullopt;
}

class FakeSockets : public networkTest_t {
protected:
    FakeSockets()
    {
        fake.hosts["proxy"] = {.isIp = true, .addresses = {{10, 0, 0, 9}}};
        fake.hosts["other"] = {.isIp = false};
    }

    // Returns what the restart prints, without the output of the settings. These are latched, so
    // they take effect in the restart.
    std::string restartWith(std::string_view settings)
    {
        engine.run(settings);
        return printedBy(NET_Restart_f);
    }
};

TEST_F(FakeSockets, SpeakIpx)
{
    EXPECT_EQ(printedBy(NET_Init), "Winsock Initialized\nOpening IP socket: localhost:27960\n");
    // The family is in the machine's byte order and the port in the network's: 27960 is 0x6D38.
    // IPX puts its port last, after 4 bytes of network and 6 of node.
    EXPECT_EQ(fake.socket(SOCKET_UDP).boundTo, (bytes_t{2, 0, 0x6D, 0x38} + bytes_t(12)));
    fakeSocket_t& ipx = fake.socket(SOCKET_IPX);
    EXPECT_EQ(ipx.boundTo, (bytes_t{6, 0} + bytes_t(10) + bytes_t{0x6D, 0x38}));

    netAddress_t host;
    ASSERT_TRUE(NET_ParseAddress("00000001.0a1B2c3d4e5f:258", host));
    const bytes_t hostBytes = {6, 0, 0, 0, 0, 1, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 1, 2, 0, 0};
    Sys_SendPacket(bytes_t{1}, host);
    // The broadcast goes to network 0 and a node of six FF bytes, but keeps the port it was given,
    // 258 or bytes 1, 2.
    Sys_SendPacket(bytes_t{2}, {.addrType = ADDR_BROADCAST_IPX, .netPort = host.netPort});
    EXPECT_THAT(ipx.sent,
                ElementsAre(Pair(hostBytes, bytes_t{1}),
                            Pair(bytes_t{6, 0, 0, 0, 0, 0} + bytes_t(6, 0xFF) + bytes_t{1, 2, 0, 0}, bytes_t{2})));

    // The UDP socket's datagram is dropped, which must not hide the other's.
    fake.socket(SOCKET_UDP).waiting = {{bytes_t{2, 0} + bytes_t(14), bytes_t(MAX_MESSAGE_BYTES)}};
    ipx.waiting = {{hostBytes, {3}}};
    testMessage_t msg;
    netAddress_t from;
    ASSERT_TRUE(NET_GetPacket(from, msg));
    EXPECT_TRUE(NET_CompareAdr(from, host));
    EXPECT_EQ(msg.bytes(), bytes_t{3});
    // Both queues are drained by now: the full-sized datagram was dropped on the way to the IPX
    // one, not kept for later.
    EXPECT_FALSE(NET_GetPacket(from, msg));
}

TEST_F(FakeSockets, LookUpWhateverIsNotAnAddress)
{
    // The second name starts with a digit, and the third has the length and dot of an IPX address
    // but a minus sign among its digits. Neither may be taken for a numeric address.
    for (const char* name : {"gamehost.example.info", "3d.example", "-0000001.0a1b2c3d4e5f"}) {
        EXPECT_FALSE(Sys_ResolveAddress(name)) << name;
        fake.hosts[name] = fake.hosts["proxy"];
        EXPECT_EQ(NET_AddressText(Sys_ResolveAddress(name).value()).view(), "10.0.0.9:0") << name;
    }
    EXPECT_EQ(NET_AddressText(Sys_ResolveAddress("1.2.3.4").value()).view(), "1.2.3.4:0");
    // The lookup finds this host, but it has no IP address to give.
    EXPECT_FALSE(Sys_ResolveAddress("other"));
}

TEST_F(FakeSockets, KnowTheLocalNetworkByClass)
{
    std::vector<ipBytes_t> own = {{10, 1, 2, 3}, {172, 20, 1, 1}, {130, 5, 1, 1}, {192, 168, 5, 2}};
    own.resize(16, {200, 1, 2, 3});
    own.push_back({11, 0, 0, 1});
    fake.hosts["me"] = {"me.example", {"me"}, true, own};
    EXPECT_THAT(printedBy(NET_Init), HasSubstr("Hostname: me.example\nAlias: me\nIP: 10.1.2.3\nIP: 172.20.1.1\n"));
    EXPECT_EQ(std::ranges::count(printedBy(Sys_PrintLocalAddresses), '\n'), 16);

    const std::pair<ipBytes_t, bool> cases[] = {
        {{127, 0, 0, 1}, true},  {{127, 0, 0, 2}, false},   {{10, 200, 0, 1}, true},   {{11, 0, 0, 1}, false},
        {{172, 31, 9, 9}, true}, {{172, 32, 0, 1}, false},  {{172, 15, 0, 1}, false},  {{130, 5, 9, 9}, true},
        {{130, 6, 1, 1}, false}, {{192, 168, 77, 1}, true}, {{192, 169, 5, 2}, false}, {{200, 1, 2, 99}, true},
        {{200, 1, 3, 3}, false},
    };
    for (const auto& [ip, isLocal] : cases)
        EXPECT_EQ(Sys_OnLocalNetwork(NET_IpAddress(ip, 1)), isLocal) << testing::PrintToString(ip);
    for (const netAddressType_t type : {ADDR_BOT, ADDR_LOOPBACK, ADDR_BROADCAST, ADDR_IPX, ADDR_BROADCAST_IPX})
        EXPECT_EQ(Sys_OnLocalNetwork({type}), type == ADDR_LOOPBACK || type == ADDR_IPX) << type;
}

TEST_F(FakeSockets, RestartWithTheLatchedSettings)
{
    NET_Init();
    EXPECT_EQ(restartWith("net_noudp 1; net_noipx 1"), "");
    EXPECT_THAT(fake.open, IsEmpty());
    // With both protocols off there is no socket, and the packet must be dropped quietly. Handing
    // the fake a closed handle would throw.
    Sys_SendPacket(bytes_t{1}, NET_IpAddress({1, 2, 3, 4}, 5));

    // A port of -1 is bound as 0, which lets the system choose. IPX is still off from the restart
    // before, so one socket is open.
    restartWith("net_noudp 0; net_ip 1.2.3.4; net_port -1");
    EXPECT_EQ(fake.open.size(), 1u);
    EXPECT_EQ(fake.socket(SOCKET_UDP).boundTo, (bytes_t{2, 0, 0, 0, 1, 2, 3, 4} + bytes_t(8)));
    EXPECT_THAT(restartWith("net_ip \"\"; net_port 258"), HasSubstr("Opening IP socket: localhost:258\n"));
    EXPECT_EQ(fake.socket(SOCKET_UDP).boundTo, (bytes_t{2, 0, 1, 2} + bytes_t(12)));

    // An address that cannot be resolved must not fall back to listening on every interface, so
    // nothing is opened.
    EXPECT_THAT(restartWith("net_ip mistyped"), HasSubstr("WARNING: Couldn't resolve net_ip"));
    EXPECT_THAT(fake.open, IsEmpty());
}

TEST_F(FakeSockets, WarnAndLeakNothingWhenOpeningFails)
{
    fake.errorOf = {{"startup", 10091}};
    EXPECT_EQ(printedBy(NET_Init), "WARNING: Winsock initialization failed, returned 10091\n");
    // After a failed startup a restart does not even try to open sockets, so it prints nothing.
    EXPECT_EQ(restartWith(""), "");
    fake.errorOf = {{"socket", SOCKERR_NO_SUCH_FAMILY}};
    EXPECT_THAT(printedBy(NET_Init), Not(HasSubstr("WSAEAFNOSUPPORT")));

    for (const std::string call : {"socket", "ioctl FIONBIO", "setsockopt SO_BROADCAST", "bind"}) {
        // The fake knows a call by its first word, while the warning prints it whole: "ioctl
        // FIONBIO" is looked up as "ioctl".
        fake.errorOf = {{call.substr(0, call.find(' ')), 10013}};
        // The last port tried is 27969, so ten ports from 27960 on are attempted before giving up.
        // IPX is then tried regardless.
        EXPECT_THAT(restartWith(""),
                    testing::EndsWith("Opening IP socket: localhost:27969\nWARNING: UDP_OpenSocket: " + call +
                                      ": WSAEACCES\nWARNING: Couldn't allocate IP port\nWARNING: IPX_Socket: " + call +
                                      ": WSAEACCES\n"));
        // All but the first of these calls fail with a socket already in hand, which has to be
        // closed on each attempt.
        EXPECT_THAT(fake.open, IsEmpty());
    }
}

TEST_F(FakeSockets, ReportOnlyUnusualSendErrors)
{
    NET_Init();
    const std::tuple<int, netAddressType_t, const char*> cases[] = {
        {SOCKERR_WOULD_BLOCK, ADDR_IP, ""},
        {SOCKERR_NO_SUCH_ADDRESS, ADDR_BROADCAST, ""},
        {SOCKERR_NO_SUCH_ADDRESS, ADDR_BROADCAST_IPX, ""},
        {SOCKERR_NO_SUCH_ADDRESS, ADDR_IP, "NET_SendPacket: WSAEADDRNOTAVAIL\n"},
    };
    // A full send buffer is never reported, and an unavailable address is excused for broadcasts
    // of either protocol but not for an ordinary destination.
    for (const auto& [error, type, printed] : cases) {
        fake.errorOf = {{"send", error}};
        EXPECT_EQ(printedBy([to = netAddress_t{type}] { Sys_SendPacket({}, to); }), printed);
    }
    // Loopback packets have to be handled before this layer, so meeting one here is a fatal error.
    EXPECT_EQ(fatalText([] { Sys_SendPacket({}, {ADDR_LOOPBACK}); }), "Sys_SendPacket: bad address type");
}

TEST_F(FakeSockets, BroadcastsBypassTheRelay)
{
    fake.proxyReplies = {{{}, {5, 0}}, {{}, {5, 0, 0, 1, 10, 0, 0, 9, 1, 2}}};
    engine.run("set net_socksEnabled 1; set net_socksServer proxy");
    NET_Init();
    Sys_SendPacket(bytes_t{7}, {ADDR_BROADCAST});
    Sys_SendPacket(bytes_t{7}, {ADDR_IP});
    EXPECT_THAT(fake.socket(SOCKET_UDP).sent,
                ElementsAre(Pair(bytes_t{2, 0, 0, 0, 255, 255, 255, 255} + bytes_t(8), bytes_t{7}),
                            Pair(bytes_t{2, 0, 1, 2, 10, 0, 0, 9} + bytes_t(8), testing::SizeIs(11))));
}

TEST_F(FakeSockets, GiveUpOnAProxyThatCannotBeReached)
{
    NET_Init();
    EXPECT_THAT(restartWith("net_socksEnabled 1; net_socksServer nowhere"),
                HasSubstr("WARNING: NET_OpenSocks: gethostbyname: WSAHOST_NOT_FOUND\n"));
    EXPECT_THAT(restartWith("net_socksServer other"), HasSubstr("address type was not AF_INET\n"));
    EXPECT_THAT(restartWith("net_socksServer proxy"), HasSubstr("NET_OpenSocks: recv: WSAETIMEDOUT\n"));

    // A reply has to be waiting, or Sock_Wait would report a timeout before the failing receive
    // was reached.
    fake.proxyReplies = {{{}, {5, 0}}};
    fake.errorOf = {{"receive", SOCKERR_CONNECTION_RESET}};
    EXPECT_THAT(restartWith(""), HasSubstr("NET_OpenSocks: recv: WSAECONNRESET\n"));
    fake.errorOf = {{"send", SOCKERR_CONNECTION_RESET}};
    EXPECT_THAT(restartWith(""), HasSubstr("NET_OpenSocks: send: WSAECONNRESET\n"));
}

TEST_F(FakeSockets, NeverShowOrSaveTheRelayPassword)
{
    NET_Init();
    std::string shown = engine.run("developer 1; net_socksPassword sesame; net_socksPassword");
    shown += printedBy(NET_Restart_f);
    shown += engine.run("net_socksPassword; cvarlist");
    Cvar_SaveVars([&](std::string_view line) { shown += line; });
    // Proves that the password was really set, as otherwise its absence from the output would mean
    // nothing.
    EXPECT_STREQ(Cvar_TextOf("net_socksPassword"), "sesame");
    EXPECT_THAT(shown, Not(HasSubstr("sesame")));
}
