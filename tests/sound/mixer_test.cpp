#include "filesystem/md4.h"
#include "sound/state.h"
#include "tests/sound/fixture.h"
#include "tests/sound/reference_mixer.h"

struct Mixer : soundFixture_t {
    // What a local sound becomes at the default volume, 204.
    static samples_t heardAs(samples_t samples)
    {
        for (int16_t& sample : samples)
            sample = static_cast<int16_t>(sample * 127 * 204 >> 16);
        return samples;
    }

    static void expectToHear(soundHandle_t handle, const samples_t& samples)
    {
        S_StartLocalSound(handle, 0);
        listen(PRE_STEP);
        EXPECT_EQ(listen(static_cast<int>(samples.size())), heardAs(samples));
        EXPECT_EQ(listen(3000), samples_t(3000));
    }

    static void skipTo(int64_t time)
    {
        while (speaker.framesPlayed < time) {
            S_RunFrame();
            speaker.framesPlayed += 16000;
        }
    }
};

// The listener walks along the y axis and faces along x, so every source is straight left or right of it.
TEST_F(Mixer, EqualsAPlainMixerOnAScene)
{
    start("+set s_musicvolume 0.75"); // at which the music's volume stays 0.5
    const samples_t shot = rampSamples(5000, -30000, 4099), hum = rampSamples(777, 100, 331),
                    tune = rampSamples(6002, 9, 77);
    const soundHandle_t shotHandle = addSound("shot.wav", shot), humHandle = addSound("hum.wav", hum);
    putFile("tune.wav", writeWav(tune, {.channels = 2}));
    S_StartBackgroundTrack("tune", nullptr);

    const auto volumeAt = [](int master, float distance) {
        return static_cast<int>(static_cast<float>(master) * (1 - (distance - 80) * 0.0008f));
    };
    std::vector<int64_t> shotStarts;
    samples_t expected(2 * PRE_STEP), heard;
    for (int step = 0; step < 150; step++) {
        const auto y = static_cast<float>(step * 4);
        const int64_t paintStart = speaker.framesPlayed + PRE_STEP;
        if (step % 7 == 0) {
            const vec3f_t origin = {0, 700, 0};
            S_StartSound(&origin, 10 + step, 0, shotHandle);
            shotStarts.push_back(paintStart);
        }
        S_ResetLoopingSounds(false);
        for (int entity : {2, 3, 4})
            S_AddLoopingSound(entity, {0, -100, 0}, {}, humHandle);
        if (step == 0)
            S_AddRealLoopingSound(5, {0, 800, 0}, {}, humHandle);
        S_PlaceListener(1, {0, y, 0}, Axis_Identity());
        // The loudest steps overflow 32 bits in the product, and clip.
        run(step % 50 < 40 ? "s_volume 1" : "s_volume 4");

        std::vector<referenceVoice_t> voices = {
            {&hum, volumeAt(90, 800 - y), std::min(3 * volumeAt(127, 100 + y), 255), true}};
        for (const int64_t shotStart : shotStarts)
            voices.push_back({&shot, volumeAt(127, 700 - y), 0, false, shotStart});

        const int frames = 200 + step * 37 % 500;
        for (int64_t time = paintStart; time < paintStart + frames; time++) {
            // The music starts where the first mix paints.
            std::array<int64_t, 2> music = {};
            if (time >= PRE_STEP) {
                const auto at = static_cast<size_t>(2 * (time - PRE_STEP)) % tune.size();
                music = {tune[at] * 128, tune[at + 1] * 128};
            }
            const auto frame = referenceFrame(voices, step % 50 < 40 ? 255 : 1020, time, music);
            expected.insert(expected.end(), frame.begin(), frame.end());
        }
        const samples_t played = mixAndPlay(frames);
        heard.insert(heard.end(), played.begin(), played.end());
    }
    expected.resize(heard.size());
    EXPECT_EQ(std::ranges::mismatch(heard, expected).in1 - heard.begin(), std::ssize(heard));
    // The reference shows that the samples are right; this number only records them, so that every build agrees.
    std::vector<uint8_t> bytes;
    for (const int16_t sample : heard)
        bytes.insert(bytes.end(),
                     {static_cast<uint8_t>(sample), static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8)});
    EXPECT_EQ(MD4_FoldedChecksum(bytes), 524602123);

    // Opening a file allocates, so this frame's track is one that does not loop yet.
    putFile("long.wav", writeWav(samples_t(100000), {.channels = 2}));
    S_StartBackgroundTrack("long", nullptr);
    EXPECT_EQ(allocationsBy(S_RunFrame), 0);
}

