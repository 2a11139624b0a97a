// The decoder by itself. Payloads are spelt out, and the answers worked out by hand.
#include "client/cinematic/roq_decoder.h"
#include "tools/common/bytes.h"

#include <gmock/gmock.h>

namespace {

using rows_t = std::vector<std::vector<int>>;

// The codebook of begin has five cells of six bytes, then two quads of four cell numbers. Quad 0
// is made of cells 0 to 3, whose lumas are in the twenties, thirties, forties and fifties, so each
// pixel tells where it came from. Quad 1 is cell 4 four times, a flat 90.
struct RoqDecoder : testing::Test {
    // Without hue, a luma from 12 up comes out as the green channel.
    void begin(uint8_t width, uint8_t height)
    {
        ASSERT_TRUE(RoQ_ReadInfo(*decoder, bytes_t{width, 0, height, 0}));
        ASSERT_TRUE(
            RoQ_ReadCodebook(*decoder, 0x0502, bytes_t{20, 21, 22,  23,  128, 128, 30, 31, 32, 33,  128, 128, 40,
                                                       41, 42, 43,  128, 128, 50,  51, 52, 53, 128, 128, 90,  90,
                                                       90, 90, 128, 128, 0,   1,   2,  3,  4,  4,   4,   4}));
    }

    rows_t green(int frameNumber) const
    {
        rows_t rows(decoder->height);
        // Frames alternate between two buffers, even numbers in the first and odd ones in the
        // second. Green is the second byte of a pixel.
        for (int i = 0; i < decoder->width * decoder->height; i++)
            rows[i / decoder->width].push_back(decoder->frames[frameNumber & 1][i] >> 8 & 0xFF);
        return rows;
    }

    std::unique_ptr<roqDecoder_t> decoder = std::make_unique<roqDecoder_t>();
};

} // namespace

// The block must fit inside the picture, as nothing is clipped here.
static void paint(rows_t& picture, int left, int top, const rows_t& block)
{
    for (const std::vector<int>& row : block)
        std::ranges::copy(row, picture[top++].begin() + left);
}

TEST_F(RoqDecoder, ConvertsColours)
{
    const struct {
        uint8_t y, u, v;
        std::array<uint8_t, 4> rgba;
    } cases[] = {
        {100, 128, 128, {101, 100, 101, 255}}, {0, 128, 128, {1, 0, 1, 255}},   {8, 128, 128, {9, 7, 9, 255}},
        {255, 128, 128, {255, 255, 255, 255}}, {76, 85, 255, {255, 0, 0, 255}}, {128, 100, 150, {160, 122, 79, 255}},
    };
    for (const auto& [y, u, v, rgba] : cases) {
        // The argument 0x0100 stands for one cell and no quad: four lumas and the two hue values
        // that they share.
        ASSERT_TRUE(RoQ_ReadCodebook(*decoder, 0x0100, bytes_t{y, y, y, y, u, v}));
        EXPECT_EQ(decoder->cells[0].rows[1][1], std::bit_cast<roqPixel_t>(rgba)) << int{y};
    }
}

