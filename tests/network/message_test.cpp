/*
 * Checks the message buffer that the other network code writes to and reads from. In bit mode
 * whole bytes go through a fixed Huffman code and odd bits go in as they are; with oob set, values
 * are raw bytes. Tests write fields, compare the exact bytes, then rewind and read them back.
 * Others cover what happens at the limits: full buffers, reads past the end, bad widths and long
 * texts.
 */
#include "tests/network/fixture.h"

using Message = networkTest_t;

TEST_F(Message, CodesEveryByteAsPeersExpect)
{
    testMessage_t msg;
    for (int byte = 0; byte < 256; ++byte)
        MSG_WriteU8(msg, byte);
    EXPECT_EQ(msg.bitOffset, 2308);
    // 2308 bits are 288 bytes and 4 bits, so the last byte is only partly used.
    EXPECT_EQ(msg.usedBytes, 289);
    EXPECT_EQ(crcOf(msg.bytes()), 0xD576221Au);

    msg.rewind();
    for (int byte = 0; byte < 256; ++byte)
        ASSERT_EQ(MSG_ReadU8(msg), byte);
}

TEST_F(Message, LaysOutOddBitsFirstAndCountsACleanLastByte)
{
    // The bits beyond a multiple of 8 go first and uncoded: the low three bits of 0x2D are the 5.
    // One field of 11 bits therefore equals fields of 3 and 8. Four zero bytes take 2 bits each
    // and fill 0xAA exactly, yet the byte behind it is counted too.
    const struct {
        std::vector<std::pair<int, int>> fields;
        bytes_t wire;
    } cases[] = {
        {{{5, 3}, {0xAB, 8}}, {0x2D, 0x1A}},
        {{{0xAB << 3 | 5, 11}}, {0x2D, 0x1A}},
        {{{0, 32}}, {0xAA, 0x00}},
    };
    for (const auto& [fields, wire] : cases) {
        // The bytes must not depend on how much room is left.
        for (const size_t capacity : {5u, 100u}) {
            testMessage_t msg(capacity);
            for (const auto& [value, bits] : fields)
                MSG_WriteBits(msg, value, bits);
            EXPECT_EQ(msg.bytes(), wire);
        }
    }
}

TEST_F(Message, CutsValuesToTheirWidthAndExtendsSigns)
{
    std::mt19937 random;
    testMessage_t written;
    std::vector<std::pair<int, int32_t>> expected;
    for (int i = 0; i < 3000; ++i) {
        const int width = static_cast<int>(random() % 32) + 1;
        // The widest signed field has 31 bits; -32 is refused.
        const bool isSigned = width < 32 && random() % 2;
        const auto value = static_cast<uint32_t>(random());
        MSG_WriteBits(written, static_cast<int32_t>(value), isSigned ? -width : width);

        // Works out the expected value separately in 64 bits. A 6 written with -3 bits has a range
        // of 8 and lies above its half, so it reads as 6 - 8 = -2.
        const int64_t range = int64_t{1} << width, cut = value % range;
        expected.emplace_back(isSigned ? -width : width, isSigned && cut >= range / 2 ? cut - range : cut);
    }

    testMessage_t msg(written.bytes());
    for (const auto& [bits, value] : expected)
        ASSERT_EQ(MSG_GetBits(msg, bits), value) << bits;
    EXPECT_EQ(msg.readOffset, msg.usedBytes);
}

TEST_F(Message, GoesOnInBitsBehindARawHeader)
{
    testMessage_t msg;
    msg.oob = true;
    MSG_WriteInt32(msg, 0x01020304);
    MSG_WriteInt16(msg, 0xF234);
    // Bits go on at the byte behind the raw header, which itself has its low bytes first.
    MSG_SetBitMode(msg);
    MSG_WriteBits(msg, 5, 3);
    EXPECT_EQ(msg.bytes(), (bytes_t{4, 3, 2, 1, 0x34, 0xF2, 5}));

    MSG_StartReadOOB(msg);
    EXPECT_EQ(MSG_ReadInt32(msg), 0x01020304);
    // 16-bit reads extend the sign, so 0xF234 comes back as -3532.
    EXPECT_EQ(MSG_ReadInt16(msg), 0xF234 - 0x10000);
    MSG_SetBitMode(msg);
    EXPECT_EQ(MSG_GetBits(msg, 3), 5);
}

TEST_F(Message, DropsWritesThatDoNotFit)
{
    // 0xF7 has the longest code: four take 44 bits, more than the margin of 4 bytes allows for.
    const struct {
        size_t capacity;
        uint32_t value;
        bool fits;
    } cases[] = {{3, 0, false}, {4, 0, true}, {4, 0xF7F7F7F7, false}, {5, 0xF7F7F7F7, false}, {6, 0xF7F7F7F7, true}};
    for (const auto& [capacity, value, fits] : cases) {
        // Zeros would need only 2 bytes, but the margin refuses them at a capacity of 3. At 5, the
        // long codes pass the margin and then run out of room, as 44 bits need 6 bytes.
        testMessage_t msg(capacity);
        MSG_WriteInt32(msg, static_cast<int32_t>(value));
        EXPECT_EQ(msg.hasOverflowed, !fits) << capacity;
        // A write that does not fit leaves no part of itself behind, so the read below finds
        // nothing and gives -1.
        EXPECT_EQ(msg.usedBytes > 0, fits) << capacity;
        EXPECT_EQ(MSG_ReadInt32(msg.rewind()), fits ? static_cast<int32_t>(value) : -1);
        MSG_Reset(msg);
        EXPECT_FALSE(msg.hasOverflowed);
    }
}

