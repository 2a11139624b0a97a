/*
 * Lets the console play sounds and music, list the registered sounds, describe the device and stop
 * everything. The handlers read their arguments from the command system and pass the work on to
 * the rest of the sound system, keeping no state of their own. One table drives both adding and
 * removing, so a command entered there is covered by both.
 */
#include "sound/commands.h"

#include "core/print.h"
#include "core/text.h"
#include "sound/device.h"
#include "sound/music.h"
#include "sound/sfx.h"
#include "sound/state.h"

#include <cinttypes>

constexpr int PLAY_COMMAND_CHANNEL = 6;

static void S_PlayCommand()
{
    for (int i = 1; i < Cmd_ArgCount(); i++) {
        char name[256];
        // A dot anywhere in the argument counts as an extension; otherwise "play foo" asks for
        // foo.wav.
        Com_sprintf(name, std::strchr(Cmd_Arg(i), '.') ? "%s" : "%s.wav", Cmd_Arg(i));
        // A zero handle means there is nothing to play, and the loop goes on to the next name.
        if (const soundHandle_t handle = S_GetSoundHandle(name))
            S_StartLocalSound(handle, PLAY_COMMAND_CHANNEL);
    }
}

static void S_MusicCommand()
{
    if (Cmd_ArgCount() != 2 && Cmd_ArgCount() != 3) {
        Com_Print("music <musicfile> [loopfile]\n");
        return;
    }
    S_StartBackgroundTrack(Cmd_Arg(1), Cmd_Arg(2));
    if (Cmd_ArgCount() == 2)
        S_ForgetMusicLoop();
}

static void S_ListCommand()
{
    // Indexed by the sound's codec, so the order must follow the values of soundCodec_t.
    constexpr const char* CODEC_NAMES[] = {"16bit", "adpcm", "daub4", "mulaw"};
    int32_t total = 0;
    for (const sfx_t& sound : S_RegisteredSounds()) {
        Com_Print("%6i[%s] : %s[%s]\n", sound.lengthSamples, CODEC_NAMES[sound.codec], sound.name,
                  sound.resident ? "resident " : "paged out");
        total = Math_WrapAdd(total, sound.lengthSamples);
    }
    Com_Print("Total resident: %i\n", total);
    S_PrintSampleMemory();
}

static void describeDevice()
{
    if (snd.muted)
        Com_Print("sound system is muted\n");
    // Prints 1 for two channels and 0 for one.
    Com_Print("%5d stereo\n", soundDma.channels - 1);
    Com_Print("%5d samples\n", soundDma.samples);
    Com_Print("%5d samplebits\n", soundDma.samplebits);
    Com_Print("%5d submission_chunk\n", soundDma.submission_chunk);
    Com_Print("%5d speed\n", soundDma.speed);
    // Outside painting the pointer is null, so zero is the usual value here.
    Com_Print("0x%" PRIxPTR " dma buffer\n", reinterpret_cast<uintptr_t>(soundDma.buffer));
    if (const char* loopName = S_MusicLoopName())
        Com_Print("Background file: %s\n", loopName);
    else
        Com_Print("No background file.\n");
}

static void S_InfoCommand()
{
    Com_Print("----- Sound Info -----\n");
    if (snd.started)
        describeDevice();
    else
        Com_Print("sound system not started\n");
    Com_Print("----------------------\n");
}

constexpr cmdEntry_t COMMANDS[] = {
    {"play", S_PlayCommand},   {"music", S_MusicCommand},   {"s_list", S_ListCommand},
    {"s_info", S_InfoCommand}, {"s_stop", S_HaltAllSounds},
};

void S_AddCommands()
{
    Cmd_AddCommands(COMMANDS);
}

void S_RemoveCommands()
{
    Cmd_DeleteCommands(COMMANDS);
}
