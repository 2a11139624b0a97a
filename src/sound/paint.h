// Adding one channel's samples to the paint buffer, whose scale is the 16-bit range times 256.
// At s_volume 1 all the channels together, with the raw samples, stay inside 32 bits; above that, sums saturate.
#pragma once

#include "sound/channels.h"

constexpr int PAINT_SHIFT = 8;
constexpr int FULL_EFFECT_VOLUME = 255;
constexpr int32_t MAX_RAW_VALUE = 1 << 28;

struct stereoPair_t {
    int32_t left, right;
};

// Paints all of the buffer from the sound's samples, starting at the offset. The sound holds that many, except that a
// raised pitch wraps round its end.
void S_PaintVoice(const voice_t& voice, int32_t effectVolume, int32_t offset, std::span<stereoPair_t> buffer);
