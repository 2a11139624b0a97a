#include "client/cinematic/cinematic.h"
#include "core/host.h"
#include "filesystem/filesystem.h"
#include "sound/sound.h"
#include "tests/client/desk.h"
#include "tests/support/scripted/gl_recorder.h"
#include "tests/support/scripted/speaker.h"
#include "tools/video/roq_writer.h"

#include <random>

namespace {

struct picture_t {
    std::array<int, 4> rect;
    int columns, rows;
    bytes_t pixels;
    bool dirty;

    // Of a grey pixel, this is its luma.
    int green(int x = 0, int y = 0) const { return pixels.empty() ? -1 : pixels[(y * columns + x) * 4 + 1]; }
};

picture_t lastPicture;

struct Cinematic : clientTest_t {
    void SetUp() override
    {
        start("", films());
        handlesAtStart = FS_OpenHandleCount();
        rendererApi.Draw_StretchRaw = [](int x, int y, int w, int h, int columns, int rows, const uint8_t* pixels, int,
                                         bool dirty) {
            lastPicture = {{x, y, w, h}, columns, rows, {pixels, pixels + columns * rows * 4}, dirty};
        };
        rendererApi.RE_UploadCinematicFrame = [](int w, int h, int columns, int rows, const uint8_t* pixels, int slot,
                                                 bool dirty) {
            rendererApi.Draw_StretchRaw(0, 0, w, h, columns, rows, pixels, slot, dirty);
        };
    }

    static roqWriter_t threeFrames() { return roqWriter_t().info(32, 16).flatFrame(50).flatFrame(60).flatFrame(70); }

    // The second stops halfway through its deflated data, in the ignored chunk after its first frame: a read there
    // fails.
    static packWriter_t films()
    {
        std::mt19937 random(1);
        bytes_t noise(30000);
        std::ranges::generate(noise, [&] { return static_cast<uint8_t>(random()); });
        packWriter_t pack;
        pack.add("video/three.roq", threeFrames().bytes);
        pack.add("video/damaged.roq", roqWriter_t().info(16, 16).flatFrame(50).chunk(ROQ_IGNORED, 0, noise).bytes);
        zipSizes_t& sizes = pack.entries.back().central.sizes;
        pack.entries.back().local.sizes.compressed = sizes.compressed /= 2;
        return pack;
    }

    int play(const roqWriter_t& video, int flags = 0, const std::string& name = "x.roq")
    {
        engine.putFile("video/" + name, video.bytes);
        return trFMV::play(name.c_str(), 10, 20, 30, 40, flags);
    }

    // The status and the picture after each wait.
    static std::vector<std::pair<int, int>> watch(int handle, std::initializer_list<int> waits)
    {
        std::vector<std::pair<int, int>> seen;
        for (const int msec : waits) {
            scripted.now += msec;
            const int status = CIN_Advance(handle);
            lastPicture = {};
            CIN_Draw(handle);
            seen.emplace_back(status, lastPicture.green());
        }
        return seen;
    }

    int handlesAtStart;
};

using seen_t = std::vector<std::pair<int, int>>;

} // namespace

TEST_F(Cinematic, FollowsTheClockToItsEnd)
{
    const struct {
        int flags;
        seen_t seen;
        int filesOpen;
    } cases[] = {
        {0, {{1, -1}, {1, -1}, {1, 50}, {1, 70}, {0, 70}, {0, 70}}, 0},
        {CIN_HOLD | CIN_LOOP, {{1, -1}, {1, -1}, {1, 50}, {1, 70}, {0, 70}, {0, 70}}, 1},
        {CIN_LOOP, {{1, -1}, {1, -1}, {1, 50}, {1, 70}, {1, 70}, {1, 70}}, 1},
    };
    for (const auto& [flags, seen, filesOpen] : cases) {
        const int handle = trFMV::play("three.roq", 0, 0, 1, 1, flags);
        EXPECT_EQ(watch(handle, {0, 33, 1, 66, 34, 0}), seen) << flags;
        EXPECT_EQ(FS_OpenHandleCount() - handlesAtStart, filesOpen) << flags;
        if (flags == CIN_LOOP) {
            EXPECT_EQ(watch(handle, {67, -40}), (seen_t{{1, 60}, {1, 60}})) << "again, and with a clock that goes back";
        }
        EXPECT_EQ(trFMV::stop(handle), CIN_ENDED);
    }

    const int texture = play(threeFrames(), CIN_SHADER);
    EXPECT_EQ(watch(texture, {0, 34, 5000, 34}).back(), std::pair(1, 60)) << "a texture skips nothing after a gap";
    const int other = trFMV::play("three.roq", 0, 0, 1, 1, 0);
    watch(other, {0, 100});
    EXPECT_EQ(watch(texture, {0, 0, 34}).back(), std::pair(1, 50)) << "another video has had the decoder";
}

