// Writing and reading messages over bytes that the caller owns. Main thread only.
//
// In out-of-band mode values of 8, 16 and 32 bits lie raw and little-endian. In bit mode a value's (width mod 8) low
// bits go raw, then each whole byte in the static Huffman code; bit n of the stream is bit (n mod 8) of byte n / 8.
// A message may change from the first mode to the second after its header.
#pragma once

#include "core/byte_reader.h"

constexpr int MAX_MESSAGE_BYTES = 16384;

// In bit mode usedBytes (after a write) and readOffset (after a read) are bitOffset / 8 + 1, even on a byte boundary.
struct msg_t {
    bool canOverflow;   // for the owner; the writers never look at it
    bool hasOverflowed; // a write did not fit and was dropped
    bool oob;
    uint8_t* buffer;
    int32_t capacity;
    int32_t usedBytes;
    int32_t readOffset;
    int32_t bitOffset;
};

void MSG_InitBuffer(msg_t& msg, std::span<uint8_t> buffer); // bit mode
void MSG_InitBufferOOB(msg_t& msg, std::span<uint8_t> buffer);
void MSG_Reset(msg_t& msg); // empties it for writing
void MSG_SetBitMode(msg_t& msg);
void MSG_StartReadOOB(msg_t& msg); // from byte 0

// A drop error when the area is smaller than the bytes in use.
void MSG_Copy(msg_t& dest, std::span<uint8_t> area, const msg_t& source);

inline std::span<uint8_t> MSG_Contents(const msg_t& msg)
{
    return {msg.buffer, static_cast<size_t>(msg.usedBytes)};
}

inline bool MSG_ReadPastEnd(const msg_t& msg)
{
    return msg.readOffset > msg.usedBytes;
}

// The width is 1 to 32, or -1 to -31 for a signed field. A write needs 4 free bytes whatever its width.
void MSG_WriteBits(msg_t& msg, int32_t value, int bits);
void MSG_WriteU8(msg_t& msg, int32_t value);
void MSG_WriteInt16(msg_t& msg, int32_t value);
void MSG_WriteInt32(msg_t& msg, int32_t value);
void MSG_WriteBytes(msg_t& msg, byteSpan_t bytes);

// Up to 1023 and 8191 characters; a longer or null text goes as an empty one. Bytes above 127 go as '.'.
void MSG_WriteString(msg_t& msg, const char* text);
void MSG_WriteBigInfoString(msg_t& msg, const char* text);

// A negative width extends the sign. Bits beyond the bytes in use are 0.
int32_t MSG_GetBits(msg_t& msg, int bits);

// Past the end these give -1, and 0xFF for each byte.
int32_t MSG_ReadU8(msg_t& msg);
int32_t MSG_ReadInt16(msg_t& msg); // signed
int32_t MSG_ReadInt32(msg_t& msg);
void MSG_ReadBytes(msg_t& msg, std::span<uint8_t> dest);

// Each has a buffer of its own, which its next call overwrites. '%' becomes '.'; what exceeds the limit stays unread.
const char* MSG_ReadText(msg_t& msg);          // 1023 characters; bytes above 127 become '.' too
const char* MSG_ReadBigInfoString(msg_t& msg); // 8191 characters
const char* MSG_ReadTextLine(msg_t& msg);      // 1023 characters; a line feed also ends it