TEST_F(Mixer, PlaysWithoutGapsUntilTheTimelineRestarts)
{
    start();
    const samples_t ramp = rampSamples(40000, 0, 7);
    const soundHandle_t handle = addSound("ramp.wav", ramp);
    expectToHear(handle, ramp);

    const auto skipSilentlyTo = [](int64_t time) {
        run("s_mixahead 0");
        skipTo(time);
        run("s_mixahead 0.2");
    };
    skipSilentlyTo(1 << 26);
    expectToHear(handle, ramp);

    skipSilentlyTo((1 << 30) - 20000);
    S_StartLocalSound(addSound("long.wav", samples_t(90000, 9000)), 0);
    EXPECT_EQ(listen(2000).back(), heardAs({9000})[0]);
    EXPECT_EQ(listen(40000).back(), 0);
    EXPECT_LT(snd.soundTime, 50000);
    expectToHear(handle, ramp);
}

TEST_F(Mixer, ReachesAheadByTheTimeSinceTheLastMix)
{
    start("+set s_testsound 1");
    const std::pair<int, int> cases[] = {{1, 2425}, {16, 3528}, {20, 4410}, {500, 4410}};
    S_RunFrame();
    for (const auto& [elapsed, ahead] : cases) {
        speaker.play(1);
        scripted.now += elapsed;
        S_RunFrame();
        EXPECT_EQ(snd.paintedTime - snd.soundTime, ahead);
    }
    EXPECT_EQ(speaker.play(2000).back(), static_cast<int>(std::floor(std::sin(2003 * 0.1) * 20000)));
}

TEST_F(Mixer, ALoweredPreStepPaintsNothingBeforeASoundStarts)
{
    start();
    const samples_t ramp = rampSamples(3000, 1000, 5);
    S_StartLocalSound(addSound("ramp.wav", ramp), 0);
    mixAndPlay(100);
    run("s_mixPreStep -3");
    EXPECT_EQ(listen(PRE_STEP - 100), samples_t(PRE_STEP - 100));
    EXPECT_EQ(listen(3000), heardAs(ramp));
}

TEST_F(Mixer, DopplerAveragesWhatItSkipsAndWrapsAtTheSoundsEnd)
{
    start("+set s_volume 1 +set s_mixPreStep 0");
    const soundHandle_t handle = addSound("steps.wav", {1000, 2000, 3000, 4000, 5000, 6000});
    const auto firstFrames = [&](float x, float speed) {
        restart();
        S_AddLoopingSound(1, {x, 0, 0}, {speed, 0, 0}, handle);
        S_PlaceListener(0, {}, Axis_Identity());
        return listen(3);
    };
    const auto atHalfVolume = [](samples_t samples) {
        for (int16_t& sample : samples)
            sample = static_cast<int16_t>(sample * 63 * 255 >> 16);
        return samples;
    };
    EXPECT_EQ(firstFrames(1, 19), atHalfVolume({2500, 3500, 4500})); // four samples a frame
    EXPECT_EQ(firstFrames(1, 9), atHalfVolume({1000, 2000, 3000}));
    EXPECT_EQ(firstFrames(0, 19), atHalfVolume({1000, 2000, 3000}));
    EXPECT_NEAR(firstFrames(1e-10f, 1e10f)[0], atHalfVolume({3500})[0], 2);

    // A listener that is no entity has no position to hear a pitch from.
    restart();
    S_PlaceListener(5000, {}, Axis_Identity());
    S_AddLoopingSound(1, {1, 0, 0}, {19, 0, 0}, handle);
    S_PlaceListener(5000, {}, Axis_Identity());
    EXPECT_EQ(listen(3), atHalfVolume({1000, 2000, 3000}));
}

