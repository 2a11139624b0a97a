// A film's sound against its pictures over every layout, length, picture size, client frame and timescale, on a
// scripted timeline: the device plays steadily with the clock, and each client frame mixes, advances the film and shows
// its picture, as the client's own frame does.
#include "client/cinematic/cinematic.h"
#include "client/screen/draw.h"
#include "core/cvar.h"
#include "core/host.h"
#include "sound/sound.h"
#include "tests/client/desk.h"
#include "tests/client/fixture.h"
#include "tests/support/scripted/speaker.h"
#include "tools/sound/wav_writer.h"
#include "tools/video/roq_writer.h"

#include <sstream>

namespace {

constexpr int RATE = 22050;
constexpr int PICTURE_FRAMES = RATE / 30; // of sound
constexpr int LARGE_PICTURE_BYTES = 60000;

enum soundLayout_t {
    NO_SOUND,
    FFMPEG, // after the first picture the sound of eight, then each picture's own behind it, then what is left
    LEADS,  // the sound of twelve pictures before the video information, then each picture's own before it
    LATE,   // none up to a picture further than the sound is looked for ahead, then each picture's own behind it
};

constexpr int LATE_SOUND_PICTURE = 85;

enum ending_t { ENDS, HOLDS, LOOPS };

// What follows the film's last chunk: nothing, or a chunk that the player cannot play, which ends the pictures there.
enum tail_t { NO_TAIL, UNKNOWN_TYPE, TOO_LARGE, SIGNATURE, UNDECODABLE_PICTURE };

const char* commandFor(ending_t ending)
{
    constexpr const char* commands[] = {"cinematic film.roq", "cinematic film.roq 1", "cinematic film.roq 2"};
    return commands[ending];
}

struct filmShape_t {
    soundLayout_t layout;
    bool stereo;
    int pictures;
    int soundFrames;
    bool large;
    bool climbs = false; // mono sound that climbs by 1 from -30000 to the end, so that each value tells its place
    tail_t tail = NO_TAIL;
};

constexpr int CLIMB_START = -30000;

// The picture that the sound begins with: a late one's begins with the last when there are fewer.
int soundStartOf(const filmShape_t& shape)
{
    return shape.layout == LATE ? std::min(LATE_SOUND_PICTURE, shape.pictures - 1) : 0;
}

// Grey pictures, each a shade lighter than the last, and sound whose values climb by 1 from a level of each chunk's
// own, so that no sample of it is 0.
struct film_t {
    explicit film_t(const filmShape_t& shape)
    {
        int chunks = 0, queued = 0;
        const auto addSound = [&](int frames) {
            frames = std::min(frames, shape.soundFrames - queued);
            if (frames <= 0)
                return;
            const int level = shape.climbs ? CLIMB_START + queued : (chunks++ % 40 + 1) << 8;
            queued += frames;
            for (int i = 1; i <= frames; i++)
                sound.push_back(static_cast<int16_t>(level + i));
            const size_t bytes = static_cast<size_t>(frames) * (shape.stereo ? 2 : 1);
            video.chunk(shape.stereo ? ROQ_STEREO : ROQ_MONO, level, bytes_t(bytes, 1));
        };
        if (shape.layout == LEADS)
            addSound(12 * PICTURE_FRAMES);
        video.info(16, 16);
        for (int picture = 0; picture < shape.pictures; picture++) {
            if (shape.layout == LEADS)
                addSound(PICTURE_FRAMES);
            addPicture(16 + picture, shape.large);
            if (shape.layout == FFMPEG)
                addSound(picture == 0 ? 8 * PICTURE_FRAMES : PICTURE_FRAMES);
            if (shape.layout == LATE && picture >= LATE_SOUND_PICTURE)
                addSound(PICTURE_FRAMES);
        }
        while (shape.layout != NO_SOUND && queued < shape.soundFrames)
            addSound(PICTURE_FRAMES);
        addTail(shape.tail);
    }

    void addTail(tail_t tail)
    {
        switch (tail) {
        case NO_TAIL: break;
        case UNKNOWN_TYPE: video.chunk(0x1099); break;
        case TOO_LARGE: // the header of mono sound that claims 65,537 bytes
            appendBytes(video.bytes, bytes_t{0x20, 0x10, 0x01, 0x00, 0x01, 0, 0, 0});
            break;
        case SIGNATURE: video.chunk(ROQ_SIGNATURE, 30); break;
        case UNDECODABLE_PICTURE: video.chunk(ROQ_FRAME); break; // no block codes at all
        }
    }

    void addPicture(int luma, bool large)
    {
        roqBlocks_t blocks;
        for (int i = 0; i < 4; i++)
            blocks.add(ROQ_QUAD, {0});
        blocks.bytes.resize(large ? LARGE_PICTURE_BYTES : blocks.bytes.size());
        const auto y = static_cast<uint8_t>(luma);
        video.codebook({{{y, y, y, y}, 128, 128}}, {{}}).chunk(ROQ_FRAME, 0, blocks.bytes);
    }

