// The adaptive Huffman code of connectionless data packets: both ends grow the same tree, so no table is sent.
// A packed area holds its expanded size in two bytes, high byte first, and then the code, low bit of each byte first.
#pragma once

#include "network/message.h"

// Both work in place on the bytes from the offset on, and set usedBytes.

// False, with the message as it was, when the result does not fit.
[[nodiscard]] bool Huff_PackMessage(msg_t& msg, int offset);

// Takes any bytes. The result is cut to the capacity; what the code does not reach is zero.
void Huff_ExpandMessage(msg_t& msg, int offset);
