/*
 * Checks the adaptive Huffman coding of whole messages, both against fixed bytes and by packing
 * and expanding again. The packed form is a 16-bit size, high byte first, followed by the codes.
 * Bytes before the given offset stay plain.
 */
#include "network/huffman.h"
#include "tests/network/fixture.h"

static bytes_t packed(const bytes_t& plain, int offset = 0)
{
    testMessage_t msg(plain, 32768);
    EXPECT_TRUE(Huff_PackMessage(msg, offset));
    return msg.bytes();
}

static bytes_t expanded(const bytes_t& code, size_t capacity = 32768, int offset = 0)
{
    testMessage_t msg(code, capacity);
    Huff_ExpandMessage(msg, offset);
    return msg.bytes();
}

TEST(AdaptiveHuffman, GivesTheBytesThatPeersExpect)
{
    // The size 6 comes first. The first 'a' has no code yet and goes out plain, highest bit first,
    // which turns 0x61 into 0x86.
    EXPECT_EQ(packed(toBytes("abcaaa")), (bytes_t{0x00, 0x06, 0x86, 0x8C, 0x30, 0x3E}));
    EXPECT_EQ(packed(toBytes("xya"), 2), (bytes_t{'x', 'y', 0, 1, 0x86, 0}));
    // Nothing lies behind the offset, so not even a size is added.
    EXPECT_EQ(packed(toBytes("xy"), 2), toBytes("xy"));

    // Long enough for every tie-break; the answer is from a separate model that finds leaders by search.
    bytes_t plain;
    // The modulus grows by one every 12 bytes, so new values keep turning up among those already
    // coded.
    for (int i = 0; i < 4000; ++i)
        plain.push_back(static_cast<uint8_t>((i * i / 7 + i / 3) % (i / 12 + 1)));
    EXPECT_EQ(packed(plain).size(), 4063u);
    EXPECT_EQ(crcOf(packed(plain)), 0x0EF0C0DFu);
}

TEST(AdaptiveHuffman, ExpandsWhatItPacked)
{
    // With 12 bytes left plain, the first two cases pack nothing and a single byte.
    for (const bytes_t& plain : {noise(12), noise(13), noise(300), noise(16000), bytes_t(5000, 'z')})
        EXPECT_EQ(expanded(packed(plain, 12), 32768, 12), plain);
}

TEST(AdaptiveHuffman, RefusesAResultThatDoesNotFit)
{
    // 100 bytes of noise grow when packed and have no room to do so; 65536 does not fit the 16-bit
    // size. A refused message must keep its bytes.
    for (const auto& [size, capacity] : {std::pair(100u, 100u), {65535u, 100000u}, {65536u, 100000u}}) {
        testMessage_t msg(noise(size), capacity);
        EXPECT_FALSE(Huff_PackMessage(msg, 0));
        EXPECT_EQ(msg.bytes(), noise(size));
    }
}

TEST(AdaptiveHuffman, ExpandsShortAndBoastfulInputToZeros)
{
    // The missing second size byte counts as zero, so the size is 0x0100 = 256.
    EXPECT_EQ(expanded({1}), bytes_t(256));
    // The claimed 65535 bytes are cut to the capacity of 5. The code ends after the 'a', and the
    // rest is zeros.
    EXPECT_EQ(expanded({0xFF, 0xFF, 0x86}, 5), (bytes_t{'a', 0, 0, 0, 0}));
    // The code ends inside the second byte's 8 plain bits.
    EXPECT_EQ(expanded({0, 3, 0x86, 0xFE}), (bytes_t{'a', 0xFE, 0}));
}