// A code word has its low byte first and is read from its top bits, two at a time: 0x28, 0xBB is
// 0xBB28, which gives 2 3 2 3 0 2 2 0. The arguments of its codes follow it, and the next word is
// read when these eight codes are used up, even in the middle of a block.
TEST_F(RoqDecoder, DecodesEveryBlockCodeOfBothSizes)
{
    begin(32, 32);
    const rows_t flat(8, std::vector(8, 90));
    // Code 2 on a block of 8 by 8 draws quad 0 at twice its size.
    const rows_t doubled = {{20, 20, 21, 21, 30, 30, 31, 31}, {20, 20, 21, 21, 30, 30, 31, 31},
                            {22, 22, 23, 23, 32, 32, 33, 33}, {22, 22, 23, 23, 32, 32, 33, 33},
                            {40, 40, 41, 41, 50, 50, 51, 51}, {40, 40, 41, 41, 50, 50, 51, 51},
                            {42, 42, 43, 43, 52, 52, 53, 53}, {42, 42, 43, 43, 52, 52, 53, 53}};
    // Code 3 splits the block into four of 4 by 4: quad 0 at its own size, the cells 3, 2, 1 and 0
    // named one by one, a kept part that is still black, and quad 1.
    const rows_t split = {{20, 21, 30, 31, 50, 51, 40, 41}, {22, 23, 32, 33, 52, 53, 42, 43},
                          {40, 41, 50, 51, 30, 31, 20, 21}, {42, 43, 52, 53, 32, 33, 22, 23},
                          {0, 0, 0, 0, 90, 90, 90, 90},     {0, 0, 0, 0, 90, 90, 90, 90},
                          {0, 0, 0, 0, 90, 90, 90, 90},     {0, 0, 0, 0, 90, 90, 90, 90}};

    // Codes 2 3(2 3 0 2) 2 0, then 0 0 0 0, 0 0 0 2 and 2 0 0 0.
    ASSERT_TRUE(RoQ_DecodeFrame(*decoder, 0, 0, bytes_t{0x28, 0xBB, 0, 0, 3, 2, 1, 0, 1, 1, 0x02, 0, 1, 0, 0x80, 1}));
    rows_t first(32, std::vector(32, 0));
    paint(first, 0, 0, doubled);
    paint(first, 8, 0, split);
    paint(first, 0, 8, flat);
    paint(first, 8, 24, flat);
    paint(first, 16, 16, flat);
    EXPECT_EQ(green(0), first);

    // Codes 0 0 0 0, 1 0 3(1 0 0 0) 0 and zeros. With a mean of (2, -1) the motions are (8, 0) and (7, 6).
    ASSERT_TRUE(RoQ_DecodeFrame(*decoder, 1, 0x02FF, bytes_t{0x4D, 0, 0xE9, 0xDF, 0, 0, 0, 0}));
    // Frame 1 goes to the other buffer, yet its kept blocks must show the first picture, so that
    // has to be in both buffers by now.
    rows_t second = first;
    paint(second, 16, 0, split);
    // A motion byte holds 8 less each distance: 0xDF gives 8 - 13 - 2 = -7 across and 8 - 15 + 1 =
    // -6 down. The part at (16, 8) is thus copied from (9, 2), which is inside the split block.
    paint(second, 16, 8, {{41, 50, 51, 30}, {43, 52, 53, 32}, {0, 0, 0, 90}, {0, 0, 0, 90}});
    EXPECT_EQ(green(1), second);

    // Four zero bytes are two code words, enough for the sixteen blocks to be kept.
    ASSERT_TRUE(RoQ_DecodeFrame(*decoder, 2, 0, bytes_t(4)));
    EXPECT_EQ(green(2), first) << "a kept block shows the frame before the last";
}

TEST_F(RoqDecoder, DoublesMotionInAVideoFourTimesAsWideAsHigh)
{
    begin(64, 16);
    ASSERT_TRUE(RoQ_DecodeFrame(*decoder, 0, 0, bytes_t{0, 0x80, 0, 0, 0}));
    // The last block of the first macroblock, by (4, 4).
    ASSERT_TRUE(RoQ_DecodeFrame(*decoder, 1, 0, bytes_t{0, 0x01, 0xCC, 0, 0}));
    // 0xCC alone means 4 back each way. Doubled, it takes the block at (8, 8) from (0, 0), where
    // the corners are 20 and 53. Without the doubling the first pixel would come from (4, 4) and
    // be 50.
    EXPECT_EQ(green(1)[8][8], 20);
    EXPECT_EQ(green(1)[15][15], 53);
}