TEST_F(Mixer, RawSamplesOfEveryFormatAreResampled)
{
    start("+set s_mixPreStep 0");
    const uint8_t bytes[] = {0x00, 0xC0, 0xFF, 0x80};
    S_RawSamples(bytes, 22050, 2, 2, 1);
    S_RawSamples(bytes, 11025, 2, 1, 0.5f);
    S_RawSamples(bytes, 22050, 3, 1, 1);
    S_RawSamples(bytes, 22050, 1, 2, 1);
    S_RawSamples(bytes, 44100, 1, 1, 1e30f);
    EXPECT_THAT(mixAndPlay(10),
                testing::ElementsAre(-16384, -32513, -8192, -8192, -8192, -8192, -16257, -16257, -16257, -16257, -32768,
                                     16384, 32512, 0, -32768, -32768, 32767, 32767, 0, 0));
}

// Each step a source hands over as many frames as the clock moves by, as a video does with each picture's sound. The
// one without a lead comes after the mix, too late for the mix that would have painted it, and goes on from the
// mixer's reach; the other comes before the mix, and first before any mix, as at start-up, and starts where that mix
// paints. Both are put where the first mix would paint, and the device has played 1024 frames before that mix; it moves
// in steps of 512 frames as SDL's does. Both are heard whole and without a gap.
TEST_F(Mixer, RawSamplesArePaintedWholeHoweverLateTheyCome)
{
    start("+set developer 1");
    const struct {
        int lead;
        bool beforeTheMix;
        int heardFrom; // after the first 1024 frames
        const char* message;
    } cases[] = {
        {0, false, 4410, "S_RawSamples: resetting minimum: 1102 < 2126\n"},
        {6000, true, PRE_STEP, ""},
    };
    for (const auto& [lead, beforeTheMix, heardFrom, message] : cases) {
        restart();
        S_RestartRawSamples();
        speaker.play(1024);
        samples_t handedOver, heard;
        std::string printed;
        for (int step = 1; step <= 400; step++) {
            const int frames = step > 300 ? 0 : (step == 1 ? lead : 0) + step * 22050 / 60 - (step - 1) * 22050 / 60;
            samples_t both;
            for (int i = 0; i < frames; i++) {
                handedOver.push_back(static_cast<int16_t>(handedOver.size() % 30000 + 1));
                both.insert(both.end(), 2, handedOver.back());
            }
            const auto handOver = [&] {
                if (frames)
                    S_RawSamples({reinterpret_cast<const uint8_t*>(both.data()), both.size() * 2}, 22050, 2, 2, 1);
            };
            printed += printedBy([&] {
                if (beforeTheMix)
                    handOver();
                S_RunFrame();
                if (!beforeTheMix)
                    handOver();
            });
            scripted.now += step * 1000 / 60 - (step - 1) * 1000 / 60;
            const samples_t played =
                speaker.play(static_cast<int>(1024 + step * 22050 / 60 / 512 * 512 - speaker.framesPlayed));
            for (size_t i = 0; i < played.size(); i += 2)
                heard.push_back(played[i]);
        }
        const auto sound = std::ranges::find_if(heard, [](int16_t value) { return value != 0; });
        EXPECT_EQ(sound - heard.begin(), heardFrom) << lead;
        ASSERT_GE(heard.end() - sound, std::ssize(handedOver)) << lead;
        EXPECT_EQ(samples_t(sound, sound + std::ssize(handedOver)), handedOver) << lead;
        EXPECT_THAT(samples_t(sound + std::ssize(handedOver), heard.end()), testing::Each(0)) << lead;
        EXPECT_EQ(printed, message) << lead;
    }
}

