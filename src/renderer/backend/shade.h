// The arithmetic of shaders: waves, deformations, colours and texture coordinates. All of it works on the open batch,
// at that batch's time.
#pragma once

#include "renderer/backend/tess.h"
#include "renderer/resources/world.h"
#include "renderer/wave_tables.h"

constexpr rgbaBytes_t OPAQUE_WHITE = {255, 255, 255, 255};

// Toward zero, and then wrapping.
inline uint8_t R_LowByte(float value)
{
    return static_cast<uint8_t>(Math_FloatToInt(value));
}

inline vec3f_t R_NormalizedFast(const vec3f_t& v)
{
    return v * Math_FastInvSqrt(Vec3_LengthSquared(v));
}

// For an angle in steps of the table, cut toward zero.
inline float R_TableSine(float steps)
{
    return waveTableSin[Math_FloatToInt(steps) & WAVE_TABLE_MASK];
}

// A drop error for a function that has no table, such as noise.
const waveTable_t& TableForFunc(waveFunc_t func);

// The wave's value after this many periods.
inline float R_WaveAt(const waveTable_t& table, const waveParams_t& wave, float periods)
{
    return table[R_RoundToInt(periods * WAVE_TABLE_SIZE) & WAVE_TABLE_MASK] * wave.amplitude + wave.base;
}

float R_EvalWave(const waveParams_t& wave);
float R_EvalWaveClamped(const waveParams_t& wave); // to 0..1

// Random values from -1 to 1 at whole coordinates, blended linearly between.
float R_Noise4(float x, float y, float z, float t);

void RB_ApplyDeforms();

// Into tess.stageColors and tess.stageTexCoords.
void RB_StageColors(const shaderStage_t& stage);
void RB_StageTexCoords(const shaderStage_t& stage);

// One entry for each vertex of the batch.
void RB_DiffuseLighting(std::span<rgbaBytes_t> colors);
void RB_FogTexCoords(std::span<texCoord_t> texCoords);

inline const worldFog_t& RB_CurrentFog()
{
    return worldState.map->fogs[tess.fogNum];
}
