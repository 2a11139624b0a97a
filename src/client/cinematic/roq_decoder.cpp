/*
 * Decodes RoQ payloads into a roqDecoder_t that the caller keeps from chunk to chunk. The video
 * information sets the size, codebooks fill tables of ready-made pixels, and a frame is pieced
 * together from those tables and the two frame buffers. So the size must come before the first
 * frame, and frames must be numbered in order from 0, since the number's lowest bit picks the
 * buffer to write. Sound uses none of this state: each chunk brings its own starting values.
 */
#include "client/cinematic/roq_decoder.h"

#include <algorithm>
#include <array>

// Colours are summed with this many bits of fraction.
constexpr int COLOR_SHIFT = 6;
// Half a unit at COLOR_SHIFT, so that the shift back down rounds to the nearest.
constexpr float COLOR_ROUNDING = 32;

// In single precision, since every build must give the same pixels.
static constexpr std::array<int32_t, 256> chromaTable(float slope, float offset)
{
    std::array<int32_t, 256> table;
    for (int i = 0; i < 256; i++) {
        const float product = slope * static_cast<float>(2 * i - 255);
        table[static_cast<size_t>(i)] = static_cast<int32_t>(product + offset);
    }
    return table;
}

constexpr auto BLUE_OF_U = chromaTable(57.204f, COLOR_ROUNDING);
constexpr auto RED_OF_V = chromaTable(45.364f, COLOR_ROUNDING);
// Green adds two tables together, so only the other one carries the rounding.
constexpr auto GREEN_OF_U = chromaTable(-11.51248f, 0);
constexpr auto GREEN_OF_V = chromaTable(-23.35248f, COLOR_ROUNDING);

static roqPixel_t toPixel(uint8_t y, uint8_t u, uint8_t v)
{
    // The top six bits are repeated as the fraction, so that 255 becomes 16383 and not 16320.
    const int32_t luma = y << COLOR_SHIFT | y >> (8 - COLOR_SHIFT);
    // Strong colours take the sum out of the byte's range in both directions; unclamped, it would
    // spill into the neighbouring channels.
    const auto channel = [luma](int32_t chroma) {
        return static_cast<roqPixel_t>(std::clamp((luma + chroma) >> COLOR_SHIFT, 0, 255));
    };
    return channel(RED_OF_V[v]) | channel(GREEN_OF_U[u] + GREEN_OF_V[v]) << 8 | channel(BLUE_OF_U[u]) << 16 |
           0xFF000000u;
}

template <int Side>
static void copyBlock(roqPixel_t* to, int toStride, const roqPixel_t* from, int fromStride)
{
    for (int row = 0; row < Side; row++)
        std::memcpy(to + row * toStride, from + row * fromStride, Side * sizeof(roqPixel_t));
}

template <int Side>
static void putBlock(roqPixel_t* to, int stride, const roqBlock_t<Side>& block)
{
    for (int row = 0; row < Side; row++)
        std::memcpy(to + row * stride, block.rows[row], sizeof block.rows[row]);
}

bool RoQ_ReadInfo(roqDecoder_t& decoder, byteSpan_t payload)
{
    byteReader_t reader(payload);
    const int width = reader.read<uint16_t>();
    const int height = reader.read<uint16_t>();
    // Whole macroblocks mean that the frame loop needs no clipping at the edges, and the upper
    // limit is the size of the frame buffers.
    const auto fits = [](int side) { return side > 0 && side <= ROQ_MAX_SIDE && side % ROQ_MACROBLOCK_SIDE == 0; };
    if (!fits(width) || !fits(height))
        return false;
    decoder.width = width;
    decoder.height = height;
    return true;
}

