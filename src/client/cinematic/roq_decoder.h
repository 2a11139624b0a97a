// Turns the payloads of a RoQ video into pixels and samples. It knows nothing of files or time, and any bytes are safe:
// false means that they are damaged.
#pragma once

#include "client/cinematic/roq_format.h"
#include "core/byte_reader.h"

using roqPixel_t = uint32_t; // red, green, blue and alpha in memory order

template <int Side>
struct roqBlock_t {
    roqPixel_t rows[Side][Side];
};

// Begins as all zeros.
struct roqDecoder_t {
    int width, height; // 0 until the video information arrives

    // Already converted and doubled, so that a block is a plain copy.
    roqBlock_t<2> cells[256];
    roqBlock_t<4> quads[256];
    roqBlock_t<8> doubledQuads[256];

    // Even and odd frames, with rows of the video's width.
    roqPixel_t frames[2][ROQ_MAX_SIDE * ROQ_MAX_SIDE];
};

bool RoQ_ReadInfo(roqDecoder_t& decoder, byteSpan_t payload);
bool RoQ_ReadCodebook(roqDecoder_t& decoder, uint16_t argument, byteSpan_t payload);

// Into frames[frameNumber & 1]; frame 0 fills both.
bool RoQ_DecodeFrame(roqDecoder_t& decoder, int frameNumber, uint16_t argument, byteSpan_t payload);

struct roqSamplePair_t {
    int16_t left, right;
};

// Returns the part of the room that it filled. A mono chunk gives equal channels.
std::span<roqSamplePair_t> RoQ_DecodeAudio(const roqChunkHeader_t& header, byteSpan_t payload,
                                           std::span<roqSamplePair_t> room);