TEST_F(Cinematic, DamagedVideosEndAndLeaveNothingOpen)
{
    const auto sized = [] { return roqWriter_t().info(16, 16); };
    roqWriter_t cutShort = sized().flatFrame(50);
    cutShort.bytes.pop_back();
    const roqWriter_t videos[] = {
        roqWriter_t(),
        sized(),
        cutShort,
        roqWriter_t().flatFrame(50),
        roqWriter_t().info(528, 16).flatFrame(50),
        sized().chunk(0x1003).flatFrame(50),
        sized().chunk(ROQ_SIGNATURE).flatFrame(50),
        sized().chunk(ROQ_FRAME, 0, {0, 0x40, 0xFF}).flatFrame(50),
        roqWriter_t().chunk(ROQ_IGNORED, 0, bytes_t(65537)).info(16, 16).flatFrame(50),
    };
    for (const roqWriter_t& video : videos) {
        for (const int flags : {0, int{CIN_LOOP}, int{CIN_HOLD}}) {
            EXPECT_EQ(watch(play(video, flags), {0, 50}).back(), std::pair(0, -1)) << &video - videos;
            EXPECT_EQ(FS_OpenHandleCount(), handlesAtStart);
        }
        engine.run("cinematic x.roq 2");
        EXPECT_EQ(cls.state, CONN_DISCONNECTED);
    }

    roqWriter_t misnamed = threeFrames();
    misnamed.bytes[0]++;
    EXPECT_EQ(play(misnamed, CIN_SYSTEM), -1);
    EXPECT_EQ(trFMV::play("missing.roq", 0, 0, 1, 1, 0), -1);
    EXPECT_EQ(watch(16, {0}), (seen_t{{2, -1}}));

    for (int slot = 0; slot < 16; slot++)
        EXPECT_EQ(play(threeFrames(), 0, std::to_string(slot)), slot);
    EXPECT_EQ(trFMV::play("video/3", 0, 0, 1, 1, 0), 3);
    EXPECT_EQ(dropText([&] { play(threeFrames()); }), "CIN_HandleForVideo: none free");
    CIN_CloseAll();
    EXPECT_EQ(FS_OpenHandleCount(), handlesAtStart);
}

TEST_F(Cinematic, AVideoWhoseFileCannotBeReadEndsThere)
{
    for (const int flags : {0, int{CIN_HOLD}}) {
        const int handle = trFMV::play("damaged.roq", 0, 0, 1, 1, flags);
        EXPECT_EQ(watch(handle, {0, 34, 34, 34}), (seen_t{{1, -1}, {1, 50}, {0, 50}, {0, 50}})) << flags;
        trFMV::stop(handle);
        EXPECT_EQ(FS_OpenHandleCount(), handlesAtStart);
    }
}

