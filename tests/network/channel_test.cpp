/*
 * Drives a client channel and a server channel by hand and checks how messages become packets and
 * come back. Both channels send to one scripted peer, packetsOf() collects what reached it, and
 * feed() hands packets to the opposite channel in whatever order a test wants. That makes loss,
 * reordering and damage a matter of which packets are fed. The channels keep their sequence
 * numbers within a test, so earlier sends and feeds decide what later packets mean.
 */
#include "network/channel.h"
#include "tests/network/fixture.h"
#include "tests/support/scripted/network.h"

class Channel : public networkTest_t {
protected:
    Channel()
    {
        // The port travels low byte first, so it shows as 0xDC, 0xFE in the client's headers. The
        // server's headers carry no port.
        Cvar_SetForced("net_vkport", "65244"); // 0xFEDC
        Netchan_Open(SIDE_CLIENT, client, peer.address, 0);
        Netchan_Open(SIDE_SERVER, server, peer.address, 0);
    }

    std::vector<bytes_t> packetsOf(netChannel_t& channel, const bytes_t& message)
    {
        // The first call sends a short message whole or the first fragment of a long one; the loop
        // sends the rest until the channel clears its flag.
        for (Netchan_Transmit(channel, message); channel.sendingFragments;)
            Netchan_TransmitNextFragment(channel);
        std::vector<bytes_t> packets;
        while (const auto packet = peer.receive())
            packets.push_back(*packet);
        return packets;
    }

    // The payload, when the packet completes a message.
    static std::optional<bytes_t> feed(netChannel_t& channel, const bytes_t& packet)
    {
        // Given room for a whole message rather than one packet, because the last fragment turns
        // the message into the reassembled one.
        testMessage_t msg(packet, MAX_MESSAGE_BYTES);
        if (!Netchan_Receive(channel, msg))
            return std::nullopt;
        // A completed message still starts with its 4-byte sequence number, also when it was put
        // together from fragments, and reading goes on at a whole byte behind the header.
        EXPECT_EQ(byteReader_t(MSG_Contents(msg)).read<int32_t>(), channel.inSequence);
        EXPECT_EQ(msg.bitOffset, msg.readOffset * 8);
        return msg.bytes(msg.readOffset);
    }

    // An empty result means that no message came out and nothing was printed, as with a fragment
    // that is kept while more are awaited.
    std::string refusalOf(const bytes_t& packet)
    {
        engine.run("showdrop 1");
        return printedBy([&] { EXPECT_FALSE(feed(client, packet)); });
    }

    // Builds a server fragment of sequence 1; the top bit of the fourth byte marks it as a
    // fragment. The length it claims and the bytes it carries are separate, so that they can
    // disagree.
    static bytes_t fragment(int16_t start, int16_t length, size_t carried)
    {
        bytes_t packet = {1, 0, 0, 0x80};
        appendRecord(packet, start);
        appendRecord(packet, length);
        return packet + bytes_t(carried);
    }

    testPeer_t peer{"10.0.0.2:5000"};
    netChannel_t client, server;
};

TEST_F(Channel, WritesAndShowsTheHeadersThatPeersExpect)
{
    using testing::ElementsAre;
    engine.run("showpackets 1");
    const bytes_t full = noise(1300);
    EXPECT_THAT(packetsOf(server, {9}), ElementsAre(bytes_t{1, 0, 0, 0, 9}));
    EXPECT_THAT(packetsOf(client, {9}), ElementsAre(bytes_t{1, 0, 0, 0, 0xDC, 0xFE, 9}));
    // 1301 bytes split into 1300 and 1. Start and length are 16 bits each, low byte first, so 1300
    // = 0x0514 appears as 0x14, 5. With 4 bytes of sequence and 2 of port, the first packet has
    // 1310 bytes.
    const auto fragments = packetsOf(client, full + bytes_t{9});
    ASSERT_THAT(fragments, ElementsAre(bytes_t{2, 0, 0, 0x80, 0xDC, 0xFE, 0, 0, 0x14, 5} + full,
                                       bytes_t{2, 0, 0, 0x80, 0xDC, 0xFE, 0x14, 5, 1, 0, 9}));
    feed(client, {1, 0, 0, 0, 9});
    // The client's sequence 1 was never fed to the server, so sequence 2 reports one dropped
    // packet.
    feed(server, fragments[0]);
    EXPECT_EQ(scripted.takeOutput(), "server send    5 : s=1 ack=0\n"
                                     "client send    7 : s=1 ack=0\n"
                                     "client send 1310 : s=2 fragment=0,1300\n"
                                     "client send   11 : s=2 fragment=1300,1\n"
                                     "client recv    5 : s=1\n"
                                     "server recv 1310 : s=2 fragment=0,1300\n"
                                     "10.0.0.2:5000:Dropped 1 packets at 2\n");
}

