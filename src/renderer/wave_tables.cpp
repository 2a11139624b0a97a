/*
 * Fills the five wave tables in one pass, each entry computed from its index.
 */
#include "renderer/wave_tables.h"

void R_InitWaveTables()
{
    constexpr int HALF = WAVE_TABLE_SIZE / 2;
    constexpr int QUARTER = WAVE_TABLE_SIZE / 4;

    for (int i = 0; i < WAVE_TABLE_SIZE; i++) {
        const double degrees = i * 360.0 / (WAVE_TABLE_SIZE - 1);
        waveTableSin[i] = static_cast<float>(std::sin(degrees * MATH_PI / 180));
        waveTableSquare[i] = i < HALF ? 1.0f : -1.0f;
        waveTableSawtooth[i] = static_cast<float>(i) / WAVE_TABLE_SIZE;
        waveTableInverseSawtooth[i] = 1 - waveTableSawtooth[i];
        // Later quarters reuse earlier entries, so the loop must ascend: entry 300 is 1 - 44/256,
        // about 0.83, and entry 812 is its negative.
        waveTableTriangle[i] = i < QUARTER ? static_cast<float>(i) / QUARTER
                               : i < HALF  ? 1 - waveTableTriangle[i - QUARTER]
                                           : -waveTableTriangle[i - HALF];
    }
}
