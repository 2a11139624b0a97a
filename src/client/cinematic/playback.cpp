#include "client/cinematic/playback.h"

#include "client/lifecycle.h"
#include "client/state.h"
#include "core/common.h"
#include "core/print.h"
#include "filesystem/system.h"
#include "sound/sound.h"

// A texture that has been out of sight for longer goes on where it was.
constexpr int32_t MAX_TEXTURE_GAP_MSEC = 100;

// How far the sound's reader goes past pictures that have no sound: further than the raw samples reach, so that sound
// that comes a little behind its pictures in the file is found before it is due, and the raw samples never run dry
// while there is sound to come.
constexpr int32_t SOUND_SEARCH_MSEC = 2000;

// A video whose file is used up waits for its sound to play, but no longer than what was left of it takes and this
// much more: the device may lag the clock a little, and music may keep the raw samples from running out.
constexpr int64_t SOUND_WAIT_MARGIN_MSEC = 100;

// A second reader of the owner's file, which goes ahead of the pictures and gives the mixer each chunk of sound as soon
// as the raw samples have room for it: ffmpeg puts each frame's sound behind the frame, later than the mixer needs it.
// It places every chunk no sooner than the frame before it, with silence between.
struct soundReader_t {
    fsHandle_t file; // none for a silent video, and once nothing is left to read
    int chunksRead;
    std::optional<int> readsUpTo; // chunks: the pictures ended at the next, which they could not play
    int picturesPassed;
    bool awaitsClock; // a later pass of a video with sound reads its sound once its clock has started

    std::span<const roqSamplePair_t> waiting; // what the raw samples had no room for yet
    int64_t waitingPlace;                     // where it goes, in frames from the start of the pass
    int64_t queued;                           // frames of the pass that the mixer has, silence included

    // What the pictures' reader has passed: pictures, and where their sound ends when placed as this reader places it,
    // in frames from the start of the pass.
    struct {
        int pictures;
        int64_t soundEnd;
    } passed;
};

static struct {
    roqDecoder_t decoder;
    const cinHandle_t* owner;
    uint8_t payload[ROQ_MAX_PAYLOAD];
    roqSamplePair_t samples[ROQ_MAX_PAYLOAD];
    soundReader_t sound;
} shared;

static constexpr roqSamplePair_t silence[4096] = {};

// A chunk of sound goes no sooner than the picture before it, in frames from the start of the pass.
static int64_t placeAfter(int pictures)
{
    return int64_t{std::max(pictures - 1, 0)} * ROQ_SAMPLE_RATE / ROQ_FRAME_RATE;
}

// The timescale counts twice.
static int32_t videoClock()
{
    return Math_FloatToInt(CL_ScaledTime() * double{com_timescale->value});
}

static double clockScale()
{
    return double{com_timescale->value} * double{com_timescale->value};
}

// The clock's milliseconds in so many of the device's.
static int32_t clockMsecOf(int64_t msec)
{
    return Math_FloatToInt(std::clamp(static_cast<double>(msec) * clockScale(), 0.0, double{INT32_MAX / 2}));
}

// The device's milliseconds in so many of the clock's.
static int64_t deviceMsecOf(int32_t clockMsec)
{
    const double scale = clockScale();
    return scale > 0 ? static_cast<int64_t>(std::clamp(clockMsec / scale, 0.0, double{INT32_MAX})) : 0;
}

static bool readWhole(fsHandle_t file, void* buffer, int length)
{
    return Sys_StreamFread(buffer, 1, length, file) == length;
}

ownedHandle_t CIN_OpenFile(const char* path)
{
    ownedHandle_t file;
    if (FS_FOpenFileRead(path, file.out(), true) <= 0) {
        Com_DevPrint("play(%s), ROQSize<=0\n", path);
        return {};
    }
    roqChunkHeader_t header;
    if (FS_Read(&header, sizeof header, file.get()) != sizeof header || header.type != ROQ_SIGNATURE) {
        Com_DevPrint("trFMV::play(), invalid RoQ ID\n");
        return {};
    }
    return file;
}