// A film's sound that leads its pictures by most of the ring, or by more, is queued as the film starts, in a frame in
// which the device has not moved since the last mix. The ring takes as much as it has room for ahead of the play
// position, which the stream's start lies 1102 frames (s_mixPreStep) beyond, and says so. The device then goes on
// before the next mix, in steps of 512 frames. Where that mix paints, what was taken is heard from its first frame to
// its last, once.
TEST_F(Mixer, ARawStreamThatWaitsForAMixKeepsItsFramesInOrder)
{
    start();
    constexpr int ROOM = 16384 - PRE_STEP;
    const struct {
        int lead, step;
        int heardFrom; // after the step
    } cases[] = {{15000, 0, 512 + PRE_STEP}, {16000, 1536, PRE_STEP}, {16000, 4096, PRE_STEP},
                 {16384, 4096, PRE_STEP},    {17000, 4096, PRE_STEP}, {17000, 0, 512 + PRE_STEP}};
    for (const auto& [lead, step, heardFrom] : cases) {
        restart();
        mixAndPlay(1024);
        S_RunFrame();
        S_RestartRawSamples();
        samples_t handedOver, both;
        for (int i = 0; i < lead; i++) {
            handedOver.push_back(static_cast<int16_t>(i % 30000 + 1));
            both.insert(both.end(), 2, handedOver.back());
        }
        const int taken = std::min(lead, ROOM);
        EXPECT_EQ(S_RawSamples({reinterpret_cast<const uint8_t*>(both.data()), both.size() * 2}, 22050, 2, 2, 1),
                  static_cast<size_t>(taken));
        S_RunFrame();

        samples_t heard = leftOf(speaker.play(step));
        std::ranges::copy(listenInDeviceSteps(heardFrom + lead + 1000), std::back_inserter(heard));
        samples_t expected(static_cast<size_t>(step + heardFrom));
        expected.insert(expected.end(), handedOver.begin(), handedOver.begin() + taken);
        expected.resize(heard.size());
        EXPECT_EQ(std::ranges::mismatch(heard, expected).in1 - heard.begin(), std::ssize(heard))
            << "lead " << lead << ", step " << step;
    }
}

TEST_F(Mixer, ServesAMonoEightBitDevice)
{
    speaker.format = {.channels = 1, .samples = 8192, .submission_chunk = 512, .samplebits = 8, .speed = 11025};
    start("+set s_volume 1");
    S_AddLoopingSound(1, {0, -50, 0}, {}, addSound("flat.wav", samples_t(10, 20000)));
    S_PlaceListener(0, {}, Axis_Identity());
    const samples_t played = mixAndPlay(4000);
    EXPECT_THAT((std::array{played[511], played[512], played[2559], played[2560]}),
                testing::ElementsAre(128, 166, 166, 128));
}

TEST_F(Mixer, SurvivesADeviceThatFails)
{
    start();
    S_StartLocalSound(addSound("flat.wav", samples_t(20000, 20000)), 0);
    speaker.lockResult = LOCK_FAILS;
    EXPECT_EQ(listen(3000).back(), 0);
    speaker.lockResult = LOCK_SUCCEEDS;
    EXPECT_EQ(listen(3000).back(), heardAs({20000})[0]);
    speaker.lockResult = LOCK_FAILS_FOR_GOOD;
    listen(1000);
    EXPECT_EQ(S_GetSoundHandle("flat.wav"), 0);

    speaker.present = false;
    for (int attempt = 0; attempt < 2; attempt++) {
        EXPECT_THAT(printedBy(S_InitSoundSystem), testing::Not(HasSubstr("already defined")));
        EXPECT_EQ(printedBy(S_OpenRegistration), "");
        EXPECT_THAT(run("s_info"), HasSubstr("sound system not started\n"));
        S_ShutdownSoundSystem();
    }
}