    roqWriter_t video;
    std::vector<int16_t> sound;
};

int shownPicture = -1;

// After each client frame: the picture on show, how many of the film's samples the device has played, and the last
// value that it played.
struct moment_t {
    int msec;
    int picture;
    int64_t heard;
    int16_t playing;
};

struct viewing_t {
    std::vector<moment_t> moments;
    std::vector<int16_t> heard; // the film's samples as the device played them, without the silence between
    std::optional<int> endedAt;
};

struct watch_t {
    const char* command;
    int frameMsec;
    float timescale;
    int forMsec;
    int stallAt = 0, stallMsec = 0; // the client stands still that long before the frame at that time
    bool deviceStill = false;
    bool byModule = false;          // in place of the command, played in the first frame and advanced from the next
    int firstAdvanceAt = 0;         // or from the first frame at or after this time
    int pauseFrom = 0, pauseTo = 0; // and not meanwhile
    int stopAt = 0;                 // when the module stops it, or a key stops the command's
    int replaceAt = 0;              // when the module or the command plays other.roq as well or in its place
};

struct FilmTimeline : clientTest_t {
    void start(std::string_view settings = "")
    {
        clientTest_t::start(settings);
        rendererApi.Draw_StretchRaw = [](int, int, int, int, int, int, const uint8_t* pixels, int, bool) {
            shownPicture = pixels[1] - 16;
        };
    }

    // The command comes at the start of a client frame, as the console's text does, after the device went on. A module
    // advances and draws its film before the frame's mix, as the screen is drawn before the sound's frame.
    viewing_t watch(const watch_t& how)
    {
        Cvar_SetForced("timescale", std::to_string(how.timescale).c_str());
        scripted.now += how.frameMsec;
        if (!speaker.ring.empty())
            speaker.play(how.frameMsec * RATE / 1000);
        const int32_t start = scripted.now;
        const int64_t played = speaker.framesPlayed;
        viewing_t seen;
        int16_t playing = 0;
        int handle = -1, replaced = -1;
        bool keyed = false;
        for (int msec = 0; msec <= how.forMsec; msec += how.frameMsec) {
            if (how.stallMsec && msec == how.stallAt)
                msec += how.stallMsec;
            scripted.now = start + msec;
            const bool plays = !how.deviceStill && !speaker.ring.empty();
            const int64_t frames = plays ? played + int64_t{msec} * RATE / 1000 - speaker.framesPlayed : 0;
            const std::vector<int16_t> both = speaker.play(static_cast<int>(frames));
            for (size_t i = 0; i < both.size(); i += 2) {
                if (both[i])
                    seen.heard.push_back(both[i]);
                playing = both[i];
            }
            shownPicture = -1;
            if (how.byModule) {
                if (msec == 0)
                    handle = trFMV::play("film.roq", 0, 0, VIRTUAL_WIDTH, VIRTUAL_HEIGHT, 0);
                else if (how.stopAt && msec >= how.stopAt)
                    trFMV::stop(handle);
                if (how.replaceAt && msec >= how.replaceAt && replaced == -1)
                    replaced = std::exchange(handle, trFMV::play("other.roq", 0, 0, VIRTUAL_WIDTH, VIRTUAL_HEIGHT, 0));
                if (msec > 0 && !(how.stopAt && msec >= how.stopAt) && msec >= how.firstAdvanceAt &&
                    (msec < how.pauseFrom || msec >= how.pauseTo)) {
                    const cinStatus_t status = CIN_Advance(handle);
                    if (status == CIN_PLAYING)
                        CIN_Draw(handle);
                    else if (status != CIN_RESTARTED && !seen.endedAt)
                        seen.endedAt = msec;
                }
                S_RunFrame();
            } else {
                if (msec == 0)
                    engine.run(how.command);
                if (how.stopAt && msec >= how.stopAt && !std::exchange(keyed, true))
                    tap({KEY_SPACE});
                if (how.replaceAt && msec >= how.replaceAt && !std::exchange(keyed, true))
                    engine.run("cinematic other.roq");
                S_RunFrame();
                CIN_RunFullscreen();
                CIN_DrawFullscreen();
            }
            seen.moments.push_back({msec, shownPicture, std::ssize(seen.heard), playing});
            if (!seen.endedAt && !how.byModule && cls.state != CONN_CINEMATIC)
                seen.endedAt = msec;
        }
        trFMV::stop(handle);
        trFMV::stop(replaced);
        CIN_StopFullscreen();
        Cvar_SetForced("timescale", "1");
        return seen;
    }
};

std::string nameOf(const filmShape_t& shape, int frameMsec, float timescale)
{
    std::ostringstream name;
    name << "layout " << shape.layout << (shape.stereo ? " stereo" : " mono") << ", " << shape.pictures
         << " pictures, sound " << shape.soundFrames << (shape.large ? ", large" : "") << ", tail " << shape.tail
         << ", frames of " << frameMsec << " ms, timescale " << timescale;
    return name.str();
}

// What the clock puts on show after each client frame, for a film without sound: the picture, or -1 once the film has
// ended. The timescale counts twice. The command shows the first picture at once; every other is decoded in the first
// frame in which the clock has passed its number + 1 thirtieths of a second since the pass started, and the file is
// used up in the frame that asks for one more than the film has. A pass that repeats starts its clock when it reads
// its video information, in the next frame.
struct clockSays_t {
    std::vector<int> shown;
    size_t usedUp; // the frame of the first pass's end
};

clockSays_t picturesOnTheClock(const watch_t& how, int pictures, ending_t ending, int32_t start)
{
    const auto clock = [&](int32_t msec) {
        const double timescale = how.timescale;
        return Math_FloatToInt(Math_FloatToInt(msec * timescale) * timescale);
    };
    clockSays_t says = {{0}, 0};
    int32_t passStart = clock(start);
    int decoded = 1;
    bool startsNext = false, over = false;
    for (int msec = how.frameMsec; msec <= how.forMsec; msec += how.frameMsec) {
        const int32_t now = clock(start + msec);
        if (std::exchange(startsNext, false)) {
            passStart = now;
            decoded = 0;
        }
        const int64_t due = int64_t{now - passStart} * 30 / 1000;
        if (!over && due > pictures) {
            decoded = pictures;
            over = ending != LOOPS;
            startsNext = ending == LOOPS;
            says.usedUp = says.usedUp ? says.usedUp : says.shown.size();
        } else if (!over) {
            decoded = static_cast<int>(std::max<int64_t>(decoded, due));
        }
        says.shown.push_back(over && ending == ENDS ? -1 : decoded ? decoded - 1 : says.shown.back());
    }
    return says;
}

// "" where they are equal.
std::string differenceOf(const std::vector<int16_t>& heard, const std::vector<int16_t>& sound)
{
    if (heard == sound)
        return "";
    const auto [inHeard, inSound] = std::ranges::mismatch(heard, sound);
    std::ostringstream text;
    text << "heard " << heard.size() << " of " << sound.size() << ", first difference at " << inHeard - heard.begin();
    return text.str();
}

} // namespace

