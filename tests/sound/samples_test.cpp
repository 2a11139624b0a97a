/*
 * Loads wave files by name, or packs samples directly, and checks what is heard when they are
 * painted. A handle is an index into the registered sounds, and 0 is the default that a failed
 * load gives. Painting is the way back from stored chunks to samples for each codec, so packing
 * and decoding are checked together. The test of memory use looks at the chunks themselves, to see
 * which sounds are still loaded.
 */
#include "sound/codecs.h"
#include "sound/load.h"
#include "sound/paint.h"
#include "tests/sound/fixture.h"

struct SoundSamples : soundFixture_t {
    static sfx_t& soundOf(soundHandle_t handle) { return S_RegisteredSounds()[static_cast<size_t>(handle)]; }

    // Painted at a gain of exactly 1, in runs that straddle the chunks.
    static samples_t painted(const sfx_t& sound)
    {
        samples_t samples;
        // The last run is cut to what is left. With 1024 samples to an uncompressed chunk, the run
        // from 1500 to 2999 crosses the boundary at 2048. The volumes 2 and 128 multiply to 256,
        // which is 1 on the mixer's scale.
        for (int32_t offset = 0; offset < sound.lengthSamples; offset += 1500) {
            std::vector<stereoPair_t> run(static_cast<size_t>(std::min(1500, sound.lengthSamples - offset)));
            S_PaintVoice({&sound, {2, 0}}, 128, offset, run);
            for (const stereoPair_t& pair : run)
                samples.push_back(static_cast<int16_t>(pair.left));
        }
        return samples;
    }
};

TEST_F(SoundSamples, LoadFromAnyPlainMonoFile)
{
    start();
    // Multiples of 256, so that the 8-bit file keeps them exactly.
    const samples_t source = {-32768, 256, 32512, 512};
    bytes_t cutShort = writeWav(source);
    // Offset 40 is the data chunk's length. The file now claims far more than it holds and ends
    // inside its last sample, so three whole ones remain.
    patchRecord(cutShort, 40, INT32_MAX);
    cutShort.pop_back();

    // Each output takes the source sample at or before its position: at 8000, output 3 falls on
    // 1.09 and takes the second sample.
    const std::pair<bytes_t, samples_t> cases[] = {
        {writeWav(source, {.bits = 8}), source},
        {writeWav(source, {.rate = 44100}), {-32768, 32512}},
        {writeWav({1, 2}, {.rate = 11025}), {1, 1, 2, 2}},
        {writeWav({1, 2, 3}, {.rate = 8000}), {1, 1, 1, 2, 2, 2, 3, 3}},
        {wavOfChunks({riffChunk("odd ", {1}), wavDataChunk(source, {}), wavFormatChunk({})}), source},
        {cutShort, {-32768, 256, 32512}},
        {writeWav(rampSamples(2049, 0, 9)), rampSamples(2049, 0, 9)},
    };
    for (int number = 0; const auto& [file, samples] : cases) {
        const std::string name = std::to_string(number++) + ".wav";
        putFile(name, file);
        EXPECT_EQ(painted(soundOf(S_GetSoundHandle(name.c_str()))), samples) << name;
    }
}

// Past 2^23 samples a position in 8.8 fixed point no longer fits 32 bits.
TEST_F(SoundSamples, ALongSoundKeepsItsPlaceToTheEnd)
{
    start();
    constexpr int LENGTH = (1 << 23) + 3000;
    const samples_t ramp = rampSamples(LENGTH, 0, 256);
    const sfx_t& sound = soundOf(addSound("long.wav", ramp, {.bits = 8}));
    ASSERT_EQ(sound.lengthSamples, LENGTH);

    // The tail starts 2000 samples before 2^23 and ends 3000 past it.
    std::vector<stereoPair_t> tail(5000);
    S_PaintVoice({&sound, {2, 0}}, 128, LENGTH - 5000, tail);
    for (size_t i = 0; i < tail.size(); i++)
        ASSERT_EQ(tail[i].left, ramp[LENGTH - 5000 + i]) << i;
}

TEST_F(SoundSamples, ABrokenFileGivesTheDefaultUntilItIsMended)
{
    start();
    const samples_t source(10, 5);
    bytes_t endlessChunk = wavOfChunks({wavFormatChunk({}), riffChunk("junk", {}), wavDataChunk(source, {})});
    // Here offset 40 is the length of the junk chunk, which swallows the data chunk behind it.
    patchRecord(endlessChunk, 40, INT32_MAX);

    // Without a RIFF or fmt chunk there is no channel count, and that is reported as stereo too.
    // At a rate of INT32_MAX the ten samples shrink to none.
    const std::pair<bytes_t, std::string> cases[] = {
        {{}, ""},
        {toBytes("RIFF"), "Missing RIFF/WAVE chunks\nx.wav is a stereo wav file\n"},
        {wavOfChunks({riffChunk("fmt ", {1, 0, 1, 0})}), "Missing fmt chunk\nx.wav is a stereo wav file\n"},
        {writeWav(source, {.channels = 2}), "x.wav is a stereo wav file\n"},
        {writeWav(source, {.format = 2}), "Microsoft PCM format only\n"},
        {writeWav(source, {.bits = 24}), "Microsoft PCM format only\n"},
        {writeWav(source, {.bits = 0}), "Microsoft PCM format only\n"},
        {writeWav(source, {.rate = 0}), "Microsoft PCM format only\n"},
        {wavOfChunks({wavFormatChunk({}), toBytes("data")}), "Missing data chunk\n"},
        {endlessChunk, "Missing data chunk\n"},
        {writeWav({}), ""},
        {writeWav(source, {.rate = INT32_MAX}), ""},
    };
    for (const auto& [file, message] : cases) {
        putFile("x.wav", file);
        EXPECT_EQ(printedBy([] { EXPECT_EQ(S_GetSoundHandle("x.wav"), 0); }),
                  message + "^3WARNING: could not find x.wav - using default\n");
    }
    // The failures have used up no handle, so the mended file gets the first one after the
    // default.
    EXPECT_EQ(addSound("x.wav", source), 1);
    EXPECT_EQ(printedBy([] { S_GetSoundHandle(std::string(64, 'x').c_str()); }), "Sound name exceeds MAX_VKPATH\n");
}