static void storeQuad(roqDecoder_t& decoder, int number, const roqQuad_t& stored)
{
    auto& quad = decoder.quads[number].rows;
    // Pixel x = 3, y = 2 comes from cell 2 / 2 * 2 + 3 / 2 = 3, at its row 0 and column 1. The
    // pixels are copied, so a later codebook that replaces only cells leaves this quad as it is.
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++)
            quad[y][x] = decoder.cells[stored.cells[y / 2 * 2 + x / 2]].rows[y % 2][x % 2];
    }
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++)
            decoder.doubledQuads[number].rows[y][x] = quad[y / 2][x / 2];
    }
}

bool RoQ_ReadCodebook(roqDecoder_t& decoder, uint16_t argument, byteSpan_t payload)
{
    // A count of 256 does not fit in a byte and is written as 0. For the quads that holds only if
    // the whole argument is 0: 0x0500 means five cells and no quads, 0x0005 means 256 cells and
    // five quads.
    const int cellCount = argument >> 8 ? argument >> 8 : 256;
    const int quadCount = argument ? argument & 0xFF : 256;

    byteReader_t reader(payload);
    for (int number = 0; number < cellCount; number++) {
        const auto cell = reader.read<roqCell_t>();
        for (int i = 0; i < 4; i++)
            decoder.cells[number].rows[i / 2][i % 2] = toPixel(cell.y[i], cell.u, cell.v);
    }
    for (int number = 0; number < quadCount; number++)
        storeQuad(decoder, number, reader.read<roqQuad_t>());
    // A payload that ends early is noticed only here, when the tables have already been written
    // to.
    return !reader.failed();
}

namespace {

// One frame's decoding. A position is the index of a block's top left pixel.
class frameJob_t {
public:
    frameJob_t(roqDecoder_t& owner, int frameNumber, uint16_t argument, byteSpan_t payload)
        : decoder(owner), width(owner.width), target(owner.frames[frameNumber & 1]),
          previous(owner.frames[~frameNumber & 1]), reader(payload)
    {
        // The two bytes are signed offsets.
        // NOLINTNEXTLINE(bugprone-signed-char-misuse)
        const int meanX = static_cast<int8_t>(argument >> 8), meanY = static_cast<int8_t>(argument);
        const int scale = width == 4 * owner.height ? 2 : 1;
        // The motion byte's low half moves down and its high half across, each less 8. With no
        // mean motion and a scale of 1, 0x88 gives 0 and 0x9A gives 2 * width + 1, which
        // copyDisplaced subtracts: two rows up and one pixel to the left.
        for (int m = 0; m < 256; m++)
            displacements[m] = scale * (((m & 15) - 8 + meanY) * width + (m >> 4) - 8 + meanX);
    }

    bool run()
    {
        for (int y = 0; y < decoder.height; y += ROQ_MACROBLOCK_SIDE) {
            for (int x = 0; x < width; x += ROQ_MACROBLOCK_SIDE)
                split<ROQ_MACROBLOCK_SIDE>(y * width + x);
        }
        // Errors are gathered and not acted on at once; the frame's size alone bounds the work,
        // whatever the payload holds.
        return !reader.failed() && !leftFrame;
    }

private:
    roqBlockCode_t nextCode()
    {
        // The next word may be read only when a code is needed, because the argument bytes of
        // earlier blocks lie before it. From 0x9000 the first two codes are 2 and 1.
        if (codeShift == 0) {
            codeWord = reader.read<uint16_t>();
            codeShift = 16;
        }
        codeShift -= 2;
        return static_cast<roqBlockCode_t>(codeWord >> codeShift & 3);
    }

    uint8_t nextByte() { return reader.read<uint8_t>(); }

    template <int Side>
    void split(int position)
    {
        constexpr int HALF = Side / 2;
        // The order is that of the payload. Halving ends at 4 by 4 blocks, whose quarters are
        // cells and have no code of their own.
        for (const int quarter : {0, HALF, HALF * width, HALF * width + HALF}) {
            if constexpr (HALF == 2)
                putBlock(target + position + quarter, width, decoder.cells[nextByte()]);
            else
                decodeBlock<HALF>(position + quarter);
        }
    }