TEST_F(Cinematic, SoundInsideContainersReachesTheSpeaker)
{
    const bytes_t inner = roqWriter_t().chunk(ROQ_MONO, 100, {3, 0x82}).bytes;
    roqWriter_t video;
    video.chunk(ROQ_STEREO, 0, bytes_t(3000)); // silence, which before the video information starts the sound anew
    video.info(16, 16).chunk(ROQ_STEREO, 0x12F0, {2, 0x83});
    video.chunk(ROQ_CONTAINER, 0, {inner.begin() + 8, inner.end()});
    // The last of the packet comes with the frame, although the clock asks for no more.
    video.chunk(ROQ_PACKET, 3).flatFrame(50).chunk(ROQ_MONO, 7, {0});

    for (const int flags : {int{CIN_SILENT}, 0}) {
        S_HaltAllSounds();
        S_RunFrame();
        const int handle = play(video, flags);
        watch(handle, {0, 34});

        std::vector<int16_t> heard;
        for (int frame = 0; frame < 20; frame++) {
            client->frames(1, 10);
            std::ranges::copy(speaker.play(220), std::back_inserter(heard));
        }
        trFMV::stop(handle);
        std::erase(heard, 0);
        EXPECT_EQ(heard,
                  flags ? std::vector<int16_t>{} : (std::vector<int16_t>{4612, -4105, 109, 109, 105, 105, 7, 7}));
    }
}

namespace {

enum filmLayout_t {
    FFMPEG,        // after the first picture the sound of eight, then each picture's own behind it
    FFMPEG_PADDED, // the same with 260 KB of ignored chunks before the first sound: more than the player reads ahead
    SOUND_LEADS,   // the sound of twelve pictures before the video information, then each picture's own before it
    FFMPEG_LATE,   // as ffmpeg writes a video whose sound starts a second after its pictures: from the 31st on
    FFMPEG_LATE_LARGE, // the same with 20 KB of ignored chunks behind each picture, as large pictures take
};

// 60 grey pictures, each a shade lighter than the last, with 735 frames of sound each from the first that has sound,
// whose values climb by 1 from a level of each chunk's own.
struct film_t {
    static constexpr int PICTURE_FRAMES = 735;

    explicit film_t(filmLayout_t layout) : firstHeard(layout == FFMPEG_LATE || layout == FFMPEG_LATE_LARGE ? 30 : 0)
    {
        int chunks = 0;
        const auto addSound = [&](int pictures) {
            const int level = ++chunks << 8;
            for (int i = 1; i <= pictures * PICTURE_FRAMES; i++)
                sound.push_back(static_cast<int16_t>(level + i));
            video.chunk(ROQ_STEREO, level | chunks, bytes_t(static_cast<size_t>(2 * pictures * PICTURE_FRAMES), 1));
        };
        const bool leads = layout == SOUND_LEADS;
        if (leads)
            addSound(12);
        video.info(16, 16);
        for (int picture = 0; picture < 60; picture++) {
            lumas.push_back(16 + picture);
            video.flatFrame(static_cast<uint8_t>(lumas.back()));
            for (int pad = 0; picture == 0 && layout == FFMPEG_PADDED && pad < 4; pad++)
                video.chunk(ROQ_IGNORED, 0, bytes_t(65000));
            if (layout == FFMPEG_LATE_LARGE)
                video.chunk(ROQ_IGNORED, 0, bytes_t(20000));
            if (leads || picture == firstHeard || picture >= firstHeard + 8)
                addSound(leads || picture >= firstHeard + 8 ? 1 : 8);
        }
    }

    int firstHeard; // the first picture with sound
    roqWriter_t video;
    std::vector<int16_t> sound;
    std::vector<int> lumas;
};

// What a viewer saw and heard, in milliseconds from the command: when each picture was decoded, which the screen draws
// in the next frame, and what the device played on the left, one value a frame.
struct viewing_t {
    std::vector<std::pair<int, int>> pictures;
    std::vector<int16_t> heard;

    static double heardAt(size_t frame) { return static_cast<double>(frame) * 1000 / 22050; }

    // Where the clock puts a picture after the first: it is decoded in the first frame whose clock has passed its
    // number + 1 thirtieths of a second.
    static int decodedAt(int picture)
    {
        int frame = 1;
        while (frame * 1000 / 60 * 30 / 1000 < picture + 1)
            frame++;
        return frame * 1000 / 60;
    }
};

} // namespace