struct CinematicSound : FilmTimeline, testing::WithParamInterface<std::tuple<ending_t, soundLayout_t>> {
    void SetUp() override { start(); }

    // Every sample of the sound is heard once and in order, and each pass whole. At every timescale the sound begins
    // where its place in the pass puts it, 0.05 s (s_mixPreStep) after the command and the pictures before it at 30 a
    // second of the device's time, within a picture and a client frame. The pictures of the first pass follow their
    // clock, and those of a film without sound always. At timescale 1 the picture on show is within one picture of the
    // sound that the device is playing, as long as it has sound and is not the last: the clock puts the second picture
    // on show a thirtieth of a second after the command. A film ends once its clock has passed its pictures and its
    // sound has played, not before; one that holds or repeats does so, but a chunk that cannot be played ends even a
    // film that would hold.
    void watchEveryFrameAndTimescale(const filmShape_t& shape, ending_t ending)
    {
        const film_t film(shape);
        engine.putFile("video/film.roq", film.video.bytes);
        const char* const command = commandFor(ending);
        if (shape.tail != NO_TAIL && ending == HOLDS)
            ending = ENDS;
        const auto length = std::ssize(film.sound);
        for (const int frameMsec : {8, 16, 33, 66, 100}) {
            for (const float timescale : {0.5f, 1.0f, 2.0f}) {
                const std::string name = nameOf(shape, frameMsec, timescale);
                const double picturesEnd = (shape.pictures + 1) * 1000.0 / 30 / (timescale * timescale);
                const double soundEnd =
                    50 + soundStartOf(shape) * 1000.0 / 30 + static_cast<double>(length) * 1000 / RATE;
                const double passMsec = std::max(picturesEnd, soundEnd) + 2 * frameMsec;
                const watch_t how = {command, frameMsec, timescale,
                                     static_cast<int>(ending == LOOPS ? 2.5 * passMsec : passMsec + 300)};
                const viewing_t seen = watch(how);
                const int32_t start = scripted.now - how.forMsec / frameMsec * frameMsec;

                std::vector<int16_t> sound;
                while (std::ssize(sound) < std::max(std::ssize(seen.heard), length))
                    sound.insert(sound.end(), film.sound.begin(), film.sound.end());
                if (ending == LOOPS && length) {
                    EXPECT_GE(std::ssize(seen.heard), 2 * length) << name;
                    sound.resize(seen.heard.size());
                }
                EXPECT_EQ(differenceOf(seen.heard, sound), "") << name;
                if (const auto first =
                        std::ranges::find_if(seen.moments, [](const moment_t& m) { return m.heard > 0; });
                    first != seen.moments.end()) {
                    const double began = first->msec - static_cast<double>(first->heard) * 1000 / RATE;
                    EXPECT_NEAR(began, 50 + soundStartOf(shape) * 1000.0 / 30, 1000.0 / 30 + frameMsec) << name;
                }

                std::vector<int> shown;
                for (const moment_t& moment : seen.moments)
                    shown.push_back(moment.picture);
                const clockSays_t clock = picturesOnTheClock(how, shape.pictures, ending, start);
                ASSERT_NE(clock.usedUp, 0u) << name;
                if (shape.layout == NO_SOUND)
                    EXPECT_EQ(shown, clock.shown) << name;
                else
                    EXPECT_EQ(std::vector(shown.begin(), shown.begin() + clock.usedUp),
                              std::vector(clock.shown.begin(), clock.shown.begin() + clock.usedUp))
                        << name;

                // The end comes at the latest in the frame in which both the pictures and the sound are done, and
                // with at most a millisecond of sound still to play.
                if (ending == ENDS) {
                    ASSERT_TRUE(seen.endedAt) << name;
                    const auto end = static_cast<size_t>(*seen.endedAt / frameMsec);
                    const auto allHeard = std::ranges::find(seen.moments, length, &moment_t::heard);
                    ASSERT_NE(allHeard, seen.moments.end()) << name;
                    EXPECT_GE(seen.moments[end].heard, length - RATE / 1000) << name;
                    EXPECT_GE(end, clock.usedUp) << name;
                    EXPECT_LE(end, std::max(static_cast<size_t>(allHeard - seen.moments.begin()), clock.usedUp))
                        << name;
                } else {
                    EXPECT_FALSE(seen.endedAt) << name;
                }
                if (ending == HOLDS) {
                    EXPECT_EQ(shown.back(), shape.pictures - 1) << name;
                }
                // The pictures of a short film may all go by within one client frame.
                int repeats = 0;
                for (size_t i = 1; i < shown.size(); i++)
                    repeats += shown[i] < shown[i - 1];
                if (ending == LOOPS && shape.pictures == 90) {
                    EXPECT_GE(repeats, 2) << name;
                }

                if (timescale != 1.0f)
                    continue;
                int64_t passStart = 0;
                int lastPicture = 0;
                for (const moment_t& moment : seen.moments) {
                    if (moment.picture >= 0 && moment.picture < lastPicture)
                        passStart += length;
                    lastPicture = std::max(moment.picture, 0);
                    const int first = soundStartOf(shape);
                    const int64_t due = int64_t{moment.picture - first} * PICTURE_FRAMES;
                    if (moment.picture >= first + 1 && moment.picture < shape.pictures - 1 && due < length) {
                        EXPECT_NEAR(moment.heard - passStart, due, PICTURE_FRAMES)
                            << name << " at " << moment.msec << " ms";
                    }
                }
            }
        }
    }
};

