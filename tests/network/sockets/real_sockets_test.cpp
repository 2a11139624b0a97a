// The engine's sockets against real ones, all on 127.0.0.1.
#include "network/channel.h"
#include "network/system.h"
#include "platform/sockets/sockets.h"
#include "tests/network/fixture.h"
#include "tests/support/loopback_socket.h"

#include <chrono>
#include <future>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

static netAddress_t onLoopback(int port)
{
    return NET_IpAddress({127, 0, 0, 1}, port);
}

// As SOCKS writes it, behind three bytes of a record's own.
static bytes_t socksAddress(const netAddress_t& address)
{
    bytes_t bytes = {1};
    appendRecord(bytes, address.ipBytes);
    return bytes + bytes_t{static_cast<uint8_t>(address.port() >> 8), static_cast<uint8_t>(address.port())};
}

class RealSockets : public networkTest_t {
protected:
    RealSockets()
    {
        // The peer holds the first port tried.
        engine.run("set net_ip 127.0.0.1; set net_noipx 1; set net_port " + std::to_string(peer.port()));
        startText = printedBy(NET_Init);
    }

    // Opening writes the port it settled on back to net_port, so this is the bound port and not
    // the one asked for.
    static int enginePort() { return Cvar_IntOf("net_port"); }

    // The payload of the next datagram, unless the engine drops it.
    std::optional<bytes_t> receive()
    {
        // Returns as soon as a datagram is there. The full time passes only when none comes, which
        // then gives nullopt, just like a dropped one.
        NET_SleepStub(loopbackSocket_t::PATIENCE_MSEC);
        testMessage_t msg;
        return NET_GetPacket(sender, msg) ? std::optional(msg.bytes(msg.readOffset)) : std::nullopt;
    }

    // Sends a long message to the address, and expects it back from there as the peer echoes each datagram.
    void expectEchoedMessage(const netAddress_t& address)
    {
        static netChannel_t out, in;
        Netchan_Open(SIDE_CLIENT, out, address, 0);
        Netchan_Open(SIDE_SERVER, in, address, 0);
        // Each round sends one piece, so the loop has no condition of its own and ends inside,
        // after the last piece.
        for (Netchan_Transmit(out, noise(16380));; Netchan_TransmitNextFragment(out)) {
            // Through a relay the peer sees the relay header too. Echoing the bytes untouched is
            // then just what a relay delivers for a datagram from that address.
            lastEchoed = peer.receive().value();
            peer.send(lastEchoed, peer.lastSenderPort);
            testMessage_t msg(receive().value(), MAX_MESSAGE_BYTES);
            EXPECT_TRUE(NET_CompareAdr(sender, address));
            // The receiver may report a whole message at the last piece and at no earlier one.
            ASSERT_EQ(Netchan_Receive(in, msg), !out.sendingFragments);
            if (!out.sendingFragments) {
                EXPECT_EQ(msg.bytes(msg.readOffset), noise(16380));
                return;
            }
        }
    }

    // Restarts through a proxy that gives these replies in turn; at an empty one it hangs up.
    std::string restartWithProxy(const std::vector<bytes_t>& replies, const std::string& settings = "")
    {
        proxy.emplace(loopbackSocket_t::TCP_LISTENER);
        engine.run("set net_socksEnabled 1; set net_socksServer 127.0.0.1; set net_socksPort " +
                   std::to_string(proxy->port()) + ";" + settings);
        requests.clear();
        // NET_Restart_f blocks on the proxy's answers, so these come from another thread. The
        // future's destructor waits for that thread when the function returns, and by then the
        // requests are complete for the caller to read.
        const auto served = std::async(std::launch::async, [&] {
            ASSERT_TRUE(proxy->acceptConnection());
            for (const bytes_t& reply : replies) {
                requests.push_back(proxy->receive().value_or(bytes_t{}));
                // Destroying the socket closes the connection, which the engine sees as an answer
                // of no bytes.
                if (reply.empty())
                    return proxy.reset();
                proxy->send(reply);
            }
        });
        return printedBy(NET_Restart_f);
    }

    // The peer's socket serves as the relay.
    bytes_t granted() const { return bytes_t{5, 0, 0} + socksAddress(onLoopback(peer.port())); }

    // The payload must arrive bare. With a relay still in use it would have 10 bytes of header
    // before it.
    void expectDirectTraffic()
    {
        Sys_SendPacket(bytes_t{42}, onLoopback(peer.port()));
        EXPECT_EQ(peer.receive(), bytes_t{42});
    }