// The client runs 60 frames a second, for four seconds unless told otherwise. The device moves in steps of 512 frames,
// as SDL's does, and has gone on before each frame runs.
static viewing_t watchFilm(clientRig_t& client, const char* command, int frames = 240)
{
    S_HaltAllSounds();
    client.run(command);
    viewing_t seen;
    const int64_t played = speaker.framesPlayed;
    for (int frame = 1; frame <= frames; frame++) {
        const int msec = frame * 1000 / 60;
        const std::vector<int16_t> both =
            speaker.play(static_cast<int>(played + msec * 22050 / 1000 / 512 * 512 - speaker.framesPlayed));
        for (size_t i = 0; i < both.size(); i += 2)
            seen.heard.push_back(both[i]);
        client.frames(1, msec - (frame - 1) * 1000 / 60);
        if (cls.state == CONN_CINEMATIC && (seen.pictures.empty() || seen.pictures.back().first != lastPicture.green()))
            seen.pictures.emplace_back(lastPicture.green(), (frame - 1) * 1000 / 60);
    }
    return seen;
}

TEST_F(Cinematic, EachPictureComesWithItsOwnSoundAndAllTheSoundIsHeard)
{
    const struct {
        filmLayout_t layout;
        const char* command;
    } cases[] = {
        {FFMPEG, "cinematic film.roq"},
        {FFMPEG, "cinematic film.roq 1"},      // the last picture stays
        {FFMPEG_PADDED, "cinematic film.roq"}, // the pictures wait for the sound
        {SOUND_LEADS, "cinematic film.roq"},
        {FFMPEG_LATE, "cinematic film.roq"},
        {FFMPEG_LATE_LARGE, "cinematic film.roq"},
    };
    for (const auto& [layout, command] : cases) {
        const std::string name = command + std::string(" of layout ") + std::to_string(layout);
        const film_t film(layout);
        engine.putFile("video/film.roq", film.video.bytes);
        const viewing_t seen = watchFilm(*client, command);

        std::vector<int> lumas;
        for (const auto& [luma, msec] : seen.pictures)
            lumas.push_back(luma);
        EXPECT_EQ(lumas, film.lumas) << name;
        EXPECT_EQ(cls.state, std::strchr(command, '1') ? CONN_CINEMATIC : CONN_DISCONNECTED) << name;

        const auto start = std::ranges::find_if(seen.heard, [](int16_t value) { return value != 0; });
        ASSERT_GE(seen.heard.end() - start, std::ssize(film.sound)) << name;
        EXPECT_EQ(std::vector(start, start + std::ssize(film.sound)), film.sound) << name;
        EXPECT_THAT(std::vector(start + std::ssize(film.sound), seen.heard.end()), testing::Each(0)) << name;

        // The first picture is there at once, before the mixer can play anything. Those without sound keep to the
        // clock.
        for (size_t picture = 1; picture < seen.pictures.size(); picture++) {
            const auto [luma, msec] = seen.pictures[picture];
            const int heard = luma - 16 - film.firstHeard;
            if (heard < 0) {
                EXPECT_EQ(msec, viewing_t::decodedAt(luma - 16)) << name << ", picture " << luma - 16;
                continue;
            }
            const auto first = static_cast<size_t>(start - seen.heard.begin() + heard * film_t::PICTURE_FRAMES);
            EXPECT_NEAR(msec, viewing_t::heardAt(first), 33) << name << ", picture " << luma - 16;
        }
    }
}

