#include "client/cinematic/playback.h"

#include "client/lifecycle.h"
#include "client/state.h"
#include "core/common.h"
#include "core/print.h"
#include "filesystem/system.h"
#include "sound/sound.h"

// A texture that has been out of sight for longer goes on where it was.
constexpr int32_t MAX_TEXTURE_GAP_MSEC = 100;

// How far ahead of the clock a video's sound is read, since the mixer must have it before it paints there: each mix
// then finds as much as it paints ahead by default (s_mixahead).
constexpr int32_t SOUND_LEAD_MSEC = 200;
constexpr size_t LARGEST_CHUNK = sizeof(roqChunkHeader_t) + ROQ_MAX_PAYLOAD;

// Frames of silence that go before a chunk of sound at most: twice its lead, well within the mixer's raw ring.
constexpr int64_t MAX_FILL = 2 * SOUND_LEAD_MSEC * ROQ_SAMPLE_RATE / 1000;

// A video that ends waits for its sound to play, but no longer than this many times what was left of it: the device
// may lag the clock a little, and music may keep the raw samples from running out.
constexpr int32_t SOUND_WAIT_FACTOR = 2;

static struct {
    roqDecoder_t decoder;
    const cinHandle_t* owner;
    uint8_t payload[ROQ_MAX_PAYLOAD];
    roqSamplePair_t samples[ROQ_MAX_PAYLOAD];

    // What has been read of the owner's file ahead of its decoding, in the file's order: a ring of room for four of the
    // largest chunks, in which a chunk of sound that has been heard is left as an ignored one. The last may be cut
    // short or damaged, and then nothing is read past it.
    uint8_t ahead[4 * LARGEST_CHUNK];
    size_t aheadFirst, aheadSize;
    int aheadFrames; // among them, which come before any frame that is read from the file
    bool aheadEnds;
} shared;

// The timescale counts twice.
static int32_t videoClock()
{
    return Math_FloatToInt(CL_ScaledTime() * double{com_timescale->value});
}

// Into the room that the caller has made sure of.
static void putAhead(const void* bytes, size_t size)
{
    for (size_t at = 0; at < size;) {
        const size_t end = (shared.aheadFirst + shared.aheadSize) % sizeof shared.ahead;
        const size_t run = std::min(size - at, sizeof shared.ahead - end);
        std::memcpy(shared.ahead + end, static_cast<const uint8_t*>(bytes) + at, run);
        shared.aheadSize += run;
        at += run;
    }
}

static size_t takeAhead(void* bytes, size_t size)
{
    size_t taken = 0;
    while (taken < size && shared.aheadSize) {
        const size_t run = std::min({size - taken, shared.aheadSize, sizeof shared.ahead - shared.aheadFirst});
        std::memcpy(static_cast<uint8_t*>(bytes) + taken, shared.ahead + shared.aheadFirst, run);
        shared.aheadFirst = (shared.aheadFirst + run) % sizeof shared.ahead;
        shared.aheadSize -= run;
        taken += run;
    }
    return taken;
}

static void forgetAhead()
{
    shared.aheadFirst = shared.aheadSize = 0;
    shared.aheadFrames = 0;
    shared.aheadEnds = false;
}

