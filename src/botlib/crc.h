// CRC-16/CCITT-FALSE, which ties a route cache to the navigation world that it was computed for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Pass an earlier result to continue it. std::as_bytes makes the bytes of an array of records.
uint16_t BotCrc_Block(std::span<const std::byte> bytes, uint16_t crc = 0xFFFF);