static void closeSoundReader()
{
    if (const ownedHandle_t file{std::exchange(shared.sound.file, 0)})
        Sys_StreamCloseHint(file.get());
}

static bool soundHasPlayed()
{
    return !shared.sound.file && (!shared.sound.queued || S_RawSamplesLeftMsec() == 0);
}

// A video that is closed while its pass still plays takes the raw samples that the mixer has not yet painted along:
// its sound fills them, and any music that shares them goes too. Once the pass has ended they are left alone.
void CIN_CloseFile(cinHandle_t& video)
{
    if (CIN_OwnsDecoder(video)) {
        if (shared.sound.queued && !soundHasPlayed())
            S_RestartRawSamples();
        closeSoundReader();
    }
    if (const ownedHandle_t file{std::exchange(video.file, 0)})
        Sys_StreamCloseHint(file.get());
}

static void openSoundReader(const cinHandle_t& video)
{
    closeSoundReader();
    shared.sound = {};
    if (video.flags & CIN_SILENT)
        return;
    if (ownedHandle_t file = CIN_OpenFile(video.path.c_str())) {
        shared.sound.file = file.release();
        Sys_StreamOpenHint(shared.sound.file, ROQ_MAX_PAYLOAD);
    }
}

static void beginPass(cinHandle_t& video, ownedHandle_t file, cinStatus_t status)
{
    video.file = file.release();
    Sys_StreamOpenHint(video.file, ROQ_MAX_PAYLOAD);
    video.status = status;
    video.startTime = video.lastTime = videoClock();
    video.frameCounter = -1;
    video.chunksRead = 0;
    video.picturesEnded = video.unplayable = false;
    video.endTime.reset();
    shared.owner = &video;
    shared.decoder.width = shared.decoder.height = 0;
    openSoundReader(video);
}

void CIN_Start(cinHandle_t& video, ownedHandle_t file)
{
    CL_ClearBlock(shared.decoder);
    beginPass(video, std::move(file), CIN_PLAYING);
}

void CIN_Restart(cinHandle_t& video)
{
    CIN_CloseFile(video);
    video.status = CIN_ENDED;
    video.frameInThisPass = false;
    if (ownedHandle_t file = CIN_OpenFile(video.path.c_str())) {
        beginPass(video, std::move(file), CIN_RESTARTED);
        shared.sound.awaitsClock = video.hasSound;
        video.soundPutBack = S_RawSamplesPutBackMsec(); // the pass follows only what is put back from here on
    }
}

bool CIN_OwnsDecoder(const cinHandle_t& video)
{
    return shared.owner == &video;
}

static bool takeInfo(cinHandle_t& video, byteSpan_t payload)
{
    if (video.frameCounter == -1) {
        if (!RoQ_ReadInfo(shared.decoder, payload))
            return false;
        video.width = shared.decoder.width;
        video.height = shared.decoder.height;
        video.startTime = video.lastTime = videoClock();
        shared.sound.awaitsClock = false;

        const bool smallTextures =
            cls.glInfo.cardKind == GLCARD_RAGEPRO || cls.glInfo.textureSizeLimit <= REDUCED_VIDEO_SIDE;
        video.reduced = smallTextures && std::max(video.width, video.height) > REDUCED_VIDEO_SIDE;
        if (smallTextures && (video.width != REDUCED_VIDEO_SIDE || video.height != REDUCED_VIDEO_SIDE))
            Com_Print("HACK: approxmimating cinematic for Rage Pro or Voodoo\n");
    }
    if (video.frameCounter != 1)
        video.frameCounter = 0;
    return true;
}

static bool takeFrame(cinHandle_t& video, uint16_t argument, byteSpan_t payload)
{
    if (!RoQ_DecodeFrame(shared.decoder, video.frameCounter, argument, payload))
        return false;
    video.frame = shared.decoder.frames[video.frameCounter++ & 1];
    video.dirty = video.frameInThisPass = true;
    return true;
}

