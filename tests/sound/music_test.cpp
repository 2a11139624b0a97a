#include "filesystem/filesystem.h"
#include "tests/sound/fixture.h"
#include "tools/pack/pack_writer.h"

struct Music : soundFixture_t {
    // The music's volume is then 0.5 from the start.
    void startAtHalfVolume() { start("+set s_musicvolume 0.75 +set s_mixPreStep 0"); }
};

TEST_F(Music, GoesFromIntroToLoopWithoutASeam)
{
    const wavStyle_t stereo = {.channels = 2};
    putFile("pak0.pk3", packWriter_t()
                            .add("intro.wav", writeWav(rampSamples(2 * 9001, -20000, 1), stereo))
                            .add("loop.wav", writeWav(rampSamples(2 * 5003, 0, 1), stereo))
                            .build());
    startAtHalfVolume();
    run("music intro loop");
    EXPECT_EQ(listen(9001), rampSamples(9001, -10000, 1));
    for (int round = 0; round < 8; round++)
        EXPECT_EQ(listen(5003), rampSamples(5003, 0, 1));
    EXPECT_THAT(run("s_info"), HasSubstr("Background file: loop\n"));

    run("s_stop");
    EXPECT_EQ(listen(1000), samples_t(1000));
    EXPECT_EQ(FS_OpenHandleCount(), 0);
}

TEST_F(Music, PlaysEveryFrameOnceAtOtherRates)
{
    startAtHalfVolume();
    for (const int rate : {11025, 44100, 176400}) {
        const samples_t source = rampSamples(rate * 2, 2, 2);
        putFile("x.wav", writeWav(source, {.rate = rate}));
        restart();
        EXPECT_EQ(run("music x"), "^3WARNING: music file x.wav is not 22k stereo\n");

        samples_t expected(45000);
        for (size_t i = 0; i < 44100; i++)
            expected[i] = source[static_cast<size_t>(uint64_t{i} * static_cast<uint64_t>(rate) / 22050)] / 2;
        EXPECT_EQ(listen(45000), expected) << rate;
    }
}

// The device has gone on before the track starts, and the ring holds nothing: the track is heard from its first frame
// where the next mix paints, which here is at once.
TEST_F(Music, StartsWhereTheNextMixPaints)
{
    startAtHalfVolume();
    putFile("x.wav", writeWav(rampSamples(2 * 3000, 2, 2), {.channels = 2}));
    listen(1000);
    run("music x");
    samples_t expected = rampSamples(3000, 1, 2);
    expected.resize(4000);
    EXPECT_EQ(listen(4000), expected);
}

// The track, a ramp laid out as sox writes it, fills the ring in a frame in which the device has not moved, so nothing
// is mixed; then the device goes on, as it does over a slow frame, and moves in steps of 512 frames as SDL's does.
// Where the first mix after that paints, the track is heard from its first frame to its last, once. A step of the whole
// device buffer is one that the play position cannot show.
TEST_F(Music, StartsWithItsFirstFrameHoweverFarTheDeviceGoesBeforeTheFirstMix)
{
    constexpr int FRAMES = 40000;
    const samples_t track = rampSamples(2 * FRAMES, 2, 1);
    const struct {
        const char* preStep;
        int step;
        int heardFrom; // after the step
    } cases[] = {
        {"0.05", 0, 512 + PRE_STEP},
        {"0.05", 512, PRE_STEP},
        {"0.05", 1536, PRE_STEP},
        {"0.05", 4096, PRE_STEP},
        {"0.05", 16384, 512 + PRE_STEP},
        {"0", 0, 512},
        {"0", 512, 0},
        {"0", 1536, 0},
        {"0", 4096, 0},
        {"0", 16384, 512},
    };
    start("+set s_musicvolume 0.75"); // at which the music's volume stays 0.5
    putFile("x.wav", writeWav(track, {.channels = 2}));
    for (const auto& [preStep, step, heardFrom] : cases) {
        run(std::string("s_mixPreStep ") + preStep);
        restart();
        mixAndPlay(1024);
        S_RunFrame();
        run("music x");
        S_RunFrame();

        samples_t heard = leftOf(speaker.play(step));
        std::ranges::copy(listenInDeviceSteps(heardFrom + FRAMES + 1000), std::back_inserter(heard));
        samples_t expected(static_cast<size_t>(step + heardFrom));
        for (size_t i = 0; i < FRAMES; i++)
            expected.push_back(static_cast<int16_t>(track[2 * i] / 2));
        expected.resize(heard.size());
        EXPECT_EQ(std::ranges::mismatch(heard, expected).in1 - heard.begin(), std::ssize(heard))
            << "s_mixPreStep " << preStep << ", step " << step;
    }
}

// An odd number of 8-bit samples, whose data chunk is followed by a pad byte, as sox writes it: the pad byte is no
// sample, and the loop goes on from the first one.
TEST_F(Music, AnOddLengthIsPlayedAsStored)
{
    startAtHalfVolume();
    samples_t source;
    for (int i = 0; i < 1001; i++)
        source.push_back(static_cast<int16_t>((i % 200 - 100) * 256));
    putFile("x.wav", writeWav(source, {.bits = 8}));
    run("music x x");

    samples_t expected;
    for (int round = 0; round < 3; round++) {
        for (const int16_t sample : source)
            expected.push_back(static_cast<int16_t>(sample / 2));
    }
    EXPECT_EQ(listen(3 * 1001), expected);
}

TEST_F(Music, ABrokenTrackEndsWithItsMessage)
{
    startAtHalfVolume();
    const samples_t source(40, 5);
    const wavStyle_t stereo = {.channels = 2};
    bytes_t cutShort = writeWav(source, stereo);
    cutShort.pop_back();

    const std::pair<bytes_t, const char*> cases[] = {
        {toBytes("RIFF"), "No fmt chunk in x.wav\n"},
        {writeWav(source, {.channels = 0}), "Not a microsoft PCM format wav: x.wav\n"},
        {writeWav(source, {.channels = 2, .bits = 24}), "Not a microsoft PCM format wav: x.wav\n"},
        {writeWav(source, {.rate = -1, .channels = 2}), "Not a microsoft PCM format wav: x.wav\n"},
        {wavOfChunks({wavFormatChunk(stereo), riffChunk("LIST", {}), wavDataChunk(source, {})}),
         "No data chunk in x.wav\n"},
        {writeWav({7}, stereo), "No data chunk in x.wav\n"},
        {cutShort, "StreamedRead failure on music track\n"},
    };
    for (const auto& [file, message] : cases) {
        putFile("x.wav", file);
        const std::string opening = run("music x x");
        EXPECT_EQ(opening + printedBy([] { EXPECT_EQ(listen(500), samples_t(500)); }), message);
        EXPECT_EQ(FS_OpenHandleCount(), 0);
    }
    EXPECT_EQ(run("music missing"), "^3WARNING: couldn't open music file missing.wav\n");
}