// What a film asks of its sound. The stream is moved to where the first mix paints, 1024 frames on, which puts nothing
// back. Once the mixer has passed its end, what comes next goes on from its reach of 0.2 seconds (4410 frames), 5404
// frames after that end. A stream that has been dropped, or restarted, has been put back by nothing.
TEST_F(Mixer, ARestartedRawStreamTellsHowFarItWasPutBackAndHowLongItLasts)
{
    start();
    const auto queue = [](int frames) {
        const samples_t both(static_cast<size_t>(2 * frames), 1000);
        S_RawSamples({reinterpret_cast<const uint8_t*>(both.data()), both.size() * 2}, 22050, 2, 2, 1);
    };
    const auto times = [] { return std::pair(S_RawSamplesPutBackMsec(), S_RawSamplesLeftMsec()); };

    restart();
    S_RestartRawSamples();
    speaker.play(1024);
    queue(2000);
    S_RunFrame();
    EXPECT_EQ(times(), std::pair(0, (1024 + PRE_STEP + 2000 - 1024) * 1000 / 22050));

    speaker.play(4096);
    S_RunFrame();
    EXPECT_EQ(times(), std::pair(0, 0));
    queue(1000);
    EXPECT_EQ(times(), std::pair(5404 * 1000 / 22050, (4410 + 1000) * 1000 / 22050));

    for (const auto stop : {S_HaltAllSounds, S_RestartRawSamples}) {
        stop();
        queue(1000);
        EXPECT_EQ(times().first, 0);
    }
}

// A source that offers all that it has left at every step, as a film does with a chunk of its sound, is told how much
// was taken and offers the rest again. The ring never takes more than it has room for ahead of the play position, so
// every frame is heard once and in order, whatever the steps between mixes, as long as each mix reaches the next one
// (s_mixahead less s_mixPreStep, 3308 frames). At half the rate each frame is heard twice, at twice the rate every
// other one. While the sound system is muted, all that is offered is taken and dropped.
TEST_F(Mixer, ARawSourceThatOffersMoreThanFitsIsHeardInOrder)
{
    start();
    const struct {
        int rate, deviceStep;
    } cases[] = {{22050, 512}, {22050, 1536}, {22050, 3300}, {11025, 512}, {11025, 3300}, {44100, 1536}};
    for (const auto& [rate, deviceStep] : cases) {
        restart();
        S_RestartRawSamples();
        samples_t offered, both;
        for (int i = 0; i < 60000; i++) {
            offered.push_back(static_cast<int16_t>(i % 30000 + 1));
            both.insert(both.end(), 2, offered.back());
        }
        size_t given = 0;
        samples_t heard;
        for (int step = 0; given < offered.size() && step < 1000; step++) {
            const size_t taken =
                S_RawSamples({reinterpret_cast<const uint8_t*>(both.data()) + 4 * given, 4 * (offered.size() - given)},
                             rate, 2, 2, 1);
            EXPECT_LE(taken * 22050 / static_cast<size_t>(rate), 16384u) << rate << ", step " << step;
            given += taken;
            std::ranges::copy(leftOf(mixAndPlay(deviceStep)), std::back_inserter(heard));
        }
        std::ranges::copy(listenInDeviceSteps(20000), std::back_inserter(heard));
        std::erase(heard, 0);
        samples_t expected;
        for (const int16_t value : offered) {
            if (rate == 44100 && value % 2 == 0)
                continue;
            expected.insert(expected.end(), rate == 11025 ? 2 : 1, value);
        }
        EXPECT_EQ(heard, expected) << rate << ", step " << deviceStep;
    }

    S_MuteSound();
    const samples_t both(2000, 1);
    EXPECT_EQ(S_RawSamples({reinterpret_cast<const uint8_t*>(both.data()), both.size() * 2}, 22050, 2, 2, 1), 1000u);
}