TEST_F(RoqDecoder, RefusesWhatWouldLeaveItsBuffers)
{
    EXPECT_FALSE(RoQ_DecodeFrame(*decoder, 0, 0, bytes_t(2))) << "before the size is known";
    // In turn: no width, a height that is no multiple of 16, a width of 528, and a payload one
    // byte short.
    for (const bytes_t& info : {bytes_t{0, 0, 16, 0}, {16, 0, 24, 0}, {16, 2, 16, 0}, {16, 0, 16}})
        EXPECT_FALSE(RoQ_ReadInfo(*decoder, info));

    // A cell count of 0 means 256: 256 * 6 + 256 * 4 = 2560 and 256 * 6 + 1 * 4 = 1540. With one
    // cell, six bytes are enough and no quad follows.
    for (const auto& [argument, size] : {std::pair{0, 2560}, {0x0100, 6}, {0x0001, 1540}}) {
        EXPECT_TRUE(RoQ_ReadCodebook(*decoder, argument, bytes_t(size)));
        EXPECT_FALSE(RoQ_ReadCodebook(*decoder, argument, bytes_t(size - 1)));
    }

    begin(16, 16);
    // The picture is a single macroblock, so one pixel of motion up or left takes its first block
    // outside, and one down or right its last. 0x88 is no motion. The final two payloads end
    // before an argument and in the middle of a code word.
    const struct {
        bytes_t payload;
        bool sound;
    } frames[] = {
        {{0, 0x40, 0x88}, true},  {{0, 0x40, 0x98}, false},
        {{0, 0x40, 0x89}, false}, // the first block moves
        {{0, 0x01, 0x88}, true},  {{0, 0x01, 0x78}, false},
        {{0, 0x01, 0x87}, false}, // the last
        {{0, 0x80}, false},       {{0}, false},
    };
    for (const auto& [payload, sound] : frames)
        EXPECT_EQ(RoQ_DecodeFrame(*decoder, 1, 0, payload), sound) << testing::PrintToString(payload);
}

// A mono argument is the signed first value, and each byte gives an equal pair: 100 + 3 * 3 = 109.
// A stereo argument has the left start in its high byte and the right one in its low byte, both
// times 256: 0x12F0 starts at 4608 and -4096. The bytes then take turns, and an odd one at the
// end, like the 7 below, makes no pair.
TEST(RoqAudio, AddsSquaresAndHoldsAtTheLimits)
{
    const auto decode = [](roqChunkType_t type, uint16_t argument, const bytes_t& payload) {
        roqSamplePair_t room[8];
        std::vector<int> values;
        for (const auto [left, right] : RoQ_DecodeAudio({.type = type, .argument = argument}, payload, room))
            values.insert(values.end(), {left, right});
        return values;
    };
    // The steps are 0, 1, 4, ..., 16129 and their negatives from 0x80 on. Past a limit the value stays there, and the
    // next step starts from it.
    const struct {
        roqChunkType_t type;
        uint16_t argument;
        bytes_t payload;
        std::vector<int> values;
    } cases[] = {
        {ROQ_MONO, 100, {3, 0x82, 127, 127}, {109, 109, 105, 105, 16234, 16234, 32363, 32363}},
        {ROQ_STEREO, 0x12F0, {2, 0x83, 10, 1, 7}, {4612, -4105, 4712, -4104}},
        {ROQ_MONO, 100, {127, 127, 127, 0x81}, {16229, 16229, 32358, 32358, 32767, 32767, 32766, 32766}},
        {ROQ_MONO, 0x8300, {0xFF, 0x85, 1}, {-32768, -32768, -32768, -32768, -32767, -32767}},
        {ROQ_MONO, 0x7FFF, {0x81, 1, 2}, {32766, 32766, 32767, 32767, 32767, 32767}},
        {ROQ_STEREO, 0x7F80, {127, 0x85, 0x80, 2, 0x81, 0xFF}, {32767, -32768, 32767, -32764, 32766, -32768}},
        {ROQ_STEREO, 0x807F, {0xFF, 127, 3, 127}, {-32768, 32767, -32759, 32767}},
    };
    for (const auto& [type, argument, payload, values] : cases)
        EXPECT_EQ(decode(type, argument, payload), values) << testing::PrintToString(payload);
}
