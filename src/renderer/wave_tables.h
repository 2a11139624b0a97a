// One period of each wave function as a table. Filled at start-up and read by both threads.
#pragma once

#include "core/numeric.h"
#include "core/vector.h"

constexpr int WAVE_TABLE_SIZE = 1024;
constexpr int WAVE_TABLE_MASK = WAVE_TABLE_SIZE - 1;

using waveTable_t = std::array<float, WAVE_TABLE_SIZE>;

// Unlike the others, the sine's period is 1023 steps: its last entry closes the cycle.
inline waveTable_t waveTableSin;
inline waveTable_t waveTableSquare;
inline waveTable_t waveTableSawtooth;
inline waveTable_t waveTableInverseSawtooth;
inline waveTable_t waveTableTriangle;

void R_InitWaveTables();

// Ties to even; NaN and huge values give INT32_MIN.
inline int32_t R_RoundToInt(float value)
{
    return Math_RoundToInt(value);
}

// The direction that a light-grid point or a model's vertex stores as two angles of 256 steps a turn.
inline vec3f_t R_DirectionFromAngleBytes(uint8_t polar, uint8_t azimuth)
{
    const auto sine = [](int angle) { return waveTableSin[(angle * 4) & WAVE_TABLE_MASK]; };
    const auto cosine = [&](int angle) { return sine(angle + 64); };
    return {cosine(azimuth) * sine(polar), sine(azimuth) * sine(polar), cosine(polar)};
}
