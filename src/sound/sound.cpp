// Starting, stopping and silencing the sound system, and its frame.
#include "sound/sound.h"

#include "core/print.h"
#include "sound/commands.h"
#include "sound/device.h"
#include "sound/loops.h"
#include "sound/mixer.h"
#include "sound/music.h"
#include "sound/raw.h"
#include "sound/state.h"

constexpr int SHOW_CHANNELS = 2;

static void registerCvars()
{
    snd.volume = Cvar_Get("s_volume", "0.8", CVF_SAVE);
    snd.musicVolume = Cvar_Get("s_musicvolume", "0.25", CVF_SAVE);
    Cvar_Get("s_separation", "0.5", CVF_SAVE);
    snd.doppler = Cvar_Get("s_doppler", "1", CVF_SAVE);
    Cvar_Get("s_khz", "22", CVF_SAVE);
    snd.mixAhead = Cvar_Get("s_mixahead", "0.2", CVF_SAVE);
    snd.mixPreStep = Cvar_Get("s_mixPreStep", "0.05", CVF_SAVE);
    snd.show = Cvar_Get("s_show", "0", CVF_CHEAT);
    snd.testSound = Cvar_Get("s_testsound", "0", CVF_CHEAT);
}

void S_InitSoundSystem()
{
    Com_Print("\n------- sound initialization -------\n");
    registerCvars();
    if (Cvar_Get("s_initsound", "1", 0)->integer) {
        S_AddCommands();
        snd.started = SNDDMA_Open();
    } else {
        Com_Print("not initializing.\n");
    }
    Com_Print("------------------------------------\n");

    if (snd.started) {
        S_RestartTimeline();
        // The system starts muted, and S_RunFrame does nothing until S_OpenRegistration lifts
        // that.
        S_MuteSound();
    }
}

// Leaves the registered sounds and their samples in memory.
void S_ShutdownSoundSystem()
{
    if (snd.started)
        SNDDMA_Close();
    snd.started = false;
    S_RemoveCommands(); // they also exist when the device did not open
}

void S_OpenRegistration()
{
    snd.muted = false;
    // Loading a sound takes chunks, so the memory has to be there first.
    S_InitSampleMemory();
    // The first sound registered gets handle 0 and so becomes the default. While the device is not
    // open nothing is registered, and the next call tries again.
    if (S_RegisteredSounds().empty())
        S_GetSoundHandle("sound/feedback/hit.wav");
}

static void showChannels()
{
    int playing = 0;
    for (const sndChannel_t& channel : S_Channels()) {
        const voice_t& voice = channel.voice;
        if (voice.sound && !voice.volume.silent()) {
            Com_Print("%i %i %s\n", voice.volume.leftVolume, voice.volume.rightVolume, voice.sound->name);
            playing++;
        }
    }
    Com_Print("----(%i)---- painted: %i\n", playing, snd.paintedTime);
}

void S_RunFrame()
{
    if (!snd.audible()) {
        Com_DevPrint("not started or muted\n");
        return;
    }
    if (snd.show->integer == SHOW_CHANNELS)
        showChannels();
    // The music comes first, so that this frame's mix can already paint what it queued.
    S_StreamMusic();
    S_MixAhead();
}

// The device may stand where the last mix left it, and a plain mix would then not paint samples
// queued since.
void S_PaintRawSamplesNow()
{
    if (snd.audible())
        S_MixAhead(true);
}

// Leaves the music file open, so music comes back with the next frame that streams it. Being muted
// does not stop the clearing.
void S_ClearOutputBuffer()
{
    if (!snd.started)
        return;
    S_ClearEntities();
    S_ResetChannels();
    S_DropRawSamples();
    S_SilenceDevice();
}

void S_HaltAllSounds()
{
    if (!snd.started)
        return;
    // Without this, the open file would fill the ring again on the next audible frame.
    S_EndBackgroundTrack();
    S_ClearOutputBuffer();
}

void S_MuteSound()
{
    S_HaltAllSounds();
    snd.muted = true;
}
