/*
 * Appends RoQ chunks to one growing buffer, which the constructor starts with the file header.
 * info() must come before the frame makers, which take their block count from its size; each of
 * them writes a codebook and then the frame that uses it.
 */
#include "tools/video/roq_writer.h"

#include <random>

roqBlocks_t& roqBlocks_t::add(roqBlockCode_t code, std::initializer_list<uint8_t> arguments)
{
    // Eight 2-bit codes share a word, which is reserved ahead of their arguments and filled from
    // the top. The first code has freeBits 14, so it lands in byte 1, shifted by 6; the ninth
    // opens a new word behind the arguments so far.
    if (freeBits == 0) {
        wordOffset = bytes.size();
        appendRecord(bytes, uint16_t{0});
        freeBits = 16;
    }
    freeBits -= 2;
    bytes[wordOffset + static_cast<size_t>(freeBits / 8)] |= static_cast<uint8_t>(code << freeBits % 8);
    appendBytes(bytes, arguments);
    return *this;
}

roqWriter_t::roqWriter_t()
{
    appendRecord(bytes, roqChunkHeader_t{ROQ_SIGNATURE, {0xFF, 0xFF, 0xFF}, 0xFF, ROQ_FRAME_RATE});
}

roqWriter_t& roqWriter_t::chunk(int type, int argument, const bytes_t& payload)
{
    appendRecord(bytes, static_cast<uint16_t>(type));
    appendRecord(bytes, static_cast<uint32_t>(payload.size()));
    appendRecord(bytes, static_cast<uint16_t>(argument));
    appendBytes(bytes, payload);
    return *this;
}

roqWriter_t& roqWriter_t::info(int videoWidth, int videoHeight)
{
    width = videoWidth;
    height = videoHeight;
    bytes_t payload;
    for (const int value : {width, height, 8, 4})
        appendRecord(payload, static_cast<uint16_t>(value));
    return chunk(ROQ_INFO, 0, payload);
}

roqWriter_t& roqWriter_t::codebook(const std::vector<roqCell_t>& cells, const std::vector<roqQuad_t>& quads)
{
    bytes_t payload;
    for (const roqCell_t& cell : cells)
        appendRecord(payload, cell);
    for (const roqQuad_t& quad : quads)
        appendRecord(payload, quad);
    // Cells are counted in the high byte and quads in the low one, and a full 256 is written as 0.
    // One of each gives 257.
    return chunk(ROQ_CODEBOOK, static_cast<int>(cells.size() % 256 * 256 + quads.size() % 256), payload);
}

roqWriter_t& roqWriter_t::flatFrame(uint8_t luma)
{
    roqBlocks_t blocks;
    // One block covers 8x8 pixels, so 32x32 takes 16. Each names quad 0, whose four indices are
    // all cell 0.
    for (int i = 0; i < width * height / 64; i++)
        blocks.add(ROQ_QUAD, {0});
    return codebook({{{luma, luma, luma, luma}, 128, 128}}, {{}}).chunk(ROQ_FRAME, 0, blocks.bytes);
}

roqWriter_t& roqWriter_t::busyFrame(uint32_t seed)
{
    std::mt19937 generator(seed);
    // Draws stand inside braces, which are evaluated left to right, so a seed always gives the
    // same frame.
    const auto any = [&] { return static_cast<uint8_t>(generator()); };

    std::vector<roqCell_t> cells;
    std::vector<roqQuad_t> quads;
    for (int i = 0; i < 256; i++) {
        cells.push_back({{any(), any(), any(), any()}, any(), any()});
        quads.push_back({any(), any(), any(), any()});
    }

    constexpr uint8_t STANDING_STILL = 0x88;
    roqBlocks_t blocks;
    const auto addBlock = [&](int kind) {
        switch (const auto code = static_cast<roqBlockCode_t>(kind)) {
        case ROQ_KEEP: blocks.add(code); break;
        case ROQ_MOTION: blocks.add(code, {STANDING_STILL}); break;
        case ROQ_QUAD: blocks.add(code, {any()}); break;
        case ROQ_SPLIT: blocks.add(code, {any(), any(), any(), any()}); break;
        }
    };
    for (int i = 0; i < width * height / 64; i++) {
        if (any() % 4 == 0) {
            addBlock(any() % 3);
            continue;
        }
        // A split block has no arguments here; its four quarters follow as blocks of their own. A
        // quarter that is split again carries four cell indices instead.
        blocks.add(ROQ_SPLIT);
        for (int quarter = 0; quarter < 4; quarter++)
            addBlock(any() % 4);
    }
    return codebook(cells, quads).chunk(ROQ_FRAME, 0, blocks.bytes);
}