INSTANTIATE_TEST_SUITE_P(EndingsAndLayouts, CinematicSound,
                         testing::Combine(testing::Values(ENDS, HOLDS, LOOPS),
                                          testing::Values(NO_SOUND, FFMPEG, LEADS, LATE)));

// Sound half as long as the pictures, as long, and 0.5 s and 2 s longer.
std::vector<int> soundLengthsFor(soundLayout_t layout, int pictures)
{
    const int frames = pictures * PICTURE_FRAMES;
    return layout == NO_SOUND ? std::vector{0} : std::vector{frames / 2, frames, frames + RATE / 2, frames + 2 * RATE};
}

TEST_P(CinematicSound, IsHeardOnceInOrderWithItsPicturesAndEnds)
{
    const auto [ending, layout] = GetParam();
    for (const int pictures : {1, 3, 90}) {
        for (const bool large : {false, true}) {
            for (const bool stereo : {false, true}) {
                for (const int sound : soundLengthsFor(layout, pictures)) {
                    if (!stereo || layout != NO_SOUND)
                        watchEveryFrameAndTimescale({layout, stereo, pictures, sound, large}, ending);
                }
            }
        }
    }
}

// A chunk after the last picture that cannot be played ends the pictures as the end of the file does: the last picture
// stays while the sound that came before the chunk plays out.
TEST_P(CinematicSound, AChunkThatCannotBePlayedEndsThePicturesAndTheSoundPlaysOut)
{
    const auto [ending, layout] = GetParam();
    for (const tail_t tail : {UNKNOWN_TYPE, TOO_LARGE, SIGNATURE, UNDECODABLE_PICTURE}) {
        for (const bool stereo : {false, true}) {
            for (const int sound : soundLengthsFor(layout, 30)) {
                if (!stereo || layout != NO_SOUND)
                    watchEveryFrameAndTimescale({layout, stereo, 30, sound, false, false, tail}, ending);
            }
        }
    }
}

