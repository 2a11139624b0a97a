#include "client/cinematic/playback.h"

#include "client/lifecycle.h"
#include "client/state.h"
#include "core/common.h"
#include "core/print.h"
#include "filesystem/system.h"
#include "sound/sound.h"

// A texture that has been out of sight for longer goes on where it was.
constexpr int32_t MAX_TEXTURE_GAP_MSEC = 100;

static struct {
    roqDecoder_t decoder;
    const cinHandle_t* owner;
    uint8_t payload[ROQ_MAX_PAYLOAD];
    roqSamplePair_t samples[ROQ_MAX_PAYLOAD];
} shared;

// The timescale counts twice.
static int32_t videoClock()
{
    return Math_FloatToInt(CL_ScaledTime() * double{com_timescale->value});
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
    shared.owner = &video;
    shared.decoder.width = shared.decoder.height = 0;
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

static void takeAudio(const cinHandle_t& video, const roqChunkHeader_t& header, byteSpan_t payload)
{
    if (video.flags & CIN_SILENT)
        return;
    // The mixer's clock has stood still while the file was opened.
    if (header.type == ROQ_STEREO && video.frameCounter == -1) {
        S_RunFrame();
        S_RestartRawSamples();
    }
    const auto pairs = RoQ_DecodeAudio(header, payload, shared.samples);
    S_RawSamples({reinterpret_cast<const uint8_t*>(pairs.data()), pairs.size_bytes()}, ROQ_SAMPLE_RATE, sizeof(int16_t),
                 2, 1);
}

static bool takeChunk(cinHandle_t& video, const roqChunkHeader_t& header, byteSpan_t payload)
{
    switch (header.type) {
    case ROQ_INFO: return takeInfo(video, payload);
    case ROQ_CODEBOOK: return RoQ_ReadCodebook(shared.decoder, header.argument, payload);
    case ROQ_FRAME: return takeFrame(video, header.argument, payload);
    case ROQ_MONO:
    case ROQ_STEREO: takeAudio(video, header, payload); return true;
    case ROQ_IGNORED:
    case ROQ_CONTAINER:
    case ROQ_PACKET: return true;
    default: return false;
    }
}

// A video without a frame has nothing to hold or repeat.
static void reachEndOfFile(cinHandle_t& video)
{
    if (video.frameInThisPass && (video.flags & CIN_HOLD))
        video.status = CIN_IDLE;
    else if (video.frameInThisPass && (video.flags & CIN_LOOP))
        CIN_Restart(video);
    else
        video.status = CIN_ENDED;
}

// One chunk, and those that a packet ties to it.
static void CIN_ReadChunks(cinHandle_t& video)
{
    for (int following = 0; following >= 0 && video.status == CIN_PLAYING; following--) {
        roqChunkHeader_t header;
        if (!readWhole(video.file, &header, sizeof header))
            return reachEndOfFile(video);
        if (header.payloadSize() > ROQ_MAX_PAYLOAD || header.type == ROQ_SIGNATURE) {
            Com_DevPrint("roq_size>65536||roq_id==0x1084\n");
            video.status = CIN_ENDED;
            return;
        }

        const int size = header.type == ROQ_CONTAINER || header.type == ROQ_PACKET ? 0 : header.payloadSize();
        if (!readWhole(video.file, shared.payload, size))
            return reachEndOfFile(video);
        if (!takeChunk(video, header, {shared.payload, static_cast<size_t>(size)}))
            video.status = CIN_ENDED;
        if (header.type == ROQ_PACKET)
            following = header.argument;
    }
}

void CIN_CatchUp(cinHandle_t& video, int leastFrames)
{
    const int32_t now = videoClock();
    const int32_t gap = Math_WrapSub(now, video.lastTime);
    if ((video.flags & CIN_SHADER) && (gap > MAX_TEXTURE_GAP_MSEC || gap < -MAX_TEXTURE_GAP_MSEC))
        video.startTime = Math_WrapAdd(video.startTime, gap);

    const auto framesDue = [&] { return int64_t{Math_WrapSub(now, video.startTime)} * ROQ_FRAME_RATE / 1000; };
    while (video.status == CIN_PLAYING && video.frameCounter < std::max<int64_t>(framesDue(), leastFrames))
        CIN_ReadChunks(video);
    video.lastTime = now;
}