// Raw samples queued after a mix, and painted at once, are heard from where they were put, 1102 frames (s_mixPreStep)
// after the play position, to their end, however long it is to the next mix: the mix that paints at once reaches as
// far as the one before it.
TEST_F(Mixer, RawSamplesPaintedAtOnceAreHeardWholeBeforeTheNextMix)
{
    start();
    for (const int msecToTheNextMix : {16, 33, 66, 100, 150}) {
        restart();
        mixAndPlay(2205);
        S_RunFrame();
        S_RestartRawSamples();
        samples_t handedOver, both;
        for (int i = 0; i < 8000; i++) {
            handedOver.push_back(static_cast<int16_t>(i + 1));
            both.insert(both.end(), 2, handedOver.back());
        }
        S_RawSamples({reinterpret_cast<const uint8_t*>(both.data()), both.size() * 2}, 22050, 2, 2, 1);
        S_PaintRawSamplesNow();

        samples_t heard = leftOf(speaker.play(msecToTheNextMix * 22050 / 1000));
        scripted.now += msecToTheNextMix;
        std::ranges::copy(listenInDeviceSteps(12000), std::back_inserter(heard));
        samples_t expected(PRE_STEP);
        expected.insert(expected.end(), handedOver.begin(), handedOver.end());
        expected.resize(heard.size());
        EXPECT_EQ(std::ranges::mismatch(heard, expected).in1 - heard.begin(), std::ssize(heard)) << msecToTheNextMix;
    }
}

// Raw samples dropped from the end of what is queued are not heard, but none before where the next mix starts to paint,
// which the device may be about to play: here after it has played 2000 frames, 2000 of the source's are kept whatever
// is dropped. The count is of the source's frames: at half the rate each stands for two of the device's.
TEST_F(Mixer, RawSamplesDroppedFromTheEndAreNotHeardUpToThePaintStart)
{
    start();
    const struct {
        int rate, queued, dropped, playedFirst, kept;
    } cases[] = {
        {22050, 4000, 1000, 0, 3000},    {11025, 2000, 500, 0, 1500},      {22050, 4000, 10000, 0, 0},
        {22050, 4000, 1000, 2000, 3000}, {22050, 4000, 10000, 2000, 2000}, {11025, 2000, 10000, 2000, 1000},
    };
    for (const auto& [rate, queued, dropped, playedFirst, kept] : cases) {
        restart();
        S_RestartRawSamples();
        samples_t both;
        for (int i = 1; i <= queued; i++)
            both.insert(both.end(), 2, static_cast<int16_t>(i));
        S_RawSamples({reinterpret_cast<const uint8_t*>(both.data()), both.size() * 2}, rate, 2, 2, 1);
        samples_t heard;
        if (playedFirst)
            heard = leftOf(mixAndPlay(playedFirst));
        S_DropLastRawSamples(dropped, rate);
        std::ranges::copy(listenInDeviceSteps(12000), std::back_inserter(heard));

        std::erase(heard, 0);
        samples_t expected;
        for (int i = 1; i <= kept; i++)
            expected.insert(expected.end(), rate == 11025 ? 2 : 1, static_cast<int16_t>(i));
        EXPECT_EQ(heard, expected) << rate << ", " << dropped << " dropped after " << playedFirst;
    }
}

// A mix that paints at once reaches as far as the last one did, but not across a restart of the timeline, where the
// last one's end lies a whole timeline ahead: it paints no further than the device's buffer, 16384 frames.
TEST_F(Mixer, PaintingAtOnceWhenTheTimelineRestartsPaintsOnlyAhead)
{
    start();
    run("s_mixahead 0");
    skipTo((1 << 30) - 20000);
    run("s_mixahead 0.2");
    while (snd.paintedTime <= 0x40000000)
        mixAndPlay(512);
    speaker.play(static_cast<int>(16384 - speaker.framesPlayed % 16384));
    S_PaintRawSamplesNow();
    EXPECT_LT(snd.soundTime, 16384);
    EXPECT_LE(snd.paintedTime - snd.soundTime, 16384);
}