// A client that stands still for 0.72 s, longer than the raw samples reach ahead but within the device's buffer, which
// the mixer can follow, loses the sound that the device played meanwhile, and what comes next goes on from the mixer's
// reach: the pictures wait for it as long, and are with their sound again once it plays. What is heard after the stall
// keeps its order.
TEST_F(FilmTimeline, AfterAStallThePicturesWaitForTheirSound)
{
    start();
    const filmShape_t shape = {FFMPEG, false, 75, 75 * PICTURE_FRAMES, false, true};
    engine.putFile("video/film.roq", film_t(shape).video.bytes);
    const int stallAt = 992;
    const viewing_t seen = watch({"cinematic film.roq", 16, 1, 5000, stallAt, 720});

    ASSERT_TRUE(seen.endedAt);
    int checked = 0;
    int16_t last = INT16_MIN;
    for (const moment_t& moment : seen.moments) {
        if (moment.msec < stallAt + 720 + 300 || !moment.playing || moment.picture < 0)
            continue;
        EXPECT_GT(moment.playing, last) << moment.msec;
        last = moment.playing;
        if (moment.picture >= shape.pictures - 1)
            continue;
        EXPECT_NEAR(moment.playing - CLIMB_START, moment.picture * PICTURE_FRAMES, PICTURE_FRAMES) << moment.msec;
        checked++;
    }
    EXPECT_GT(checked, 20);
}

// A stall while the last picture waits for the sound puts the rest of the sound back, and the end waits for it as long:
// the last picture stays until the film's last sample has been heard, with at most a millisecond of it still to play,
// and what is heard after the stall keeps its order.
TEST_F(FilmTimeline, AStallAfterThePicturesPutsTheEndBackWithTheSound)
{
    start();
    const filmShape_t shape = {FFMPEG, false, 30, 30 * PICTURE_FRAMES + 3 * RATE / 2, false, true};
    const film_t film(shape);
    engine.putFile("video/film.roq", film.video.bytes);
    const int stallAt = 1104; // after the pictures' end at 1040 ms
    const viewing_t seen = watch({"cinematic film.roq", 16, 1, 5000, stallAt, 720});

    ASSERT_TRUE(seen.endedAt);
    ASSERT_FALSE(seen.heard.empty());
    EXPECT_EQ(seen.heard.back(), film.sound.back());
    const auto end = std::ranges::find(seen.moments, *seen.endedAt, &moment_t::msec);
    ASSERT_NE(end, seen.moments.end());
    EXPECT_GE(end->heard, std::ssize(seen.heard) - RATE / 1000);
    int16_t last = INT16_MIN;
    for (const moment_t& moment : seen.moments) {
        if (moment.msec < stallAt + 720 + 300 || !moment.playing)
            continue;
        EXPECT_GT(moment.playing, last) << moment.msec;
        last = moment.playing;
    }
}

// A module's film that is first advanced some time after it was played, with mixes between, has its sound where its
// clock, which starts at that advance, puts it: its pictures are within one picture of the sound that the device plays,
// however long it waited, whichever its client frame and layout, also where the sound begins only after the first
// advance has looked for it. All of the sound is heard once.
TEST_F(FilmTimeline, AModuleFilmFirstAdvancedLateKeepsWithItsSound)
{
    start();
    for (const soundLayout_t layout : {FFMPEG, LEADS, LATE}) {
        for (const bool stereo : {false, true}) {
            const int first = layout == LATE ? LATE_SOUND_PICTURE : 0;
            const filmShape_t shape = {layout, stereo, 150, (150 - first) * PICTURE_FRAMES, false};
            const film_t film(shape);
            engine.putFile("video/film.roq", film.video.bytes);
            for (const int frameMsec : {16, 33}) {
                for (const int delay : {16, 160, 500, 2000}) {
                    const viewing_t seen = watch({.frameMsec = frameMsec,
                                                  .timescale = 1,
                                                  .forMsec = delay + 5500,
                                                  .byModule = true,
                                                  .firstAdvanceAt = delay});

                    const std::string name =
                        nameOf(shape, frameMsec, 1) + ", first advanced at " + std::to_string(delay) + " ms";
                    EXPECT_EQ(differenceOf(seen.heard, film.sound), "") << name;
                    int checked = 0;
                    for (const moment_t& moment : seen.moments) {
                        if (moment.picture < first + 1 || moment.picture >= shape.pictures - 1)
                            continue;
                        EXPECT_NEAR(moment.heard, (moment.picture - first) * PICTURE_FRAMES, PICTURE_FRAMES)
                            << name << " at " << moment.msec << " ms";
                        checked++;
                    }
                    EXPECT_GT(checked, 2000 / frameMsec) << name;
                }
            }
        }
    }
}