    // Plays the other player, and also the relay when a proxy is used.
    loopbackSocket_t peer;
    std::string startText;
    netAddress_t sender;
    // The last datagram as the peer got it, with any relay header still on.
    bytes_t lastEchoed;
    std::optional<loopbackSocket_t> proxy;
    std::vector<bytes_t> requests;
};

TEST_F(RealSockets, OpenOnTheNextFreePortAndCarryFragmentedMessages)
{
    EXPECT_THAT(startText, HasSubstr("WARNING: UDP_OpenSocket: bind: WSAEADDRINUSE\n"));
    expectEchoedMessage(onLoopback(peer.port()));
    EXPECT_EQ(peer.lastSenderPort, enginePort());
}

TEST_F(RealSockets, DropOversizeDatagramsAndIgnoreClosedPorts)
{
    // The temporary socket is gone at the end of this statement, leaving a port where nobody
    // listens.
    const int closedPort = loopbackSocket_t().port();
    scripted.takeOutput();
    for (const size_t size : {0u, 16383u, 16384u, 16385u}) {
        peer.send(noise(size), enginePort());
        EXPECT_EQ(receive(), size < 16384 ? std::optional(noise(size)) : std::nullopt) << size;
    }
    Sys_SendPacket(bytes_t{1}, onLoopback(closedPort));
    // Gives the system time to return the refusal, which can surface as an error on a later
    // receive and must not be printed.
    NET_SleepStub(20);
    testMessage_t msg;
    EXPECT_FALSE(NET_GetPacket(sender, msg));
    // The two large sizes take different paths. A datagram of 16384 bytes just fills the buffer
    // and is refused by its size; one of 16385 no longer fits, and the system itself reports it.
    EXPECT_EQ(scripted.takeOutput(),
              "Oversize packet from 127.0.0.1:" + std::to_string(peer.port()) + "\nNET_GetPacket: WSAEMSGSIZE\n");
}

TEST_F(RealSockets, SleepLastsUntilADatagramComesOrTheTimeIsUp)
{
    const auto msecOfSleep = [](int msec) {
        const auto start = std::chrono::steady_clock::now();
        NET_SleepStub(msec);
        return (std::chrono::steady_clock::now() - start) / std::chrono::milliseconds(1);
    };
    // The margin of 20 milliseconds allows for timers that fire a little early.
    EXPECT_GE(msecOfSleep(50), 30);
    peer.send(bytes_t{1}, enginePort());
    EXPECT_LT(msecOfSleep(100000), 100000);
    // The sockets are closed now, and with nothing to wait on the sleep must still last instead of
    // returning at once.
    NET_Config(false);
    EXPECT_GE(msecOfSleep(50), 30);
}

TEST_F(RealSockets, ResolveThroughTheSystem)
{
    for (const char* text : {"127.0.0.1:7", "localhost:7"}) {
        ASSERT_TRUE(NET_ParseAddress(text, sender)) << text;
        EXPECT_EQ(NET_AddressText(sender).view(), "127.0.0.1:7");
    }
}

TEST_F(RealSockets, RelayWithoutAPassword)
{
    EXPECT_THAT(restartWithProxy({{5, 0}, granted()}), Not(HasSubstr("NET_OpenSocks")));
    // The greeting offers one method, no password. The second request, command 3, asks for a UDP
    // relay and names the engine's port with an address of zeros.
    EXPECT_THAT(requests,
                ElementsAre(bytes_t{5, 1, 0}, bytes_t{5, 3, 0} + socksAddress(NET_IpAddress({}, enginePort()))));

    expectEchoedMessage(NET_IpAddress({127, 9, 8, 7}, 0x1234));
    // Keeps the relay header: three zeros, the 1 for IPv4, then the address and port of the real
    // destination.
    lastEchoed.resize(10);
    EXPECT_EQ(lastEchoed, (bytes_t{0, 0, 0, 1, 127, 9, 8, 7, 0x12, 0x34}));

    // A relay lasts as long as its TCP connection. With no wait this gives nullopt while the
    // connection is open, whereas a closed one gives empty bytes, as expected after the restart
    // below.
    EXPECT_FALSE(proxy->receive(0)) << "the connection must stay open";
    engine.run("set net_socksEnabled 0");
    NET_Restart_f();
    EXPECT_EQ(proxy->receive(), bytes_t{});
    expectDirectTraffic();
}

