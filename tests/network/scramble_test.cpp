/*
 * Checks how message payloads are scrambled. One test pins the byte stream that a key and a text
 * produce. The other sends messages of three lengths each way over the loopback, and compares them
 * once scrambled and again after the far end has undone it. Both ends build the key from the
 * challenge, numbers in the message and a shared command text, so these must agree.
 */
#include "network/channel.h"
#include "network/scramble.h"
#include "tests/network/fixture.h"

using Scrambling = networkTest_t;

TEST_F(Scrambling, TheKeyAbsorbsTheTextRoundAndRound)
{
    const std::pair<const char*, bytes_t> cases[] = {
        {"", {0x10, 0x10, 0x10, 0x10, 0x10}},
        {"ab%", {0x71, 0xB5, 0x9B, 0x59, 0x3B}}, // XOR 61, C4, 2E, C2, 62
        {"ab\xE9", {0x71, 0xB5, 0x9B, 0x59, 0x3B}},
    };
    for (const auto& [text, stream] : cases) {
        // Scrambling zeros yields the stream itself. It starts from the key's low byte and folds
        // in one character per byte: 10 ^ 61 = 71, then 71 ^ C4 = B5. At odd positions the
        // character is shifted left by one bit, so 62 gives C4, and both % and E9 count as 2E.
        bytes_t bytes(5);
        NET_ScrambleBytes(bytes, 0x4410, text);
        EXPECT_EQ(bytes, stream) << text;
    }
}

TEST_F(Scrambling, EachEndUndoesTheOthersWholeOrReassembled)
{
    constexpr int32_t CHALLENGE = 0x7654321, SERVER_ID = 0x1240, MESSAGE_NUMBER = 0x180, COMMAND_NUMBER = 70;
    static commandRing_t commands;
    // Number 70 must find the slot that 6 filled, so the ring has to repeat after 64.
    commands.store(COMMAND_NUMBER - 64, "a command");
    static netChannel_t channels[2];
    for (const netSide_t side : {SIDE_CLIENT, SIDE_SERVER})
        Netchan_Open(side, channels[side], {ADDR_LOOPBACK}, 0);

    for (const netSide_t side : {SIDE_CLIENT, SIDE_SERVER}) {
        const bool fromClient = side == SIDE_CLIENT;
        const auto otherSide = fromClient ? SIDE_SERVER : SIDE_CLIENT;
        for (const size_t size : {0u, 100u, 3000u}) {
            testMessage_t out;
            if (fromClient) {
                MSG_WriteInt32(out, SERVER_ID);
                MSG_WriteInt32(out, MESSAGE_NUMBER);
            }
            MSG_WriteInt32(out, COMMAND_NUMBER);
            MSG_WriteBytes(out, noise(size));
            const bytes_t plain = out.bytes();

            const int32_t sequence = channels[side].outSequence;
            bytes_t expected = plain;
            // The leading numbers, 12 bytes from a client and 4 from a server, stay readable,
            // because the far end needs them to rebuild the key.
            NET_ScrambleBytes(std::span(expected).subspan(std::min<size_t>(fromClient ? 12 : 4, plain.size())),
                              fromClient ? 0x21 ^ 0x40 ^ 0x80 : 0x21 ^ sequence, "a command");
            if (fromClient)
                NET_ScrambleClientMessage(out, CHALLENGE, commands);
            else
                NET_ScrambleServerMessage(out, CHALLENGE, sequence, "a command");
            EXPECT_EQ(out.bytes(), expected);

            for (Netchan_Transmit(channels[side], out.bytes()); channels[side].sendingFragments;)
                Netchan_TransmitNextFragment(channels[side]);
            testMessage_t in;
            netAddress_t from;
            // A long message takes several packets, and Netchan_Receive returns true at the last.
            // The assertion ends the loop if a packet does not come.
            do
                ASSERT_TRUE(NET_TakeLoopbackPacket(otherSide, from, in));
            while (!Netchan_Receive(channels[otherSide], in));
            if (fromClient)
                NET_UnscrambleClientMessage(in, CHALLENGE, [&](int32_t number) { return commands[number]; });
            else
                NET_UnscrambleServerMessage(in, CHALLENGE, commands);
            EXPECT_EQ(in.bytes(in.readOffset), plain);
        }
    }
}
