// Writes RoQ videos chunk by chunk. It compresses nothing: the caller chooses every block.
//     roqWriter_t().info(32, 32).flatFrame(100).flatFrame(200).bytes
#pragma once

#include "client/cinematic/roq_format.h"
#include "tools/common/bytes.h"

// The payload of a frame.
class roqBlocks_t {
public:
    roqBlocks_t& add(roqBlockCode_t code, std::initializer_list<uint8_t> arguments = {});

    bytes_t bytes;

private:
    size_t wordOffset = 0;
    int freeBits = 0;
};

class roqWriter_t {
public:
    roqWriter_t();

    roqWriter_t& chunk(int type, int argument = 0, const bytes_t& payload = {});
    roqWriter_t& info(int videoWidth, int videoHeight);
    roqWriter_t& codebook(const std::vector<roqCell_t>& cells, const std::vector<roqQuad_t>& quads);

    // Each is a codebook and a frame of the size given to info. The first is grey all over. The second has a full
    // codebook and every kind of block, and like a real video splits most of them.
    roqWriter_t& flatFrame(uint8_t luma);
    roqWriter_t& busyFrame(uint32_t seed);

    bytes_t bytes;

private:
    int width = 0, height = 0;
};