TEST_F(RealSockets, RelayWithCredentialsOfAnyLegalLength)
{
    restartWithProxy({{5, 2}, {1, 0}, granted()}, "set net_socksUsername ab");
    // With a name set, two methods are offered, 0 and 2. An empty password is still sent, as a
    // length of 0.
    EXPECT_THAT(requests, ElementsAre(bytes_t{5, 2, 0, 2}, bytes_t{1, 2, 'a', 'b', 0}, testing::SizeIs(10)));

    const std::string user(255, 'u'), password(255, 'p');
    restartWithProxy({{5, 2}, {1, 0}, granted()},
                     "set net_socksUsername " + user + "; set net_socksPassword " + password);
    // Each length is a single byte, so 255 (FF) is the most it can hold. The password of 256 below
    // is refused with a warning.
    EXPECT_EQ(requests.at(1), toBytes("\x01\xFF" + user + "\xFF" + password));
    expectEchoedMessage(onLoopback(9));

    EXPECT_THAT(restartWithProxy({{5, 2}}, "set net_socksPassword x" + password), HasSubstr("longer than 255"));
    expectDirectTraffic();
}

TEST_F(RealSockets, RelayDropsWhatIsMalformedAndLeavesOtherSendersAlone)
{
    restartWithProxy({{5, 0}, granted()});
    const bytes_t good = {0, 0, 0, 1, 127, 0, 0, 9, 0, 9, 42};
    // These are the two reserved bytes, the fragment number and the address type. A wrong value in
    // any one of them discards the datagram.
    for (size_t spoiled = 0; spoiled < 4; ++spoiled) {
        bytes_t datagram = good;
        ++datagram[spoiled];
        peer.send(datagram, enginePort());
        EXPECT_FALSE(receive()) << spoiled;
    }
    peer.send(std::span(good).first(9), enginePort());
    EXPECT_FALSE(receive());

    const loopbackSocket_t stranger;
    stranger.send(good, enginePort());
    // This sender is not the relay, so its bytes are not unwrapped even though they look like a
    // valid header.
    EXPECT_EQ(receive(), good);
    EXPECT_EQ(sender.port(), stranger.port());

    EXPECT_THAT(printedBy([] { Sys_SendPacket(noise(4087), onLoopback(9)); }), HasSubstr("too long"));
    // With the 10 bytes of header this makes 4096, the most that is relayed. One byte more was
    // refused above.
    Sys_SendPacket(noise(4086), onLoopback(9));
    EXPECT_EQ(peer.receive(), (bytes_t{0, 0, 0} + socksAddress(onLoopback(9)) + noise(4086)));
}

TEST_F(RealSockets, AProxyThatRefusesOrAnswersShortMeansDirectTraffic)
{
    bytes_t cutShort = granted();
    // Leaves 9 of the 10 bytes, so the port is incomplete.
    cutShort.pop_back();
    // Each row lists the proxy's replies in turn, and an empty one hangs up. A refusal code or a
    // wrong address type is reported as such even when the rest of the reply is absent.
    const std::pair<std::vector<bytes_t>, std::string> cases[] = {
        {{{}}, "bad response"},
        {{{5}}, "bad response"},
        {{{5, 0, 0}}, "bad response"},
        {{{4, 0}}, "bad response"},
        {{{5, 0xFF}}, "request denied"},
        {{{5, 2}, {5, 0}}, "bad response"},
        {{{5, 2}, {1, 1}}, "authentication failed"},
        {{{5, 0}, {5}}, "bad response"},
        {{{5, 0}, {4, 0, 0, 1, 127, 0, 0, 1, 0, 9}}, "bad response"},
        {{{5, 0}, {5, 7}}, "request denied: 7"},
        {{{5, 0}, {5, 0, 0, 3}}, "relay address is not IPV4: 3"},
        {{{5, 0}, {5, 0}}, "bad response"},
        {{{5, 2}, {1, 0}, cutShort}, "bad response"},
    };
    for (const auto& [replies, complaint] : cases) {
        SCOPED_TRACE(testing::PrintToString(replies));
        EXPECT_THAT(restartWithProxy(replies), HasSubstr("NET_OpenSocks: " + complaint + "\n"));
        expectDirectTraffic();
    }

    // Nothing listens on the proxy's port any more, but net_socksPort still names it.
    proxy.reset();
    EXPECT_THAT(printedBy(NET_Restart_f), HasSubstr("NET_OpenSocks: connect: WSAECONNREFUSED\n"));
    expectDirectTraffic();
}