// Each time round the sound is heard whole, and each picture comes with its own sound as the first time.
TEST_F(Cinematic, ALoopingFilmKeepsItsPicturesWithTheirSound)
{
    for (const filmLayout_t layout : {FFMPEG, FFMPEG_LATE}) {
        const film_t film(layout);
        engine.putFile("video/film.roq", film.video.bytes);
        const viewing_t seen = watchFilm(*client, "cinematic film.roq 2", 60 * 12);

        std::vector<size_t> passes;
        const auto length = std::ssize(film.sound);
        for (auto at = seen.heard.begin(); seen.heard.end() - at >= length; at += length) {
            at = std::find_if(at, seen.heard.end(), [](int16_t value) { return value != 0; });
            if (seen.heard.end() - at < length)
                break;
            EXPECT_EQ(std::vector(at, at + length), film.sound) << layout << ", pass " << passes.size();
            passes.push_back(static_cast<size_t>(at - seen.heard.begin()));
        }
        ASSERT_GE(passes.size(), 5u) << layout;

        size_t pass = 0;
        for (size_t picture = 1; picture < seen.pictures.size(); picture++) {
            const auto [luma, msec] = seen.pictures[picture];
            pass += luma == film.lumas.front();
            const int heard = luma - 16 - film.firstHeard;
            if (pass == passes.size())
                break;
            if (heard < 0)
                continue;
            const size_t first = passes[pass] + static_cast<size_t>(heard * film_t::PICTURE_FRAMES);
            EXPECT_NEAR(msec, viewing_t::heardAt(first), 33)
                << layout << ", pass " << pass << ", picture " << luma - 16;
        }
        EXPECT_EQ(pass, passes.size()) << layout;
        tap({KEY_SPACE});
    }
}

// The first picture is decoded in the command's own frame, and so is the sound painted, from 1102 frames (s_mixPreStep)
// after the device's place.
TEST_F(Cinematic, AFilmWhoseSoundLeadsPlaysAsItsClockSays)
{
    const film_t film(SOUND_LEADS);
    engine.putFile("video/film.roq", film.video.bytes);
    const viewing_t seen = watchFilm(*client, "cinematic film.roq 1");

    std::vector<std::pair<int, int>> pictures = {{16, 0}};
    for (int picture = 1; picture < 60; picture++)
        pictures.emplace_back(16 + picture, viewing_t::decodedAt(picture));
    EXPECT_EQ(seen.pictures, pictures);

    std::vector<int16_t> heard(1102);
    heard.insert(heard.end(), film.sound.begin(), film.sound.end());
    heard.resize(seen.heard.size());
    EXPECT_EQ(seen.heard, heard);
}

TEST_F(Cinematic, TheCommandTakesTheScreenUntilTheEndOrAKey)
{
    engine.run("set nextmap \"set after 1\"; cinematic three.roq");
    EXPECT_EQ(cls.state, CONN_CINEMATIC);
    EXPECT_EQ(cls.catcherBits, 0);
    client->frames(1, 20);
    EXPECT_EQ(lastPicture.green(), 50);
    EXPECT_THAT(lastPicture.rect, ElementsAre(0, 0, 640, 480));
    client->frames(4);
    EXPECT_EQ(cls.state, CONN_DISCONNECTED);
    EXPECT_STREQ(Cvar_TextOf("after"), "1");
    EXPECT_STREQ(Cvar_TextOf("nextmap"), "");

    engine.putFile("video/End.RoQ", threeFrames().bytes);
    for (const char* command : {"cinematic end.roq", "cinematic three.roq 1", "timescale 0; cinematic three.roq 2"}) {
        engine.run(command);
        client->frames(10);
        EXPECT_EQ(cls.state, CONN_CINEMATIC) << command;
    }
    tap({KEY_SPACE});
    EXPECT_EQ(cls.state, CONN_DISCONNECTED);
    EXPECT_EQ(FS_OpenHandleCount(), handlesAtStart);
}

