// A run of packets into both ends of a channel, and the unscrambling of those accepted.
// Each is given as a 16-bit size, a count of bytes and those bytes; zeros make up the size.
#include "network/channel.h"
#include "network/scramble.h"
#include "tests/fuzz/fuzz.h"
#include "tests/support/test_message.h"

// Feeds runs of packet records to a channel, once opened as the client's end and once as the
// server's. setUp makes its seeds by sending a message over loopback and recording the packets
// that arrive, while run turns such records back into messages. Both use the one static channel,
// so it is opened anew before each use. What the channel accepts must lie within its buffer, and
// is then unscrambled as that side would do it, with the text of stored commands.
constexpr uint8_t SEED_BYTES = 24;

static netChannel_t channel;
static commandRing_t commands;

static bytes_t packetsOf(netSide_t side, size_t messageSize)
{
    Netchan_Open(side, channel, {ADDR_LOOPBACK}, 0);
    // The first send is the loop's initial step; a message too long for one packet then goes out
    // piece by piece until the channel has no fragments left.
    for (Netchan_Transmit(channel, bytes_t(messageSize, 0xAA)); channel.sendingFragments;)
        Netchan_TransmitNextFragment(channel);

    bytes_t run;
    testMessage_t msg;
    for (netAddress_t from; NET_TakeLoopbackPacket(side == SIDE_CLIENT ? SIDE_SERVER : SIDE_CLIENT, from, msg);) {
        appendRecord(run, static_cast<uint16_t>(msg.usedBytes));
        run.push_back(SEED_BYTES);
        // Only the first 24 bytes are kept beside the full size, so a long packet makes a short
        // seed and run supplies zeros for the rest.
        appendBytes(run, {msg.buffer, SEED_BYTES});
    }
    return run;
}

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.boot("+set dedicated 1 +set showpackets 1");
    commands.store(0, "100% \xE9");
    return {packetsOf(SIDE_CLIENT, 50), packetsOf(SIDE_CLIENT, 2600), packetsOf(SIDE_SERVER, MAX_MESSAGE_BYTES)};
}

static void run(testEngine_t&, byteSpan_t input)
{
    for (const netSide_t side : {SIDE_CLIENT, SIDE_SERVER}) {
        Netchan_Open(side, channel, {ADDR_LOOPBACK}, 0);
        for (byteReader_t reader(input); reader.remaining() > 0;) {
            const int size = reader.read<uint16_t>() % MAX_MESSAGE_BYTES;
            testMessage_t msg(reader.readBytes(reader.read<uint8_t>()), MAX_MESSAGE_BYTES);
            // With size 100 and 24 bytes given, bytes 24 to 99 are zeroed. With size 10 and 24
            // given, the range is empty and the message is cut to 10.
            std::fill(msg.buffer + std::min(msg.usedBytes, size), msg.buffer + size, 0);
            msg.usedBytes = size;
            if (!Netchan_Receive(channel, msg))
                continue;
            if (MSG_ReadPastEnd(msg) || msg.usedBytes > msg.capacity)
                std::abort();
            if (side == SIDE_SERVER)
                NET_UnscrambleClientMessage(msg, 1, [&](int32_t number) { return commands[number]; });
            else
                NET_UnscrambleServerMessage(msg, 1, commands);
        }
    }
}

FUZZ_TARGET(channel, setUp, run);