static void passSound(int64_t frames)
{
    auto& passed = shared.sound.passed;
    passed.soundEnd = std::max(passed.soundEnd, placeAfter(passed.pictures)) + frames;
}

// The sound is the sound reader's; this one only counts it.
static bool takeChunk(cinHandle_t& video, const roqChunkHeader_t& header, byteSpan_t payload)
{
    switch (header.type) {
    case ROQ_INFO: return takeInfo(video, payload);
    case ROQ_CODEBOOK: return RoQ_ReadCodebook(shared.decoder, header.argument, payload);
    case ROQ_FRAME: shared.sound.passed.pictures++; return takeFrame(video, header.argument, payload);
    case ROQ_MONO: passSound(std::ssize(payload)); return true;
    case ROQ_STEREO: passSound(std::ssize(payload) / 2); return true;
    case ROQ_IGNORED:
    case ROQ_CONTAINER:
    case ROQ_PACKET: return true;
    default: return false;
    }
}

static bool isDamaged(const roqChunkHeader_t& header)
{
    return header.payloadSize() > ROQ_MAX_PAYLOAD || header.type == ROQ_SIGNATURE;
}

// The chunks inside a container follow it.
static int payloadSizeOf(const roqChunkHeader_t& header)
{
    return header.type == ROQ_CONTAINER || header.type == ROQ_PACKET ? 0 : header.payloadSize();
}

// A video that ends waits on its last frame while its sound plays: what the mixer has, and what the sound's reader has
// yet to give it up to the end of the sound that the pictures' reader has passed, silence included.
static void reachEndOfPictures(cinHandle_t& video)
{
    video.picturesEnded = true;
    const soundReader_t& sound = shared.sound;
    const int64_t toGive = sound.file ? std::max<int64_t>(sound.passed.soundEnd - sound.queued, 0) : 0;
    const int64_t soundLeftMsec = S_RawSamplesLeftMsec() + toGive * 1000 / ROQ_SAMPLE_RATE;
    video.endTime = Math_WrapAdd(videoClock(), clockMsecOf(soundLeftMsec + SOUND_WAIT_MARGIN_MSEC));
}

// The sound's reader reads no further than the chunk before that one. One that has read past it already stops at once:
// what waits is dropped, and so is what the mixer has beyond the end of the sound before the chunk, as far as the
// device is not about to play it. What the last mix painted of that is painted again. Music queued behind the video's
// sound in the raw samples, which they share, would go instead.
static void stopSoundBefore(int chunk)
{
    soundReader_t& sound = shared.sound;
    if (sound.chunksRead < chunk) {
        sound.readsUpTo = chunk - 1;
        return;
    }
    closeSoundReader();
    sound.waiting = {};
    if (const int64_t beyond = sound.queued - sound.passed.soundEnd; beyond > 0) {
        S_DropLastRawSamples(beyond, ROQ_SAMPLE_RATE);
        S_PaintRawSamplesNow();
        sound.queued -= beyond;
    }
}

// Such a chunk ends the pictures as the end of the file does, and the sound that came before it plays out.
static void reachUnplayableChunk(cinHandle_t& video)
{
    video.unplayable = true;
    stopSoundBefore(video.chunksRead);
    reachEndOfPictures(video);
}

// One chunk, and those that a packet ties to it.
static void CIN_ReadChunks(cinHandle_t& video)
{
    for (int following = 0; following >= 0; following--) {
        roqChunkHeader_t header;
        if (!readWhole(video.file, &header, sizeof header))
            return reachEndOfPictures(video);
        video.chunksRead++;
        if (isDamaged(header)) {
            Com_DevPrint("roq_size>65536||roq_id==0x1084\n");
            return reachUnplayableChunk(video);
        }

        const int size = payloadSizeOf(header);
        if (!readWhole(video.file, shared.payload, size))
            return reachEndOfPictures(video);
        if (!takeChunk(video, header, {shared.payload, static_cast<size_t>(size)}))
            return reachUnplayableChunk(video);
        if (header.type == ROQ_PACKET)
            following = header.argument;
    }
}

