/*
 * Computes a 16-bit CRC one byte at a time, highest bit first, from a table of remainders built at
 * compile time.
 */
#include "botlib/crc.h"

#include <array>

constexpr unsigned POLYNOMIAL = 0x1021;

constexpr auto REMAINDERS = [] {
    std::array<uint16_t, 256> table{};
    for (unsigned byte = 0; byte < table.size(); byte++) {
        unsigned remainder = byte << 8;
        for (int bit = 0; bit < 8; bit++)
            remainder = remainder << 1 ^ (remainder & 0x8000 ? POLYNOMIAL : 0);
        // The shifts leave bits above the sixteenth, which the cast drops.
        table[byte] = static_cast<uint16_t>(remainder);
    }
    return table;
}();

uint16_t BotCrc_Block(std::span<const std::byte> bytes, uint16_t crc)
{
    for (const std::byte byte : bytes)
        crc = static_cast<uint16_t>(crc << 8 ^ REMAINDERS[crc >> 8 ^ std::to_integer<unsigned>(byte)]);
    return crc;
}
