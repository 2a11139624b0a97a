/*
 * Checks how packets leave the engine and how addresses are parsed, printed and compared. Loopback
 * packets wait in a queue for the other side, while the rest go to a scripted network whose peer
 * shows the exact bytes. Connectionless packets start with four 0xFF bytes; text follows as it is,
 * and data is packed behind its first word. The network's count of sent packets proves that some
 * sends never reached it.
 */
#include "network/packet.h"
#include "tests/network/fixture.h"
#include "tests/support/scripted/network.h"

using Packets = networkTest_t;
using Addresses = networkTest_t;

constexpr netAddress_t LOOPBACK{ADDR_LOOPBACK};
constexpr netAddress_t IPX_HOST{.addrType = ADDR_IPX, .ipxBytes = {0, 0, 0, 1, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};

TEST_F(Packets, LoopbackKeepsTheNewest16ForTheOtherSide)
{
    // Size and content differ for each packet, so a lost or misplaced one shows. The seventeenth
    // pushes out the first, which is why reading starts at 1.
    for (uint8_t i = 0; i < 17; ++i)
        NET_DispatchPacket(SIDE_CLIENT, bytes_t(1400 - i, i), LOOPBACK);
    // One byte too long, so it is left out. If it took a place, packet 1 would be gone as well.
    NET_DispatchPacket(SIDE_CLIENT, bytes_t(1401), LOOPBACK);

    testMessage_t msg;
    // Starts with every IPX byte that the loopback address lacks, so the comparison below fails if
    // any is left over.
    netAddress_t from = IPX_HOST;
    // A side does not receive its own packets.
    EXPECT_FALSE(NET_TakeLoopbackPacket(SIDE_CLIENT, from, msg));
    for (uint8_t i = 1; i < 17; ++i) {
        ASSERT_TRUE(NET_TakeLoopbackPacket(SIDE_SERVER, from, msg));
        EXPECT_EQ(msg.bytes(), bytes_t(1400 - i, i));
    }
    EXPECT_FALSE(NET_TakeLoopbackPacket(SIDE_SERVER, from, msg));
    EXPECT_TRUE(std::ranges::equal(Bytes_Of(from), Bytes_Of(LOOPBACK)));
    EXPECT_EQ(scriptedNetwork.sentCount, 0);
}

TEST_F(Packets, ConnectionlessTextIsMarkedCutAndNeverSentToNobody)
{
    testPeer_t peer("10.0.0.2:5000");
    engine.run("showpackets 1");
    NET_SendOOBText(SIDE_CLIENT, peer.address, "%s %i", "a", 1);
    EXPECT_EQ(peer.receive(), (bytes_t{0xFF, 0xFF, 0xFF, 0xFF, 'a', ' ', '1'}));
    EXPECT_EQ(scripted.takeOutput(), "send packet    7\n");

    // Long text is cut to 16380 characters, which with the four marking bytes makes 16384.
    NET_SendOOBText(SIDE_CLIENT, peer.address, "%s", std::string(20000, 'x').c_str());
    EXPECT_EQ(peer.receiveText(), std::string(16380, 'x'));

    // Neither type can be reached over the network, so the count stays at the two packets sent
    // above.
    NET_SendOOBText(SIDE_SERVER, {ADDR_BOT}, "a");
    NET_SendOOBText(SIDE_SERVER, {ADDR_BAD}, "a");
    EXPECT_EQ(scriptedNetwork.sentCount, 2);
}

TEST_F(Packets, ConnectionlessDataIsPackedBehindItsFirstWord)
{
    testPeer_t peer("10.0.0.2:5000");
    NET_SendOOBData(SIDE_CLIENT, peer.address, toBytes("connect abcaaa"));
    // "connect " stays readable. The rest is the size 6 and the codes for "abcaaa", as if it had
    // been packed alone.
    EXPECT_EQ(peer.receive(), (oobPacket("connect ") + bytes_t{0x00, 0x06, 0x86, 0x8C, 0x30, 0x3E}));

    // Data that does not fit is reported and not sent at all, unlike text, which is cut.
    for (const size_t size : {32700u, 40000u}) {
        EXPECT_THAT(printedBy([&] { NET_SendOOBData(SIDE_CLIENT, peer.address, noise(size)); }),
                    testing::HasSubstr("do not fit"));
        EXPECT_FALSE(peer.receive());
    }
}

TEST_F(Addresses, AreParsedAndPrinted)
{
    // A bare "localhost" means loopback without a lookup, while with a port it goes through this
    // list. Capitals do not match either way. Without a port, 27960 is used, and what follows a
    // second colon is ignored.
    scriptedNetwork.hosts = {{"localhost", ipAddress("127.0.0.1")}, {"ipxhost", IPX_HOST}};
    const std::pair<const char*, const char*> cases[] = {
        {"localhost", "loopback"},
        {"localhost:5", "127.0.0.1:5"},
        {"10.1.2.3", "10.1.2.3:27960"},
        {"10.1.2.3:65535:7", "10.1.2.3:65535"},
        {"ipxhost:258", "00000001.0a1b2c3d4e5f:258"},
        {"LOCALHOST", nullptr},
        {"255.255.255.255", nullptr},
        {"", nullptr},
    };
    for (const auto& [text, printed] : cases) {
        netAddress_t address;
        ASSERT_EQ(NET_ParseAddress(text, address), printed != nullptr) << text;
        if (printed)
            EXPECT_EQ(NET_AddressText(address).view(), printed);
        else
            EXPECT_EQ(address.addrType, ADDR_BAD);
    }
    // A default address has type zero, which is the bot.
    EXPECT_EQ(NET_AddressText({}).view(), "bot");
    // The port is stored high byte first, so 256 is 1 followed by 0.
    EXPECT_EQ(Bytes_Of(ipAddress("1.2.3.4:256"))[18], 1);
}

TEST_F(Addresses, AreComparedByTheirOwnTypesFields)
{
    // One copy differs only in its port and the other only in the last byte of its node, so each
    // field is tested alone.
    netAddress_t otherIpxPort = IPX_HOST, otherIpxNode = IPX_HOST;
    otherIpxPort.setPort(1);
    otherIpxNode.ipxBytes.back() = 0;
    const struct {
        netAddress_t a, b;
        // The first is the result without ports, the second with them. Loopback ignores the port
        // in both. A bot equals nothing, not even another bot, and is the one case here that
        // prints a message.
        bool sameHost, same;
    } cases[] = {
        {ipAddress("1.2.3.4:5"), ipAddress("1.2.3.4:5"), true, true},
        {ipAddress("1.2.3.4:5"), ipAddress("1.2.3.4:6"), true, false},
        {ipAddress("1.2.3.4:5"), ipAddress("1.2.3.5:5"), false, false},
        {IPX_HOST, otherIpxPort, true, false},
        {IPX_HOST, otherIpxNode, false, false},
        {LOOPBACK, {.addrType = ADDR_LOOPBACK, .netPort = 7}, true, true},
        {LOOPBACK, ipAddress("0.0.0.0"), false, false},
        {{ADDR_BOT}, {ADDR_BOT}, false, false},
    };
    // Drops earlier output, so that what is compared below comes from the comparisons alone.
    scripted.takeOutput();
    for (const auto& [a, b, sameHost, same] : cases) {
        EXPECT_EQ(NET_CompareBaseAdr(a, b), sameHost) << NET_AddressText(b).c_str();
        EXPECT_EQ(NET_CompareAdr(a, b), same) << NET_AddressText(b).c_str();
    }
    EXPECT_EQ(scripted.takeOutput(), "NET_CompareBaseAdr: bad address type\nNET_CompareAdr: bad address type\n");
}
