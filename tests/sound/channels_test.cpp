/*
 * Checks how the sound code picks channels, sets their stereo volumes and ends loops. The tests
 * set the clock and the positions by hand, then read the channels directly. Placing the listener
 * brings the volumes and the loop channels up to date, so it has to come after a change and before
 * the reading. Sound 0 is used throughout, and entity 1 is the listener, which has limits of its
 * own.
 */
#include "sound/loops.h"
#include "tests/sound/fixture.h"

constexpr int LISTENER = 1;

struct SoundChannels : soundFixture_t {
    SoundChannels()
    {
        start();
        S_PlaceListener(LISTENER, {}, Axis_Identity());
    }

    static auto channelsOf(int entityNum)
    {
        return std::ranges::count_if(S_Channels(), [=](const sndChannel_t& channel) {
            return channel.voice.sound && channel.entityNum == entityNum;
        });
    }
};

TEST_F(SoundChannels, ASourceCirclesAndRecedes)
{
    S_PlaceListener(LISTENER, {100, 0, 0}, {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}); // facing along y
    S_StartSound(nullptr, 2, 0, 0);
    for (int step = 0; step <= 140; step++) {
        const double distance = 10 + step * 10, angle = step * 0.4;
        S_UpdateEntityPosition(2, {static_cast<float>(100 + distance * std::cos(angle)),
                                   static_cast<float>(distance * std::sin(angle)), 0});
        S_PlaceListener(LISTENER, {100, 0, 0}, {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}});

        // Full strength of 127 holds up to a distance of 80 and fades to nothing at 1330. At step
        // 70 the distance is 710, which leaves 127 * 620 / 1250, about 63; the last steps are
        // silent.
        const double strength = 127 * std::clamp((1330 - distance) / 1250, 0.0, 1.0);
        const stereoVolume_t volume = S_Channels().back().voice.volume;
        // Volumes drop their fraction, so the exact value lies between the volume and the volume
        // plus 1. The half centres that range.
        EXPECT_NEAR(volume.rightVolume + 0.5, strength * (1 + std::cos(angle)) / 2, 0.501) << step;
        EXPECT_NEAR(volume.leftVolume + 0.5, strength * (1 - std::cos(angle)) / 2, 0.501) << step;
    }
    EXPECT_TRUE(S_SpatializePoint({NAN, 0, 0}, 127).silent());
}

TEST_F(SoundChannels, RepeatsAndCopiesAreLimited)
{
    // A repeat after 49 ms is dropped and one after 50 ms plays. Further copies stop at five for
    // an entity and at nine for the listener.
    const struct {
        int entityNum, intervalMsec, starts, playing;
    } cases[] = {{2, 49, 2, 1}, {3, 50, 2, 2}, {4, 60, 7, 5}, {LISTENER, 60, 11, 9}};
    // The clock passes the largest integer after the second start, so the later entities play at
    // negative times. The sum below is taken in 64 bits because signed overflow is undefined.
    scripted.now = INT32_MAX - 70;
    for (const auto& [entityNum, intervalMsec, starts, playing] : cases) {
        for (int i = 0; i < starts; i++) {
            S_StartSound(nullptr, entityNum, 0, 0);
            scripted.now = static_cast<int32_t>(int64_t{scripted.now} + intervalMsec);
        }
        EXPECT_EQ(channelsOf(entityNum), playing) << entityNum;
    }
}

TEST_F(SoundChannels, AFullPoolGivesUpTheOldestThatIsNotProtected)
{
    const auto startLater = [](int entityNum, int entityChannel) {
        scripted.now += 50;
        return printedBy([=] { S_StartSound(nullptr, entityNum, entityChannel, 0); });
    };
    startLater(LISTENER, 0);
    startLater(10, 7);
    startLater(11, 0);
    startLater(12, 0);
    // With the four sounds above, these 92 fill all 96 channels.
    for (int entityNum = 100; entityNum < 192; entityNum++)
        startLater(entityNum, 7);

    // Sounds of the listener and on channel 7 are protected. Entity 12 replaces its own older
    // sound, although 11's is older still. Entity 13 has none and takes 11's. After that all are
    // protected, and the new sound is dropped.
    const struct {
        int entityNum;
        std::array<int, 3> channelsOf11To13;
        const char* printed;
    } cases[] = {{12, {1, 1, 0}, ""}, {13, {0, 1, 1}, ""}, {11, {0, 1, 1}, "dropping sound\n"}};
    for (const auto& [entityNum, channels, printed] : cases) {
        EXPECT_EQ(startLater(entityNum, 7), printed);
        EXPECT_THAT((std::array{channelsOf(11), channelsOf(12), channelsOf(13)}), testing::ElementsAreArray(channels));
    }
    EXPECT_EQ(channelsOf(LISTENER) + channelsOf(10), 2);

    listen(2000);
    EXPECT_EQ(startLater(11, 0), "");
}

TEST_F(SoundChannels, LoopsLastAsLongAsTheirKind)
{
    const auto leftVolume = [] {
        S_PlaceListener(LISTENER, {}, Axis_Identity());
        return S_LoopChannels().empty() ? 0 : S_LoopChannels()[0].volume.leftVolume;
    };
    S_AddLoopingSound(2, {0, 1, 0}, {}, 0);
    S_AddRealLoopingSound(3, {0, 1, 0}, {}, 0);
    S_AddRealLoopingSound(4, {1, 0, 0}, {}, 0);
    // The loops share one channel and add up: 127 and 90 from the left and half of 90 from ahead
    // make 262, which is capped at 255.
    EXPECT_EQ(leftVolume(), 255);
    S_ResetLoopingSounds(false);
    EXPECT_EQ(leftVolume(), 90 + 45);
    S_EndLoopingSound(3);
    EXPECT_EQ(leftVolume(), 45);
    S_ResetLoopingSounds(true);
    EXPECT_EQ(leftVolume(), 0);

    // These sources move, and they do not merge as the resting ones did. So 1022 loops compete for
    // the 96 loop channels.
    for (int entityNum = LISTENER + 1; entityNum < MAX_ENTITIES; entityNum++)
        S_AddLoopingSound(entityNum, {2, 0, 0}, {100, 0, 0}, 0);
    leftVolume();
    EXPECT_EQ(S_LoopChannels().size(), 96u);
}

TEST_F(SoundChannels, BadNumbersFromAModuleAreNamed)
{
    EXPECT_EQ(dropText([] { S_StartSound(nullptr, 1024, 0, 0); }), "S_StartSound: bad entitynum 1024");
    EXPECT_EQ(dropText([] { S_UpdateEntityPosition(-1, {}); }), "S_UpdateEntityPosition: bad entitynum -1");
    EXPECT_EQ(dropText([] { S_AddLoopingSound(-1, {}, {}, 0); }), "S_AddLoopingSound: bad entitynum -1");
    EXPECT_EQ(dropText([] { S_AddRealLoopingSound(1024, {}, {}, 0); }), "S_AddRealLoopingSound: bad entitynum 1024");
    EXPECT_EQ(dropText([] { S_EndLoopingSound(1024); }), "S_EndLoopingSound: bad entitynum 1024");
    EXPECT_EQ(printedBy([] { S_StartLocalSound(1, 0); }), "^3S_StartLocalSound: handle 1 out of range\n");
    EXPECT_EQ(printedBy([] { S_AddLoopingSound(0, {}, {}, -1); }), "^3S_AddLoopingSound: handle -1 out of range\n");
}