// A module that stops advancing its film for longer than the sound is looked for ahead, before the sound begins, finds
// the sound only once its place has gone by: it plays from where the mixer paints then, and the last picture waits for
// all of it.
TEST_F(FilmTimeline, AModuleFilmPausedBeforeItsSoundWaitsForIt)
{
    start();
    for (const bool stereo : {false, true}) {
        const filmShape_t shape = {LATE, stereo, 90, 10 * PICTURE_FRAMES + 2 * RATE, false};
        const film_t film(shape);
        engine.putFile("video/film.roq", film.video.bytes);
        for (const int frameMsec : {16, 33}) {
            const viewing_t seen = watch({.frameMsec = frameMsec,
                                          .timescale = 1,
                                          .forMsec = 7000,
                                          .byModule = true,
                                          .pauseFrom = 500,
                                          .pauseTo = 3500});

            const std::string name = nameOf(shape, frameMsec, 1);
            EXPECT_EQ(differenceOf(seen.heard, film.sound), "") << name;
            ASSERT_TRUE(seen.endedAt) << name;
            const auto end = std::ranges::find(seen.moments, *seen.endedAt, &moment_t::msec);
            ASSERT_NE(end, seen.moments.end()) << name;
            EXPECT_GE(end->heard, std::ssize(film.sound) - RATE / 1000) << name;
        }
    }
}

// A picture in the middle that cannot be decoded ends the film there: the sound that came before it in the file is
// heard whole and in order, and of what came after it only what the device had been given to play before the pictures
// reached it, from where the mixer paints (s_mixPreStep) at that frame: none where the sound leads its pictures by a
// few of them, as ffmpeg puts it, but some where it leads by one, or had outrun them at a timescale below 1. The film
// ends once the pictures have reached it and that sound has played, also where pictures without sound come after it,
// whose silence goes with the sound after them.
// The sound's reader is ahead of the pictures, and behind them where the sound leads them by more than the raw samples
// hold (here by a second).
TEST_F(FilmTimeline, APictureThatCannotBeDecodedEndsTheFilmWithTheSoundBeforeIt)
{
    start();
    for (const int lead : {1, 4, 8, 30}) {
        for (const bool stereo : {false, true}) {
            for (const int silentAfter : {0, 10}) {
                // The climb stays below 0, which cannot be told from silence, up to the broken picture.
                const int before = lead < 30 ? 15 : 6, after = 15;
                film_t film({NO_SOUND, stereo, 0, 0, false});
                std::vector<int16_t> heardBefore;
                int value = CLIMB_START;
                // Stereo sound starts from a multiple of 256 on the left.
                const auto addSound = [&](int pictures) {
                    const int frames = pictures * PICTURE_FRAMES, level = stereo ? value & ~0xFF : value;
                    film.video.chunk(stereo ? ROQ_STEREO : ROQ_MONO, level,
                                     bytes_t(static_cast<size_t>(frames * (stereo ? 2 : 1)), 1));
                    for (int i = 1; i <= frames; i++)
                        film.sound.push_back(static_cast<int16_t>(level + i));
                    value += frames;
                };
                for (int picture = 0; picture < before + after; picture++) {
                    if (picture == before) {
                        film.addTail(UNDECODABLE_PICTURE);
                        heardBefore = film.sound;
                    }
                    film.addPicture(16 + picture, false);
                    if (picture < before || picture >= before + silentAfter)
                        addSound(picture == 0 ? lead : 1);
                }
                engine.putFile("video/film.roq", film.video.bytes);

                for (const int frameMsec : {16, 33, 66}) {
                    for (const float timescale : {0.5f, 1.0f, 2.0f}) {
                        const std::string name =
                            "sound ahead by " + std::to_string(lead) + (stereo ? " stereo" : " mono") +
                            ", silent after " + std::to_string(silentAfter) + ", frames of " +
                            std::to_string(frameMsec) + " ms, timescale " + std::to_string(timescale);
                        const watch_t how = {"cinematic film.roq", frameMsec, timescale, 4000};
                        const viewing_t seen = watch(how);
                        const int32_t start = scripted.now - how.forMsec / frameMsec * frameMsec;
                        const size_t reached = picturesOnTheClock(how, before, ENDS, start).usedUp;

                        const auto heard = std::ssize(seen.heard);
                        EXPECT_EQ(differenceOf(seen.heard, std::vector(film.sound.begin(),
                                                                       film.sound.begin() +
                                                                           std::min(heard, std::ssize(film.sound)))),
                                  "")
                            << name;
                        const int64_t givenToPlay = int64_t{static_cast<int>(reached) * frameMsec} * RATE / 1000;
                        EXPECT_GE(heard, std::ssize(heardBefore)) << name;
                        EXPECT_LE(heard, std::max<int64_t>(std::ssize(heardBefore), givenToPlay)) << name;

                        // The silence that the device was about to play goes on as well, up to the frame in which
                        // the device plays the end of either.
                        ASSERT_TRUE(seen.endedAt) << name;
                        const auto end = static_cast<size_t>(*seen.endedAt / frameMsec);
                        const int64_t playedMsec =
                            (std::max<int64_t>(std::ssize(heardBefore), givenToPlay) + RATE / 20) * 1000 / RATE;
                        EXPECT_GE(seen.moments[end].heard, heard - RATE / 1000) << name;
                        EXPECT_LE(end, std::max(static_cast<size_t>((playedMsec + frameMsec) / frameMsec), reached))
                            << name;
                    }
                }
            }
        }
    }
}