TEST_F(Channel, CarriesMessagesOfEverySizeBothWays)
{
    // A fragment shorter than 1300 ends a message, so an exact multiple needs an empty one behind
    // it: 1300 gives 2 packets and 2600 gives 3. 16380 is 12 * 1300 + 780, hence 13.
    const std::pair<size_t, size_t> sizesAndPackets[] = {{0, 1},    {1299, 1}, {1300, 2},
                                                         {2600, 3}, {2601, 3}, {16380, 13}};
    for (const auto& [from, to] : {std::pair(&client, &server), {&server, &client}}) {
        for (const auto& [size, packetCount] : sizesAndPackets) {
            const auto packets = packetsOf(*from, noise(size));
            ASSERT_EQ(packets.size(), packetCount) << size;
            for (const bytes_t& packet : std::span(packets).first(packetCount - 1))
                EXPECT_FALSE(feed(*to, packet)) << size;
            EXPECT_EQ(feed(*to, packets.back()), noise(size)) << size;
            // Fragments of one message share a sequence number and must not count as lost packets.
            EXPECT_EQ(to->lostCount, 0);
        }
    }
}

TEST_F(Channel, RefusesMessagesThatAreTooLong)
{
    scripted.takeOutput();
    // The sender takes this size, but the receiver also stores the 4-byte sequence number, so
    // 16380 is the longest payload that arrives. The refusal comes once, when the last fragment
    // completes the message.
    for (const bytes_t& packet : packetsOf(server, noise(16381)))
        EXPECT_FALSE(feed(client, packet));
    EXPECT_EQ(scripted.takeOutput(), "10.0.0.2:5000:fragmentLength 16381 > msg->maxsize\n");
    EXPECT_EQ(dropText([&] { Netchan_Transmit(server, noise(16385)); }), "Netchan_Transmit: length = 16385");
}

TEST_F(Channel, CountsLostPacketsAndRefusesOldOnes)
{
    // Going from 2 to 5 skips 3 and 4, which gives the count of 2 below. The two refused packets
    // must leave that count alone.
    for (const uint8_t sequence : bytes_t{1, 2, 5})
        EXPECT_TRUE(feed(client, {sequence, 0, 0, 0}));
    EXPECT_EQ(refusalOf({5, 0, 0, 0}), "10.0.0.2:5000:Out of order packet 5 at 5\n");
    EXPECT_EQ(refusalOf({4, 0, 0, 0}), "10.0.0.2:5000:Out of order packet 4 at 5\n");
    EXPECT_EQ(client.lostCount, 2);
}

TEST_F(Channel, AMisplacedFragmentIsRefusedAndALaterMessageStartsOver)
{
    const auto first = packetsOf(server, noise(3000)), second = packetsOf(server, noise(1400));
    feed(client, first[0]);
    // This fragment starts at 2600 while 1300 bytes have been gathered. Refusing it keeps those
    // bytes, so the message can still be completed by the right order.
    EXPECT_EQ(refusalOf(first[2]), "10.0.0.2:5000:Dropped a message fragment\n");
    feed(client, first[1]);
    EXPECT_EQ(feed(client, first[2]), noise(3000));

    const auto third = packetsOf(server, noise(1500));
    // Leaves 1300 bytes of the second message waiting. The first fragment of the third has a new
    // sequence and must discard them, or its start of 0 would not match.
    feed(client, second[0]);
    feed(client, third[0]);
    EXPECT_EQ(feed(client, third[1]), noise(1500));
    // The third message has been delivered, so this rest of the second is now too old.
    EXPECT_FALSE(feed(client, second[1]));
}

TEST_F(Channel, RefusesFragmentsThatLieAboutTheirLength)
{
    const std::string refusal = "10.0.0.2:5000:illegal fragment length\n";
    // One length is negative, the other claims a byte more than the packet carries.
    EXPECT_EQ(refusalOf(fragment(0, -1, 10)), refusal);
    EXPECT_EQ(refusalOf(fragment(0, 11, 10)), refusal);
    // Twelve full fragments are accepted and make 15600 bytes. The next one carries all the 785
    // bytes it claims, but the total of 16385 is too long. All can use sequence 1, since no
    // message completes.
    for (int16_t start = 0; start < 15600; start += 1300)
        EXPECT_EQ(refusalOf(fragment(start, 1300, 1300)), "");
    EXPECT_EQ(refusalOf(fragment(15600, 785, 785)), refusal);
}

TEST_F(Channel, APacketShorterThanItsHeaderLeavesNoTrace)
{
    // Feeds every proper beginning of both client headers, from no bytes to one byte short: 6
    // bytes for a whole packet, 10 for a fragment. Sequence 9 would show up below if the channel
    // took it before the header was complete.
    for (const bytes_t& header : {bytes_t{9, 0, 0, 0, 1, 1}, bytes_t{9, 0, 0, 0x80, 1, 1, 0, 0, 0, 0}}) {
        for (auto end = header.begin(); end != header.end(); ++end)
            EXPECT_FALSE(feed(server, {header.begin(), end}));
    }
    EXPECT_EQ(server.inSequence, 0);
    EXPECT_EQ(server.lostCount, 0);
    EXPECT_EQ(server.assemblySequence, 0);
}
