// What the network tests share.
#pragma once

#include "tests/support/scripted/engine.h"
#include "tests/support/test_message.h"

#include <gmock/gmock.h>
#include <random>
#include <zlib.h>

class networkTest_t : public testing::Test {
protected:
    // Done in the constructor rather than in SetUp(), so that a derived fixture's constructor can
    // already use the engine.
    networkTest_t() { engine.boot(); }

    testEngine_t engine;
};

inline uint32_t crcOf(const bytes_t& bytes)
{
    return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Seeded by the size, so a test can call it again with the same size to get the expected bytes
// instead of keeping a copy.
inline bytes_t noise(size_t size)
{
    std::mt19937 random(static_cast<uint32_t>(size));
    bytes_t bytes(size);
    std::ranges::generate(bytes, [&] { return static_cast<uint8_t>(random()); });
    return bytes;
}

inline bytes_t operator+(bytes_t a, const bytes_t& b)
{
    appendBytes(a, b);
    return a;
}