TEST_F(SoundSamples, TheLeastRecentlyUsedMakeRoom)
{
    start("+set com_soundMegs 0"); // 1536 chunks
    const auto addChunks = [&](const char* name, size_t chunks) {
        scripted.now += 100;
        // For 600 chunks, 9600 samples at 345 Hz become 613565, or 599.2 chunks, which takes 600.
        // At 344 Hz it would be 601.
        return addSound(name, samples_t(chunks * 1024 / 64, 256), {.rate = 22050 / 64 + 1, .bits = 8});
    };
    const auto residents = [] {
        std::string letters;
        for (const sfx_t& sound : S_RegisteredSounds())
            letters += sound.chunks.empty() ? '-' : sound.name[0];
        return letters;
    };
    const soundHandle_t a = addChunks("a.wav", 600), b = addChunks("b.wav", 600);
    scripted.now += 100;
    S_StartLocalSound(a, 0);
    addChunks("c.wav", 600);
    EXPECT_EQ(residents(), "sa-c");
    EXPECT_THAT(run("s_list"), HasSubstr("[16bit] : b.wav[paged out]\n"));

    // This needs 1598 chunks of the 1536 there are, so it fails and c stays. Starting b loads it
    // again, in place of a.
    EXPECT_EQ(addChunks("d.wav", 1600), 0);
    S_StartLocalSound(b, 0);
    EXPECT_EQ(residents(), "s-bc-");
    listen(2000); // the channel of the freed sound is skipped

    for (int round = 0; round < 3; round++) {
        restart();
        EXPECT_EQ(S_GetSoundHandle("B.WAV"), b);
    }
    scripted.now += 100;
    // Exactly 1536 chunks, so no other sound can keep one.
    addSound("e.wav", samples_t(1536 * 1024, 256), {.bits = 8});
    EXPECT_EQ(residents(), "-----e");
    EXPECT_THAT(run("s_list"), HasSubstr("\n0 bytes free sound buffer memory"));
}

TEST_F(SoundSamples, CompressedFormsFollowTheSignal)
{
    start();
    const samples_t sine = sineSamples(9003, 150, 8000);
    // The codecs lose detail, so each has a limit on its root mean square error.
    const std::pair<void (*)(sfx_t&, std::span<const int16_t>), double> cases[] = {
        {S_AdpcmPackSound, 40}, {S_MuLawPackSound, 150}, {S_WaveletPackSound, 250}};
    for (const auto& [pack, allowedError] : cases) {
        sfx_t sound{};
        pack(sound, sine);
        const samples_t decoded = painted(sound);
        ASSERT_EQ(decoded.size(), sine.size());
        double squares = 0;
        for (size_t i = 0; i < sine.size(); i++)
            squares += std::pow(decoded[i] - sine[i], 2);
        EXPECT_LT(std::sqrt(squares / static_cast<double>(sine.size())), allowedError) << sound.codec;
    }
}

TEST_F(SoundSamples, CodesAreAsWorkedOutByHand)
{
    start();
    // Steps 7, 16 and 34: the codes are 7, 7 and -2.
    putFile("x.wav", writeWav({0, 100, 100, 20}));
    sfx_t sound = {.wantsAdpcm = true, .name = "x.wav"};
    ASSERT_TRUE(S_LoadWav(sound));
    // The earlier code is in the high half of a byte, and -2 is A: the sign bit 8 plus 2.
    EXPECT_EQ(std::pair(sound.chunks[0]->codes[0] + 0, sound.chunks[0]->codes[1] + 0), std::pair(0x07, 0x7A));
    // The differences are 7 + 3 + 1 = 11, then 16 + 8 + 4 + 2 = 30, then -(17 + 4) = -21.
    EXPECT_EQ(painted(sound), (samples_t{0, 11, 41, 20}));

    EXPECT_EQ(S_MuLawEncode(1000), 0x4E); // 1132 has exponent 3 and mantissa 1
    EXPECT_EQ(S_MuLawDecode(0x4E), 17 * 64 - 132);
    // The loudest code has exponent 7 and mantissa 15, so INT16_MIN comes back as -31612.
    EXPECT_EQ(S_MuLawDecode(S_MuLawEncode(INT16_MIN)), -(31 * 1024 - 132));
}