// From what has been read ahead, and then from the file.
static bool readWhole(fsHandle_t file, void* buffer, int length)
{
    const auto taken = static_cast<int>(takeAhead(buffer, static_cast<size_t>(length)));
    return taken == length ||
           Sys_StreamFread(static_cast<uint8_t*>(buffer) + taken, 1, length - taken, file) == length - taken;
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

void CIN_CloseFile(cinHandle_t& video)
{
    if (const ownedHandle_t file{std::exchange(video.file, 0)})
        Sys_StreamCloseHint(file.get());
}

static void beginPass(cinHandle_t& video, ownedHandle_t file, cinStatus_t status)
{
    video.file = file.release();
    Sys_StreamOpenHint(video.file, ROQ_MAX_PAYLOAD);
    video.status = status;
    video.startTime = video.lastTime = videoClock();
    video.frameCounter = -1;
    video.soundFrames = 0;
    video.soundReadAhead = false;
    video.endTime.reset();
    shared.owner = &video;
    shared.decoder.width = shared.decoder.height = 0;
    forgetAhead();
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
    if (ownedHandle_t file = CIN_OpenFile(video.path.c_str()))
        beginPass(video, std::move(file), CIN_RESTARTED);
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

static void queueSound(std::span<const roqSamplePair_t> pairs)
{
    S_RawSamples({reinterpret_cast<const uint8_t*>(pairs.data()), pairs.size_bytes()}, ROQ_SAMPLE_RATE, sizeof(int16_t),
                 2, 1);
}

// A chunk of sound has its place no sooner than the frame before it in the file, and a video may have no sound up to
// there. Silence fills the time between: what the mixer has gone on to by itself first, which is then no lateness of
// the sound that the frames would wait for, and the rest here. The rest is short, since the sound is read ahead of its
// place by no more than its lead.
static void fillUpTo(cinHandle_t& video, int64_t place)
{
    const int64_t missing = place - video.soundFrames;
    if (missing <= 0)
        return;
    const int32_t putBack = S_RawSamplesPutBackMsec();
    queueSound({});
    const int32_t mixersMsec = S_RawSamplesPutBackMsec() - putBack;
    video.soundPutBack += static_cast<int32_t>(std::min<int64_t>(mixersMsec, missing * 1000 / ROQ_SAMPLE_RATE));

    const int64_t rest = missing - int64_t{mixersMsec} * ROQ_SAMPLE_RATE / 1000;
    const auto silence = std::span(shared.samples).first(static_cast<size_t>(std::clamp<int64_t>(rest, 0, MAX_FILL)));
    std::ranges::fill(silence, roqSamplePair_t{});
    queueSound(silence);
    video.soundFrames = place;
}

// Stereo sound before the video information, and the first sound of a pass that follows one whose sound was played
// out, start where the next mix paints.
static void restartSoundIfDue(cinHandle_t& video, const roqChunkHeader_t& header)
{
    // The mixer's clock has stood still while the file was opened.
    const bool leadsTheVideo = header.type == ROQ_STEREO && video.frameCounter == -1;
    if (leadsTheVideo)
        S_RunFrame();
    const bool afresh = std::exchange(video.soundStartsAfresh, false);
    if (afresh || leadsTheVideo) {
        S_RestartRawSamples();
        video.soundPutBack = S_RawSamplesPutBackMsec();
    }
    // Where the clock stands, for a pass whose sound starts later than its first frame.
    if (afresh)
        video.soundFrames = int64_t{std::max(Math_WrapSub(videoClock(), video.startTime), 0)} * ROQ_SAMPLE_RATE / 1000;
}

static void takeAudio(cinHandle_t& video, const roqChunkHeader_t& header, byteSpan_t payload, int framesBefore)
{
    if (video.flags & CIN_SILENT)
        return;
    restartSoundIfDue(video, header);
    fillUpTo(video, int64_t{std::max(framesBefore - 1, 0)} * ROQ_SAMPLE_RATE / ROQ_FRAME_RATE);
    const auto pairs = RoQ_DecodeAudio(header, payload, shared.samples);
    queueSound(pairs);
    video.soundFrames += std::ssize(pairs);
}

static bool takeChunk(cinHandle_t& video, const roqChunkHeader_t& header, byteSpan_t payload)
{
    switch (header.type) {
    case ROQ_INFO: return takeInfo(video, payload);
    case ROQ_CODEBOOK: return RoQ_ReadCodebook(shared.decoder, header.argument, payload);
    case ROQ_FRAME: return takeFrame(video, header.argument, payload);
    case ROQ_MONO:
    case ROQ_STEREO: takeAudio(video, header, payload, video.frameCounter); return true;
    case ROQ_IGNORED:
    case ROQ_CONTAINER:
    case ROQ_PACKET: return true;
    default: return false;
    }
}

// A video without a frame has nothing to hold or repeat. One that ends stays on its last frame while its sound plays,
// and so does one that repeats when its sound has come after its pictures: its next pass then starts its sound where
// the next mix paints, as the first pass did. Going on behind the silence that the mixer has reached meanwhile would
// hold the next pass's clock back by more than its own sound is late, a little more at each repeat.
static void reachEndOfFile(cinHandle_t& video)
{
    if (video.frameInThisPass && (video.flags & CIN_HOLD))
        video.status = CIN_IDLE;
    else if (video.frameInThisPass && (video.flags & CIN_LOOP) && !video.soundReadAhead)
        CIN_Restart(video);
    else if (video.soundFrames)
        video.endTime = Math_WrapAdd(videoClock(), SOUND_WAIT_FACTOR * S_RawSamplesLeftMsec());
    else
        video.status = CIN_ENDED;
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

// One chunk, and those that a packet ties to it.
static void CIN_ReadChunks(cinHandle_t& video)
{
    for (int following = 0; following >= 0 && video.status == CIN_PLAYING && !video.endTime; following--) {
        roqChunkHeader_t header;
        if (!readWhole(video.file, &header, sizeof header))
            return reachEndOfFile(video);
        if (isDamaged(header)) {
            Com_DevPrint("roq_size>65536||roq_id==0x1084\n");
            video.status = CIN_ENDED;
            return;
        }

        const int size = payloadSizeOf(header);
        if (!readWhole(video.file, shared.payload, size))
            return reachEndOfFile(video);
        if (!takeChunk(video, header, {shared.payload, static_cast<size_t>(size)}))
            video.status = CIN_ENDED;
        if (header.type == ROQ_FRAME && shared.aheadFrames)
            shared.aheadFrames--;
        if (header.type == ROQ_PACKET)
            following = header.argument;
    }
}

// A read that fails gives nothing, as one at the end of the file does.
static size_t readSome(fsHandle_t file, void* buffer, size_t size)
{
    return static_cast<size_t>(std::max(Sys_StreamFread(buffer, 1, static_cast<int>(size), file), 0));
}

// ffmpeg puts each frame's sound behind the frame, where the sound would reach the mixer later than the mixer
// paints it. So the chunks after the frame on show are read ahead until the sound leads the clock: the sound is heard
// at once, and the rest waits here in its turn. The frames read ahead go no further than that lead either, so that
// sound behind frames that have none is not heard before its place.
static void readAheadForSound(cinHandle_t& video, int32_t now)
{
    const int64_t elapsed = Math_WrapSub(now, video.startTime);
    const auto soundLead = [&] { return video.soundFrames * 1000 / ROQ_SAMPLE_RATE - elapsed; };
    const auto placeLead = [&] {
        return int64_t{video.frameCounter + shared.aheadFrames - 1} * 1000 / ROQ_FRAME_RATE - elapsed;
    };
    while (!shared.aheadEnds && soundLead() < SOUND_LEAD_MSEC && placeLead() < SOUND_LEAD_MSEC &&
           sizeof shared.ahead - shared.aheadSize >= LARGEST_CHUNK) {
        roqChunkHeader_t header;
        const size_t headerBytes = readSome(video.file, &header, sizeof header);
        const bool headerWhole = headerBytes == sizeof header && !isDamaged(header);
        const auto size = static_cast<size_t>(headerWhole ? payloadSizeOf(header) : 0);
        const size_t payloadBytes = readSome(video.file, shared.payload, size);
        shared.aheadEnds = !headerWhole || payloadBytes < size;

        if (!shared.aheadEnds && (header.type == ROQ_MONO || header.type == ROQ_STEREO)) {
            takeAudio(video, header, {shared.payload, size}, video.frameCounter + shared.aheadFrames);
            video.soundReadAhead = true;
            header = {.type = ROQ_IGNORED, .argument = header.argument}; // still counted in a packet
            putAhead(&header, sizeof header);
        } else {
            putAhead(&header, headerBytes);
            putAhead(shared.payload, payloadBytes);
            shared.aheadFrames += !shared.aheadEnds && header.type == ROQ_FRAME;
        }
    }
}

// When the sound had fallen behind the mixer and went on from its reach, the frames wait for it as long. A texture's
// clock skips the time that it was out of sight instead, which is also what its sound has fallen behind by.
static void followSound(cinHandle_t& video)
{
    if (video.flags & (CIN_SILENT | CIN_SHADER))
        return;
    const int32_t putBack = S_RawSamplesPutBackMsec();
    if (putBack > video.soundPutBack)
        video.startTime = Math_WrapAdd(video.startTime, putBack - video.soundPutBack);
    video.soundPutBack = putBack; // less once the raw samples have been restarted
}

// A video whose file is used up ends once its sound has played, or at the latest end.
static void endOnceSoundHasPlayed(cinHandle_t& video, int32_t now)
{
    if (!video.endTime || (S_RawSamplesLeftMsec() != 0 && Math_WrapSub(now, *video.endTime) < 0))
        return;
    video.status = CIN_ENDED;
    video.soundStartsAfresh = video.flags & CIN_LOOP;
}

void CIN_CatchUp(cinHandle_t& video, int leastFrames)
{
    const int32_t now = videoClock();
    const int32_t gap = Math_WrapSub(now, video.lastTime);
    if ((video.flags & CIN_SHADER) && (gap > MAX_TEXTURE_GAP_MSEC || gap < -MAX_TEXTURE_GAP_MSEC))
        video.startTime = Math_WrapAdd(video.startTime, gap);

    const auto framesDue = [&] { return int64_t{Math_WrapSub(now, video.startTime)} * ROQ_FRAME_RATE / 1000; };
    const auto playing = [&] { return video.status == CIN_PLAYING && !video.endTime; };
    followSound(video);
    while (playing() && video.frameCounter < std::max<int64_t>(framesDue(), leastFrames)) {
        CIN_ReadChunks(video);
        followSound(video);
    }
    if (playing() && video.frameCounter >= 0 && !(video.flags & CIN_SILENT))
        readAheadForSound(video, now);

    endOnceSoundHasPlayed(video, now);
    video.lastTime = now;
}
