// A full mix beside the plain reference mixer, and the two ends of a long sound.
#include "bench/support/goals.h"
#include "sound/paint.h"
#include "tests/sound/reference_mixer.h"
#include "tests/support/scripted/speaker.h"

constexpr int FRAME_MSEC = 11;
// 22050 frames a second for 11 ms make 242.55, rounded up. The 1323 below are 60 ms at that rate.
constexpr int FRAMES_PLAYED = 243;   // in that time
constexpr int FRAMES_PAINTED = 1323; // by a mix that comes that soon after the last
constexpr int LONG_SOUND_SAMPLES = 5 * 60 * 22050;

static std::vector<samples_t> loopSamples;
static std::vector<soundHandle_t> loopHandles;
static const samples_t longSamples = rampSamples(LONG_SOUND_SAMPLES, 0, 31);
static soundHandle_t longSound;

void setUpBenchmarks(testEngine_t& engine)
{
    engine.boot();
    S_InitSoundSystem();
    S_OpenRegistration();
    // The file has to exist before a handle is asked for, as the sound is looked up by its name.
    const auto add = [&](const std::string& name, const samples_t& samples) {
        engine.putFile(name, writeWav(samples));
        return S_GetSoundHandle(name.c_str());
    };
    longSound = add("long.wav", longSamples);
    for (int i = 0; i < MAX_CHANNELS; i++) {
        // Lengths and pitches all differ, so the loops do not wrap round in the same frame.
        loopSamples.push_back(sineSamples(10000 + i * 101, 50 + i, 9000));
        loopHandles.push_back(add("loop" + std::to_string(i) + ".wav", loopSamples.back()));
    }
    engine.putFile("music.wav", writeWav(rampSamples(2'000'000, 0, 17), {.channels = 2}));
    S_StartBackgroundTrack("music", nullptr);
}

static void mixFrame()
{
    // The loops are cleared and added again for each frame, as a game does while it draws.
    S_ResetLoopingSounds(false);
    for (int i = 0; i < MAX_CHANNELS; i++)
        S_AddLoopingSound(i + 1, {100, static_cast<float>(i), 0}, {}, loopHandles[static_cast<size_t>(i)]);
    S_PlaceListener(0, {}, Axis_Identity());
    // The speaker and the clock move on together before the mix, so that S_RunFrame finds 11 ms
    // played and has new frames to paint.
    speaker.framesPlayed += FRAMES_PLAYED;
    scripted.now += FRAME_MSEC;
    S_RunFrame();
}

static void fullMix(benchmark::State& state)
{
    for (auto _ : state) {
        // The channels start together, and so end together.
        if (!S_Channels()[0].voice.sound) {
            // The sound lasts for some 27,200 mixes of 243 frames, so these starts add little to
            // the average.
            for (int i = 0; i < MAX_CHANNELS; i++)
                S_StartSound(nullptr, i + 1, 0, longSound);
        }
        mixFrame();
    }
}
BENCHMARK(fullMix);

static void referenceMix(benchmark::State& state)
{
    std::vector<referenceVoice_t> voices(MAX_CHANNELS, {&longSamples, 60, 60, false, 0});
    // The voices keep pointers to the samples, which hold because loopSamples no longer grows
    // after setup.
    for (const samples_t& samples : loopSamples)
        voices.push_back({&samples, 60, 60, true});
    for (auto _ : state) {
        // Paints as many frames as one full mix does, so that the two times can be compared.
        for (int64_t time = 0; time < FRAMES_PAINTED; time++)
            benchmark::DoNotOptimize(referenceFrame(voices, 204, time));
    }
}
BENCHMARK(referenceMix);

static void paintLongSound(benchmark::State& state)
{
    const voice_t voice = {S_SoundOfHandle(longSound, "paintLongSound"), {60, 60}};
    std::vector<stereoPair_t> buffer(FRAMES_PAINTED);
    // With the argument 1 painting starts 1323 samples before the end, at 6,613,677, so that it
    // runs up to the last sample. A painter that had to walk there from the start would show it in
    // the time.
    const int32_t offset = state.range(0) ? LONG_SOUND_SAMPLES - FRAMES_PAINTED : 0;
    for (auto _ : state) {
        // Each pass starts from silence. The clearing is timed too, but costs the same at either
        // end.
        std::ranges::fill(buffer, stereoPair_t{});
        S_PaintVoice(voice, 204, offset, buffer);
    }
}
BENCHMARK(paintLongSound)->Arg(0)->Arg(1);

void reportGoals()
{
    // Seconds become milliseconds, then a share of the frame: the limit of 0.1 is 1.1 ms.
    reportAtMost("96 channels, 96 loops and music: share of an 11 ms frame", secondsOf("fullMix") * 1000 / FRAME_MSEC,
                 0.1);
    reportAtLeast("that mix: times as fast as the plain mixer", secondsOf("referenceMix") / secondsOf("fullMix"), 2);
    reportAtMost("painting the end of a 5-minute sound against its start",
                 secondsOf("paintLongSound/1") / secondsOf("paintLongSound/0"), 2);
    // Counted over a single mix, after the setup has loaded the sounds.
    reportAtMost("allocations of a mix", static_cast<double>(allocationsBy(mixFrame)), 0);
}
