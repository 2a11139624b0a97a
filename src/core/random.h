// The engine's pseudo-random generators. The C library's differs between systems and is never used.
#pragma once

#include <cstdint>

constexpr int RANDOM_MAX = 0x7FFF;

// The 15-bit generator.
struct randomSource_t {
    uint32_t seed = 1;

    // 0 to RANDOM_MAX.
    constexpr int next()
    {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>(seed >> 16) & RANDOM_MAX;
    }

    // 0 to 1, both included.
    constexpr float nextFraction() { return static_cast<float>(next()) / RANDOM_MAX; }
};

// The generator that the subsystems of the main thread share.
inline randomSource_t com_random;

// 0 to just below 1, from a seed that the caller owns.
constexpr float Math_Random(uint32_t& seed)
{
    seed = seed * 69069u + 1u;
    return static_cast<float>(seed & 0xFFFF) / 65536.0f;
}