// Every way a film can end, played by the command or by a module: at the end of its file or at a chunk that it cannot
// play, after all of its sound; stopped by a key or by the module; or replaced by another film. A film that is stopped
// or replaced is heard up to where the device was when it happened, and what the device was about to play goes on, up
// to where the next mix paints: nothing of it after that, and the other film is heard whole after it, from
// s_mixPreStep after it was played.
enum filmEnd_t { AT_FILES_END, AT_UNPLAYABLE_CHUNK, STOPPED, REPLACED };

TEST_F(FilmTimeline, EveryWayAFilmEndsLeavesItsSoundWhole)
{
    start();
    constexpr int EVENT_MSEC = 496;
    const film_t other({FFMPEG, false, 30, 30 * PICTURE_FRAMES, false, true}); // below 0, unlike the first
    engine.putFile("video/other.roq", other.video.bytes);
    for (const filmEnd_t ending : {AT_FILES_END, AT_UNPLAYABLE_CHUNK, STOPPED, REPLACED}) {
        for (const bool stereo : {false, true}) {
            const film_t film({FFMPEG, stereo, 30, 60 * PICTURE_FRAMES, false, false,
                               ending == AT_UNPLAYABLE_CHUNK ? UNKNOWN_TYPE : NO_TAIL});
            engine.putFile("video/film.roq", film.video.bytes);
            for (const bool byModule : {false, true}) {
                for (const int frameMsec : {16, 66}) {
                    for (const float timescale : {0.5f, 1.0f, 2.0f}) {
                        const std::string name = "ending " + std::to_string(ending) + (stereo ? " stereo" : " mono") +
                                                 (byModule ? " by a module" : " by the command") + ", frames of " +
                                                 std::to_string(frameMsec) + " ms, timescale " +
                                                 std::to_string(timescale);
                        watch_t how = {"cinematic film.roq", frameMsec, timescale, 5000};
                        how.byModule = byModule;
                        how.stopAt = ending == STOPPED ? EVENT_MSEC : 0;
                        how.replaceAt = ending == REPLACED ? EVENT_MSEC : 0;
                        const viewing_t seen = watch(how);

                        const auto ownEnd = std::ranges::find_if(seen.heard, [](int16_t value) { return value < 0; });
                        const std::vector<int16_t> own(seen.heard.begin(), ownEnd), after(ownEnd, seen.heard.end());
                        EXPECT_EQ(differenceOf(own, std::vector(film.sound.begin(),
                                                                film.sound.begin() +
                                                                    std::min(std::ssize(own), std::ssize(film.sound)))),
                                  "")
                            << name;
                        const int eventMsec = (EVENT_MSEC + frameMsec - 1) / frameMsec * frameMsec;
                        if (ending == AT_FILES_END || ending == AT_UNPLAYABLE_CHUNK) {
                            EXPECT_EQ(own.size(), film.sound.size()) << name;
                            ASSERT_TRUE(seen.endedAt) << name;
                            const auto end = std::ranges::find(seen.moments, *seen.endedAt, &moment_t::msec);
                            EXPECT_GE(end->heard, std::ssize(film.sound) - RATE / 1000) << name;
                        } else {
                            // A module's film is first advanced, and its sound started, a frame after it was played.
                            const int64_t deviceThen = int64_t{eventMsec - (byModule ? frameMsec : 0)} * RATE / 1000;
                            EXPECT_GE(std::ssize(own), deviceThen - RATE / 20) << name;
                            EXPECT_LE(std::ssize(own), deviceThen) << name;
                        }
                        EXPECT_EQ(differenceOf(after, ending == REPLACED ? other.sound : std::vector<int16_t>{}), "")
                            << name;
                        if (ending == REPLACED) {
                            const auto first = std::ranges::find_if(
                                seen.moments, [&](const moment_t& m) { return m.heard > std::ssize(own); });
                            ASSERT_NE(first, seen.moments.end()) << name;
                            const double began =
                                first->msec - static_cast<double>(first->heard - std::ssize(own)) * 1000 / RATE;
                            EXPECT_NEAR(began, eventMsec + 50, frameMsec) << name;
                        }
                    }
                }
            }
        }
    }
}