TEST_F(Cinematic, TexturesGoWholeUnlessTheCardIsTooSmall)
{
    const int small = play(threeFrames(), CIN_SHADER | CIN_LOOP, "small");
    watch(small, {0, 34});
    Cvar_SetForced("r_inGameVideo", "0");
    for (const bool dirty : {true, true, true, false}) {
        CIN_SetRect(small, 0, 0, 1, 1);
        CIN_UploadFrame(small);
        EXPECT_EQ(std::tuple(lastPicture.columns, lastPicture.rows, lastPicture.dirty), std::tuple(32, 16, dirty));
    }
    EXPECT_EQ(watch(small, {34}), (seen_t{{1, 50}})) << "it stands still";

    cls.glInfo.textureSizeLimit = 256;
    for (const auto& [height, corner] : {std::pair{512, 50}, {256, 30}, {64, 20}}) {
        roqBlocks_t blocks;
        for (int i = 0; i < 512 * height / 64; i++)
            blocks.add(ROQ_SPLIT).add(ROQ_QUAD, {0}).add(ROQ_KEEP).add(ROQ_KEEP).add(ROQ_KEEP);
        roqWriter_t video;
        video.info(512, height).codebook({{{20, 40, 60, 80}, 128, 128}}, {{}}).chunk(ROQ_FRAME, 0, blocks.bytes);
        watch(play(video, 0, std::to_string(height)), {0, 34});
        EXPECT_EQ(std::pair(lastPicture.columns, lastPicture.rows), std::pair(256, 256));
        EXPECT_EQ(lastPicture.green(252, 0), corner) << height;
        EXPECT_EQ(lastPicture.green(254, 0), 0) << height;
    }
}

namespace {

// A shader that shows a video, through the real renderer on the recording GL layer, with or without its thread.
struct VideoTexture : clientTest_t, testing::WithParamInterface<const char*> {
    void SetUp() override
    {
        recordGL();
        roqWriter_t film;
        film.info(32, 16).chunk(ROQ_MONO, 0x1000, bytes_t(2000, 1)).flatFrame(50).flatFrame(60);
        start(GetParam(), packWriter_t()
                              .add("video/film.roq", film.bytes)
                              .add("scripts/film.shader", "film\n{\n{\nvideoMap film.roq\n}\n}\n"));
        shader = rendererApi.RE_RegisterShaderMipmapped("film");
    }

    // The green of the texture that the picture was drawn with.
    int drawnGreen(int msec)
    {
        scripted.now += msec;
        rendererApi.RE_BeginFrame(STEREO_CENTER);
        rendererApi.RE_DrawStretchedPic(0, 0, 64, 64, 0, 0, 1, 1, shader);
        recordedGL.forget();
        rendererApi.RE_FinishFrame(nullptr, nullptr);
        const auto drawn = std::ranges::find(recordedGL.draws, GLenum{GL_TRIANGLES}, &recordedDraw_t::mode);
        if (drawn == recordedGL.draws.end())
            return -1;
        const auto texture = recordedGL.textures.find(drawn->texture());
        return texture != recordedGL.textures.end() && texture->second.width == 32 ? texture->second.texels.at(0)[1]
                                                                                   : 0;
    }

    std::vector<int16_t> heard(int frames)
    {
        std::vector<int16_t> samples;
        for (int frame = 0; frame < frames; frame++) {
            client->frames(1, 10);
            std::ranges::copy(speaker.play(220), std::back_inserter(samples));
        }
        std::erase(samples, 0);
        return samples;
    }

    rhandle_t shader = 0;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Threads, VideoTexture, testing::Values("", "+set r_smp 1"));

TEST_P(VideoTexture, FollowsTheClockInSilenceAndLoops)
{
    ASSERT_NE(shader, 0);
    ASSERT_EQ(glDriverConfig.renderThreadActive, *GetParam() != 0);
    std::vector<int> greens;
    for (const int msec : {0, 34, 34, 34, 34, 34})
        greens.push_back(drawnGreen(msec));
    // Nothing before the first frame. At the end the last frame stays while the file starts again, and its first
    // chunk sets the clock going anew.
    EXPECT_THAT(greens, ElementsAre(0, 50, 60, 60, 60, 50));
    EXPECT_THAT(heard(20), IsEmpty());

    // The same file played by itself is heard.
    engine.run("cinematic film.roq 2");
    EXPECT_THAT(heard(20), Not(IsEmpty()));
    EXPECT_EQ(glCallsWithoutContext, 0);
}