    template <int Side>
    void decodeBlock(int position)
    {
        switch (nextCode()) {
        // Nothing to write, as the target still holds the frame decoded into it two numbers ago.
        case ROQ_KEEP: break;
        case ROQ_MOTION: copyDisplaced<Side>(position); break;
        case ROQ_QUAD:
            if constexpr (Side == 8)
                putBlock(target + position, width, decoder.doubledQuads[nextByte()]);
            else
                putBlock(target + position, width, decoder.quads[nextByte()]);
            break;
        case ROQ_SPLIT: split<Side>(position); break;
        }
    }

    // A source may run off the side into the next row, but not out of the frame.
    template <int Side>
    void copyDisplaced(int position)
    {
        // The test covers the block's last pixel: in a 16 by 16 frame an 8 by 8 source can start
        // at 136 at the latest, as 136 + 7 * 16 + 8 = 256. A bad source skips the copy, but its
        // byte has been read, so the codes stay in step.
        const int source = position - displacements[nextByte()];
        if (source < 0 || source + (Side - 1) * width + Side > width * decoder.height)
            leftFrame = true;
        else
            copyBlock<Side>(target + position, width, previous + source, width);
    }

    const roqDecoder_t& decoder;
    const int width;
    roqPixel_t* const target;
    const roqPixel_t* const previous;
    byteReader_t reader;
    int displacements[256]; // by motion byte
    int codeWord = 0, codeShift = 0;
    bool leftFrame = false;
};

} // namespace

bool RoQ_DecodeFrame(roqDecoder_t& decoder, int frameNumber, uint16_t argument, byteSpan_t payload)
{
    if (decoder.width == 0 || !frameJob_t(decoder, frameNumber, argument, payload).run())
        return false;
    // Frame 1 is written to the other buffer, and its kept blocks must show frame 0 there, not
    // what an earlier pass left behind.
    if (frameNumber == 0)
        std::copy_n(decoder.frames[0], decoder.width * decoder.height, decoder.frames[1]);
    return true;
}

// The low seven bits squared; the high bit is the sign.
constexpr auto SAMPLE_STEPS = [] {
    std::array<int16_t, 256> steps;
    for (size_t i = 0; i < 128; i++) {
        steps[i] = static_cast<int16_t>(i * i);
        // Code 130 steps by -4. The largest step, 127 * 127 = 16129, fits in 16 bits.
        steps[128 + i] = static_cast<int16_t>(-steps[i]);
    }
    return steps;
}();

// A loud sound steps past the range: it stays at the limit, which is also where the next step starts from.
static int16_t stepFrom(int16_t sample, uint8_t code)
{
    return static_cast<int16_t>(std::clamp<int32_t>(sample + SAMPLE_STEPS[code], INT16_MIN, INT16_MAX));
}

std::span<roqSamplePair_t> RoQ_DecodeAudio(const roqChunkHeader_t& header, byteSpan_t payload,
                                           std::span<roqSamplePair_t> room)
{
    const bool stereo = header.type == ROQ_STEREO;
    const size_t stride = stereo ? 2 : 1;
    // A stereo argument of 0x12F0 starts the left at 0x1200 and the right at 0xF000, which is
    // -4096; the cast drops the bits above.
    roqSamplePair_t pair = {static_cast<int16_t>(stereo ? header.argument & 0xFF00 : header.argument),
                            static_cast<int16_t>(stereo ? header.argument << 8 : header.argument)};

    // Samples beyond the room are dropped, and so is an odd last byte in stereo.
    const auto pairs = room.first(std::min(room.size(), payload.size() / stride));
    for (size_t i = 0; i < pairs.size(); i++) {
        pair.left = stepFrom(pair.left, payload[i * stride]);
        // In mono the stride is 1, so this reads the same byte as the left channel.
        pair.right = stepFrom(pair.right, payload[i * stride + stride - 1]);
        pairs[i] = pair;
    }
    return pairs;
}
