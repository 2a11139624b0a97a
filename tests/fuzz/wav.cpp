// The input is a sound effect and a music track.
#include "sound/load.h"
#include "tests/fuzz/fuzz.h"
#include "tests/support/scripted/speaker.h"
#include "tools/sound/wav_writer.h"

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.boot("+set dedicated 1 +set com_soundMegs 1");
    S_InitSoundSystem();
    S_OpenRegistration();
    const samples_t ramp = rampSamples(600, 0, 99);
    return {writeWav(ramp), writeWav(ramp, {.rate = 8000, .channels = 2, .bits = 8}),
            wavOfChunks({riffChunk("odd ", {1}), wavDataChunk(ramp, {}), wavFormatChunk({.rate = 48000})})};
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    engine.putFile("x.wav", input);
    sfx_t sound = {.wantsAdpcm = input.size() % 8 == 0, .name = "x.wav"};
    S_LoadWav(sound);
    for (sampleChunk_t* chunk : sound.chunks)
        S_ReleaseChunk(chunk);

    // A very short loop is opened thousands of times, so only now and then.
    S_StartBackgroundTrack("x", input.size() % 16 == 0 ? "x" : "missing");
    speaker.framesPlayed += 1001;
    S_RunFrame();
    S_EndBackgroundTrack();
}

FUZZ_TARGET(wav, setUp, run);