static size_t queueSound(std::span<const roqSamplePair_t> pairs)
{
    return S_RawSamples({reinterpret_cast<const uint8_t*>(pairs.data()), pairs.size_bytes()}, ROQ_SAMPLE_RATE,
                        sizeof(int16_t), 2, 1);
}

static int64_t framesOf(int64_t msec)
{
    return msec * ROQ_SAMPLE_RATE / 1000;
}

// Silence up to the waiting sound's place. Where the mixer had gone past the end of the sound meanwhile, the raw
// samples go on from its reach after a silence of their own: as far as that silence was missing anyway, it is the
// video's, and no lateness that the frames wait for.
static bool fillUpToPlace(cinHandle_t& video)
{
    soundReader_t& sound = shared.sound;
    const int32_t putBack = S_RawSamplesPutBackMsec();
    queueSound({});
    const int32_t mixersMsec = static_cast<int32_t>(std::min<int64_t>(
        S_RawSamplesPutBackMsec() - putBack, (sound.waitingPlace - sound.queued) * 1000 / ROQ_SAMPLE_RATE));
    video.soundPutBack += mixersMsec;
    sound.queued += framesOf(mixersMsec);

    while (sound.queued < sound.waitingPlace) {
        const auto pairs = std::span(silence).first(
            static_cast<size_t>(std::min<int64_t>(std::ssize(silence), sound.waitingPlace - sound.queued)));
        const size_t taken = queueSound(pairs);
        sound.queued += static_cast<int64_t>(taken);
        if (taken < pairs.size())
            return false;
    }
    return true;
}

// Answers whether all of it was taken.
static bool giveWaitingSound(cinHandle_t& video)
{
    soundReader_t& sound = shared.sound;
    if (sound.queued < sound.waitingPlace && !fillUpToPlace(video))
        return false;
    const size_t taken = queueSound(sound.waiting);
    sound.queued += static_cast<int64_t>(taken);
    sound.waiting = sound.waiting.subspan(taken);
    return sound.waiting.empty();
}

// The first sound of a pass starts the raw samples afresh where a mix would paint now, as far into the pass as its
// clock has gone: at the start when it comes before the video information starts the clock, and otherwise after a
// silence up to its place. The raw samples went on by themselves since the video was played, which may be long before a
// module first advanced it, or since the last pass.
static void startPassSound(cinHandle_t& video)
{
    S_RestartRawSamples();
    video.soundPutBack = S_RawSamplesPutBackMsec();
    soundReader_t& sound = shared.sound;
    if (video.frameCounter != -1)
        sound.queued = framesOf(deviceMsecOf(Math_WrapSub(videoClock(), video.startTime)));
    sound.passed.soundEnd = std::max(sound.passed.soundEnd, sound.queued); // later than its place, if it was late
}

static void takeSound(cinHandle_t& video, const roqChunkHeader_t& header, byteSpan_t payload)
{
    soundReader_t& sound = shared.sound;
    if (!sound.queued)
        startPassSound(video);
    sound.waiting = RoQ_DecodeAudio(header, payload, shared.samples);
    sound.waitingPlace = placeAfter(sound.picturesPassed);
    video.hasSound = true;
}

// Where the reader stops, the pictures stop as well.
static void readSoundChunk(cinHandle_t& video)
{
    soundReader_t& sound = shared.sound;
    roqChunkHeader_t header;
    if (sound.chunksRead == sound.readsUpTo || !readWhole(sound.file, &header, sizeof header))
        return closeSoundReader();
    sound.chunksRead++;
    if (isDamaged(header))
        return closeSoundReader();
    const int size = payloadSizeOf(header);
    if (!readWhole(sound.file, shared.payload, size))
        return closeSoundReader();

    switch (header.type) {
    case ROQ_FRAME: sound.picturesPassed++; break;
    case ROQ_MONO:
    case ROQ_STEREO: takeSound(video, header, {shared.payload, static_cast<size_t>(size)}); break;
    case ROQ_INFO:
    case ROQ_CODEBOOK:
    case ROQ_IGNORED:
    case ROQ_CONTAINER:
    case ROQ_PACKET: break;
    default: closeSoundReader();
    }
}

