// What is playing: a pool of channels for one-shot sounds, and the channels that the entities' loops merge into.
#pragma once

#include "sound/sfx.h"

constexpr int MAX_CHANNELS = 96; // of each kind
constexpr int MASTER_VOLUME = 127;
constexpr int MAX_CHANNEL_VOLUME = 255;

struct stereoVolume_t {
    int32_t leftVolume, rightVolume;

    bool silent() const { return leftVolume == 0 && rightVolume == 0; }
};

// What the mixer needs of a channel of either kind.
struct voice_t {
    const sfx_t* sound; // null in a free channel
    stereoVolume_t volume;
    bool useDoppler;
    float dopplerScale; // samples played for each one painted; above 1
};

struct sndChannel_t {
    voice_t voice;
    int32_t allocMsec;
    std::optional<int32_t> startSample; // none until the next mix
    int32_t entityNum;
    int32_t entityChannel;
    std::optional<vec3f_t> origin; // none when the sound follows its entity
};

std::span<const sndChannel_t> S_Channels();

// Before each mix: starts the new channels at the painted time and frees those that have ended.
void S_ScanChannels();
void S_ResetChannels();

int32_t S_ListenerEntity();
stereoVolume_t S_SpatializePoint(const vec3f_t& origin, int masterVolume);
