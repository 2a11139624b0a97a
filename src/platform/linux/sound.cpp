// The sound device: a ring that SDL's audio thread reads round and round. SDL's lock keeps that thread out of a mix.
#include "core/print.h"
#include "platform/game_window.h"
#include "platform/linux/linux_layer.h"
#include "platform/sound_format.h"

#include <algorithm>
#include <utility>

// 23 ms: well within how far the mixer stays ahead.
constexpr Uint16 FRAMES_PER_CALLBACK = 512;

static struct {
    SDL_AudioDeviceID device;
    alignas(16) uint8_t ring[SOUND_BUFFER_BYTES];
    std::atomic<int> playOffset;
} output;

static void fillFromRing(void*, Uint8* stream, int length)
{
    int offset = output.playOffset;
    while (length > 0) {
        const int count = std::min(length, SOUND_BUFFER_BYTES - offset);
        stream = std::copy_n(output.ring + offset, count, stream);
        offset = (offset + count) % SOUND_BUFFER_BYTES;
        length -= count;
    }
    output.playOffset = offset;
}

bool SNDDMA_Open()
{
    Com_Print("Initializing SDL audio\n");
    const SDL_AudioSpec format{.freq = SOUND_RATE,
                               .format = AUDIO_S16SYS,
                               .channels = SOUND_CHANNELS,
                               .samples = FRAMES_PER_CALLBACK,
                               .callback = fillFromRing};
    std::ranges::fill(output.ring, 0);
    output.device = Sys_StartSDL(SDL_INIT_AUDIO) ? SDL_OpenAudioDevice(nullptr, false, &format, nullptr, 0) : 0;
    if (output.device == 0) {
        Com_Print("failed: %s\n", SDL_GetError());
        return false;
    }
    soundDma = SNDDMA_Describe(SOUND_BUFFER_BYTES);
    SDL_PauseAudioDevice(output.device, false);
    return true;
}

void SNDDMA_Close()
{
    SNDDMA_EndPainting();
    if (output.device != 0)
        SDL_CloseAudioDevice(std::exchange(output.device, 0));
    output.playOffset = 0;
    soundDma = {};
}

int32_t SNDDMA_PlayPosition()
{
    return output.playOffset / SOUND_VALUE_BYTES;
}

void SNDDMA_BeginPainting()
{
    if (output.device == 0 || soundDma.buffer)
        return;
    SDL_LockAudioDevice(output.device);
    soundDma.buffer = output.ring;
}

void SNDDMA_EndPainting()
{
    if (std::exchange(soundDma.buffer, nullptr))
        SDL_UnlockAudioDevice(output.device);
}

// The device is shared with other programs whoever has the focus.
void SNDDMA_SetFocus() {}