// As much sound as the raw samples have room for, and past pictures without sound no further than the search reaches
// beyond the sound and the pass's time: the clock's, which the pictures follow, or the device's, by which the sound is
// placed, whichever has gone further.
static void readSoundAhead(cinHandle_t& video, int32_t now)
{
    soundReader_t& sound = shared.sound;
    const int32_t elapsed = Math_WrapSub(now, video.startTime);
    const int64_t searched =
        std::max({framesOf(elapsed), framesOf(deviceMsecOf(elapsed)), sound.queued}) + framesOf(SOUND_SEARCH_MSEC);
    while (sound.file && !sound.awaitsClock) {
        if (!sound.waiting.empty()) {
            if (!giveWaitingSound(video))
                return;
        } else if (placeAfter(sound.picturesPassed) > searched) {
            return;
        } else {
            readSoundChunk(video);
        }
    }
}

// At timescale 1 the frames keep with the sound: where it had fallen behind the mixer and went on from its reach, they
// wait for it as long, and so does the latest end. At any other the sound cannot keep with them, and they follow their
// own clock. A texture's clock skips the time that it was out of sight instead. What the sound was put back by before
// the video information, which starts the clock afresh, is followed once the clock has started.
static void followSound(cinHandle_t& video)
{
    if (video.frameCounter == -1)
        return;
    const int32_t putBack = S_RawSamplesPutBackMsec();
    const bool follows = !(video.flags & (CIN_SILENT | CIN_SHADER)) && com_timescale->value == 1.0f;
    if (follows && putBack > video.soundPutBack) {
        const int32_t late = putBack - video.soundPutBack;
        video.startTime = Math_WrapAdd(video.startTime, late);
        if (video.endTime)
            video.endTime = Math_WrapAdd(*video.endTime, late);
    }
    video.soundPutBack = putBack; // less once the raw samples have been restarted
}

// A video without a frame has nothing to hold or repeat.
static void endPassOnceSoundHasPlayed(cinHandle_t& video, int32_t now)
{
    if (!video.picturesEnded || video.status != CIN_PLAYING ||
        (!soundHasPlayed() && Math_WrapSub(now, *video.endTime) < 0))
        return;
    closeSoundReader();
    shared.sound.queued = 0; // what the raw samples now hold is no longer the pass's
    if (video.frameInThisPass && (video.flags & CIN_HOLD) && !video.unplayable)
        video.status = CIN_IDLE;
    else if (video.frameInThisPass && (video.flags & CIN_LOOP))
        CIN_Restart(video);
    else
        video.status = CIN_ENDED;
}

void CIN_CatchUp(cinHandle_t& video, int leastFrames)
{
    const int32_t now = videoClock();
    const int32_t gap = Math_WrapSub(now, video.lastTime);
    if ((video.flags & CIN_SHADER) && (gap > MAX_TEXTURE_GAP_MSEC || gap < -MAX_TEXTURE_GAP_MSEC))
        video.startTime = Math_WrapAdd(video.startTime, gap);

    const bool soundBegins = shared.sound.queued == 0;
    readSoundAhead(video, now);
    followSound(video);
    const auto framesDue = [&] { return int64_t{Math_WrapSub(now, video.startTime)} * ROQ_FRAME_RATE / 1000; };
    while (video.status == CIN_PLAYING && !video.picturesEnded &&
           video.frameCounter < std::max<int64_t>(framesDue(), leastFrames))
        CIN_ReadChunks(video);

    // Sound that has its place once the clock has started is given to the mixer before the next mix. The first sound of
    // a pass is painted at once, all that this advance gave: the next mix, a client frame later, would start it only
    // where it paints, and so that much later than the pictures, and would paint no more of what came after the paint.
    endPassOnceSoundHasPlayed(video, now);
    readSoundAhead(video, now);
    if (soundBegins && shared.sound.queued)
        S_PaintRawSamplesNow();
    video.lastTime = now;
}