// A module that stops its film stops its sound too: what the device is about to play goes on, up to where the next mix
// paints (s_mixPreStep, 0.05 s, and the frame's 16 ms), while the raw samples held a good deal more of it.
TEST_F(FilmTimeline, AStoppedFilmTakesItsSoundAlong)
{
    start();
    const filmShape_t shape = {FFMPEG, false, 90, 90 * PICTURE_FRAMES, false};
    engine.putFile("video/film.roq", film_t(shape).video.bytes);
    const viewing_t seen = watch({.frameMsec = 16, .timescale = 1, .forMsec = 3000, .byModule = true, .stopAt = 1008});

    const auto stopped = std::ranges::find(seen.moments, 1008, &moment_t::msec);
    ASSERT_NE(stopped, seen.moments.end());
    EXPECT_GT(stopped->heard, RATE / 2);
    EXPECT_LE(seen.heard.size() - static_cast<size_t>(stopped->heard), static_cast<size_t>(RATE * 66 / 1000));
}

// A film that has ended leaves the raw samples alone when it is closed: music that plays after a held film is not cut
// when the module stops the film.
TEST_F(FilmTimeline, AFilmClosedAfterItsEndLeavesTheMusicAlone)
{
    start();
    engine.putFile("video/film.roq", film_t({FFMPEG, false, 3, 3 * PICTURE_FRAMES, false}).video.bytes);
    engine.putFile("music.wav", writeWav(samples_t(2 * RATE, 1000)));
    const int handle = trFMV::play("film.roq", 0, 0, VIRTUAL_WIDTH, VIRTUAL_HEIGHT, CIN_HOLD);
    for (int frame = 0; frame < 60 && CIN_Advance(handle) != CIN_IDLE; frame++) {
        scripted.now += 16;
        speaker.play(16 * RATE / 1000);
        S_RunFrame();
    }
    ASSERT_EQ(CIN_Advance(handle), CIN_IDLE);

    S_StartBackgroundTrack("music.wav", nullptr);
    S_RunFrame();
    const int32_t queued = S_RawSamplesLeftMsec();
    EXPECT_GT(queued, 500);
    trFMV::stop(handle);
    EXPECT_EQ(S_RawSamplesLeftMsec(), queued);
}

// Without a device, or with the sound system off, a film's pictures follow their clock to their end, also at a repeat,
// whatever sound it has.
struct SilentFilm : FilmTimeline, testing::WithParamInterface<std::tuple<const char*, ending_t>> {};

INSTANTIATE_TEST_SUITE_P(DevicesAndEndings, SilentFilm,
                         testing::Combine(testing::Values("+set s_initsound 0", "no device"),
                                          testing::Values(ENDS, HOLDS, LOOPS)));

TEST_P(SilentFilm, FollowsItsClock)
{
    const auto [device, ending] = GetParam();
    speaker.present = std::string_view(device) != "no device";
    start(*device == '+' ? device : "");
    const filmShape_t shape = {FFMPEG, false, 30, RATE, false};
    engine.putFile("video/film.roq", film_t(shape).video.bytes);
    const char* const command = commandFor(ending);
    const watch_t how = {command, 16, 1, 4000};
    const int32_t start = scripted.now + how.frameMsec;
    const viewing_t seen = watch(how);

    std::vector<int> shown;
    for (const moment_t& moment : seen.moments)
        shown.push_back(moment.picture);
    EXPECT_EQ(shown, picturesOnTheClock(how, shape.pictures, ending, start).shown);
}

// A film whose device stands still ends once its pictures are done and what was left of its sound has had its time:
// here all of it and s_mixPreStep, 1.05 s, and a little more. That time is the device's, whatever the timescale.
TEST_F(FilmTimeline, EndsWhileItsDeviceStandsStill)
{
    start();
    const filmShape_t shape = {FFMPEG, false, 30, RATE, false};
    engine.putFile("video/film.roq", film_t(shape).video.bytes);
    for (const float timescale : {0.5f, 1.0f, 2.0f}) {
        const watch_t how = {"cinematic film.roq", 16, timescale, 6000, 0, 0, true};
        const int32_t start = scripted.now + how.frameMsec;
        const viewing_t seen = watch(how);

        ASSERT_TRUE(seen.endedAt) << timescale;
        const auto picturesEnd = static_cast<int>(picturesOnTheClock(how, shape.pictures, ENDS, start).usedUp) * 16;
        EXPECT_GE(*seen.endedAt, picturesEnd + 1000) << timescale;
        EXPECT_LE(*seen.endedAt, picturesEnd + 1050 + 100 + how.frameMsec) << timescale;
    }
}
