// The layout of a RoQ video: a header and then chunks, all little-endian.
//
// A frame's payload mixes 16-bit words of eight 2-bit block codes, highest first, with the codes' argument bytes, each
// placed where it is first needed. The codes go to the 16 by 16 macroblocks in rows, and inside a block to its
// quarters: top left, top right, bottom left, bottom right.
#pragma once

#include <cstdint>

constexpr int ROQ_MAX_SIDE = 512;
constexpr int ROQ_MACROBLOCK_SIDE = 16;
constexpr int ROQ_MAX_PAYLOAD = 65536;
constexpr int ROQ_SAMPLE_RATE = 22050;
constexpr int ROQ_FRAME_RATE = 30; // whatever the file's header says

enum roqChunkType_t : uint16_t {
    ROQ_INFO = 0x1001,     // width, height and two unused values of 16 bits
    ROQ_CODEBOOK = 0x1002, // roqCell_t, then roqQuad_t; the argument's high and low byte count them
    ROQ_FRAME = 0x1011,    // the argument's high and low byte are the signed mean motion across and down
    ROQ_IGNORED = 0x1012,
    ROQ_CONTAINER = 0x1013, // its payload is further chunks
    ROQ_MONO = 0x1020,      // a byte a sample; the argument is the starting value
    ROQ_STEREO = 0x1021,    // left and right in turn; the argument holds the high bytes of the starting values
    ROQ_PACKET = 0x1030,    // a container whose argument counts chunks that belong together
    ROQ_SIGNATURE = 0x1084, // the file's header, with the frame rate for its argument
};

struct roqChunkHeader_t {
    roqChunkType_t type;
    uint8_t sizeBytes[3];
    uint8_t unused;
    uint16_t argument;

    constexpr int payloadSize() const { return sizeBytes[0] | sizeBytes[1] << 8 | sizeBytes[2] << 16; }
};
static_assert(sizeof(roqChunkHeader_t) == 8);

// Two by two pixels of one hue.
struct roqCell_t {
    uint8_t y[4], u, v;
};
static_assert(sizeof(roqCell_t) == 6);

// Four by four pixels.
struct roqQuad_t {
    uint8_t cells[4];
};
static_assert(sizeof(roqQuad_t) == 4);

// For blocks of 8 by 8 and of 4 by 4.
enum roqBlockCode_t : uint8_t {
    ROQ_KEEP,   // what the buffer holds, which is the frame before the last
    ROQ_MOTION, // a byte: a displaced block of the last frame
    ROQ_QUAD,   // a byte: a quad, doubled for the larger size
    ROQ_SPLIT,  // a code for each quarter of the larger size; the numbers of four cells for the smaller
};