TEST_F(Message, ReportsReadsPastTheEndAndSeesNoStaleBytes)
{
    testMessage_t msg(bytes_t{1, 2, 3}, 64);
    MSG_StartReadOOB(msg);
    // The buffer has room for a fourth byte, but it is not part of the message and must read as
    // zero. MSG_ReadBytes fills in 0xFF instead, the low byte of -1.
    EXPECT_EQ(MSG_GetBits(msg, 32), 0x030201);
    MSG_StartReadOOB(msg);
    uint8_t bytes[5];
    MSG_ReadBytes(msg, bytes);
    EXPECT_THAT(bytes, testing::ElementsAre(1, 2, 3, 0xFF, 0xFF));

    testMessage_t empty(0);
    EXPECT_EQ(MSG_ReadU8(empty), -1);
    EXPECT_EQ(MSG_ReadInt16(empty), -1);
    // The -1 from the empty message ends the text at once.
    EXPECT_STREQ(MSG_ReadText(empty), "");
}

TEST_F(Message, ReadsTheUnassignedWordAsZeroIn12Bits)
{
    // The word takes the first byte and the low half of the second. If it took another length, the
    // next 4 bits would not be the 5 of 0x59.
    testMessage_t msg(bytes_t{0x00, 0x59});
    EXPECT_EQ(MSG_ReadU8(msg), 0);
    EXPECT_EQ(MSG_GetBits(msg, 4), 5);
}

TEST_F(Message, RefusesBadWidths)
{
    testMessage_t msg;
    // Unsigned fields may have 1 to 32 bits, signed ones up to 31.
    for (const int bits : {0, 33, -32})
        EXPECT_EQ(dropText([&] { MSG_WriteBits(msg, 0, bits); }), "MSG_WriteBits: bad bits " + std::to_string(bits));
    // Raw mode handles whole values such as 16 or 32 bits, and neither of these widths.
    msg.oob = true;
    EXPECT_EQ(dropText([&] { MSG_WriteBits(msg, 0, 24); }), "can't read 24 bits\n");
    EXPECT_EQ(dropText([&] { MSG_GetBits(msg, 1); }), "can't read 1 bits\n");
}

TEST_F(Message, CopiesIntoAnAreaAndStaysInsideIt)
{
    const testMessage_t source(bytes_t{1, 2, 3, 4}, 100);
    uint8_t area[6];
    msg_t copy;
    // The 4 bytes in use decide whether the area is large enough, not the source's capacity of
    // 100.
    MSG_Copy(copy, area, source);
    EXPECT_THAT(std::span(area, 4), testing::ElementsAre(1, 2, 3, 4));
    // The copy must take its limit from the area. With the source's 100 it would write past the 6
    // bytes.
    MSG_WriteInt32(copy, 0);
    EXPECT_TRUE(copy.hasOverflowed);
    EXPECT_EQ(dropText([&] { MSG_Copy(copy, {area, 3}, source); }), "MSG_Copy: can't copy into a smaller msg_t buffer");
}

TEST_F(Message, EachTextReaderHasItsOwnRules)
{
    testMessage_t msg;
    // All three readers turn '%' into a dot. MSG_ReadText also replaces bytes above 127,
    // MSG_ReadBigInfoString keeps them, and MSG_ReadTextLine keeps them but stops at a newline.
    MSG_WriteBytes(msg, toBytes("5% \xE9\nnext"));
    MSG_WriteU8(msg, 0);
    EXPECT_STREQ(MSG_ReadText(msg.rewind()), "5. .\nnext");
    EXPECT_STREQ(MSG_ReadBigInfoString(msg.rewind()), "5. \xE9\nnext");
    EXPECT_STREQ(MSG_ReadTextLine(msg.rewind()), "5. \xE9");
    EXPECT_STREQ(MSG_ReadTextLine(msg), "next");

    MSG_Reset(msg);
    // This reader keeps such bytes, as seen above, so the dot must come from the writer.
    MSG_WriteBigInfoString(msg, "caf\xE9");
    // A null text is written like an empty one, as a single zero byte.
    MSG_WriteString(msg, nullptr);
    EXPECT_STREQ(MSG_ReadBigInfoString(msg.rewind()), "caf.");
    EXPECT_EQ(MSG_ReadU8(msg), 0);
}

TEST_F(Message, TextsAtTheLimitArriveWholeAndLongerOnesEmpty)
{
    const struct {
        void (*write)(msg_t&, const char*);
        const char* (*read)(msg_t&);
        // The longest length that is kept, not counting the final zero.
        size_t limit;
        const char* warning;
    } forms[] = {
        {MSG_WriteString, MSG_ReadText, 1023, "MSG_WriteString: MAX_STRING_CHARS"},
        {MSG_WriteBigInfoString, MSG_ReadBigInfoString, 8191, "MSG_WriteString: BIG_INFO_STRING"},
    };
    for (const auto& form : forms) {
        const std::string longest(form.limit, 'x');
        testMessage_t msg;
        form.write(msg, longest.c_str());
        // The 7 and the 8 show that each read takes its text and the final zero, and nothing more.
        MSG_WriteU8(msg, 7);
        EXPECT_EQ(printedBy([&] { form.write(msg, (longest + 'x').c_str()); }), form.warning);
        MSG_WriteU8(msg, 8);

        EXPECT_EQ(form.read(msg.rewind()), longest);
        EXPECT_EQ(MSG_ReadU8(msg), 7);
        EXPECT_STREQ(form.read(msg), "");
        EXPECT_EQ(MSG_ReadU8(msg), 8);
    }

    testMessage_t msg;
    // MSG_ReadText stops after 1023 characters without skipping the remainder, so the next read
    // starts at "rest".
    MSG_WriteBigInfoString(msg, (std::string(1023, 'x') + "rest").c_str());
    MSG_ReadText(msg.rewind());
    EXPECT_STREQ(MSG_ReadText(msg), "rest");
}
