/*
 * Plays one WAV file at a time by copying it in blocks into the ring of raw samples. Starting a
 * track opens the file, and its header sets the format and the frames left. Each call of
 * S_StreamMusic then reads until the ring is full, and where the file ends it opens the loop
 * instead. An open file handle is what marks music as playing.
 */
#include "sound/music.h"

#include "core/path.h"
#include "core/print.h"
#include "core/text.h"
#include "filesystem/filesystem.h"
#include "filesystem/system.h"
#include "sound/device.h"
#include "sound/raw.h"
#include "sound/state.h"
#include "sound/wav.h"

constexpr int READ_AHEAD_BYTES = 65536;
constexpr int MAX_READ_BYTES = 30000;
constexpr int32_t MAX_CHUNK_LENGTH = 0xFFFFFFF;
constexpr float MAX_MUSIC_VOLUME = 1e6f; // keeps the running average finite
constexpr char EXTENSION[] = ".wav";

static struct {
    fsHandle_t file;
    wavFormat_t format;
    int32_t framesLeft;
    fixedText_t<MAX_VKPATH> loopName;
    float volume = 0.5f;
} music;

static int frameBytes()
{
    return music.format.width() * music.format.channels;
}

static void closeMusicFile()
{
    if (!music.file)
        return;
    Sys_StreamCloseHint(music.file);
    // The samples already in the ring stay, so a new track or a loop follows on from them;
    // S_EndBackgroundTrack drops them itself.
    FS_CloseHandle(std::exchange(music.file, 0));
}

// Zero when the file ends first.
template <fixedRecord T>
static T readRecord(fsHandle_t file)
{
    T record;
    return FS_Read(&record, sizeof record, file) == sizeof record ? record : T{};
}

// The length of the next chunk when it is the wanted one, else 0.
static int32_t S_MusicReadChunk(fsHandle_t file, std::string_view id)
{
    const auto header = readRecord<riffChunkHeader_t>(file);
    return header.is(id) && header.length >= 0 && header.length <= MAX_CHUNK_LENGTH ? header.length : 0;
}

// A stream cannot search, so the format must come first, in its short form, and the data straight after it.
static bool readHeader(fsHandle_t file, const char* name)
{
    readRecord<std::array<uint8_t, RIFF_HEADER_BYTES>>(file);
    if (!S_MusicReadChunk(file, "fmt ")) {
        Com_Print("No fmt chunk in %s\n", name);
        return false;
    }
    const wavFormat_t& format = music.format = readRecord<wavFormat_t>(file);
    if (!format.isPlainPcm() || (format.channels != 1 && format.channels != 2)) {
        Com_Print("Not a microsoft PCM format wav: %s\n", name);
        return false;
    }
    if (format.channels != 2 || format.rate != WAV_USUAL_RATE)
        Com_Print("^3WARNING: music file %s is not 22k stereo\n", name);

    // Dividing by the size of a frame needs the format read and checked by now. A missing data
    // chunk gives 0, and a torn last frame is not counted.
    music.framesLeft = S_MusicReadChunk(file, "data") / frameBytes();
    if (music.framesLeft == 0)
        Com_Print("No data chunk in %s\n", name);
    return music.framesLeft > 0;
}

void S_StartBackgroundTrack(const char* intro, const char* loop)
{
    if (!intro)
        intro = "";
    if (!loop || !*loop)
        loop = intro;
    Com_DevPrint("S_StartBackgroundTrack( %s, %s )\n", intro, loop);
    // Without an intro the call changes nothing: a track that plays goes on, with its old loop.
    if (!*intro)
        return;

    char name[MAX_VKPATH];
    VK_strncpyz(std::span(name, sizeof name - std::strlen(EXTENSION)), intro);
    COM_AddMissingExtension(name, EXTENSION);
    music.loopName = fixedText_t<MAX_VKPATH>(loop);
    closeMusicFile();

    ownedHandle_t file;
    FS_FOpenFileRead(name, file.out(), true);
    if (!file) {
        Com_Print("^3WARNING: couldn't open music file %s\n", name);
    } else if (readHeader(file.get(), name)) {
        music.file = file.release();
        Sys_StreamOpenHint(music.file, READ_AHEAD_BYTES);
    }
}

void S_EndBackgroundTrack()
{
    if (!music.file)
        return;
    closeMusicFile();
    S_DropRawSamples();
}

void S_ForgetMusicLoop()
{
    music.loopName = {};
}

const char* S_MusicLoopName()
{
    return music.file ? music.loopName.c_str() : nullptr;
}

// As many of the file's frames as fill the room in the ring, in one read.
static int32_t framesToRead()
{
    // At four bytes a frame, one read is at most 7500 frames. Asking for the room also restarts a
    // stream that fell behind, so this is more than a query.
    return std::min({S_RawFramesFitting(music.format.rate), music.framesLeft, MAX_READ_BYTES / frameBytes()});
}

static void streamFrames(int32_t frames)
{
    uint8_t buffer[MAX_READ_BYTES];
    const int bytes = frames * frameBytes();
    // The count comes from the header, so a file cut short ends up here: the music stops without
    // going on to its loop.
    if (Sys_StreamFread(buffer, 1, bytes, music.file) != bytes) {
        Com_Print("StreamedRead failure on music track\n");
        S_EndBackgroundTrack();
        return;
    }
    const wavFormat_t& format = music.format;
    S_RawSamples({buffer, static_cast<size_t>(bytes)}, format.rate, format.width(), format.channels, music.volume);

    music.framesLeft -= frames;
    if (music.framesLeft > 0)
        return;
    closeMusicFile();
    // A copy, because starting the track writes music.loopName from its argument.
    if (const auto loop = music.loopName; !loop.empty())
        S_StartBackgroundTrack(loop.c_str(), loop.c_str());
}

void S_StreamMusic()
{
    if (!music.file)
        return;
    // Glides to two thirds of the cvar's value.
    music.volume = (std::clamp(snd.musicVolume->value, -MAX_MUSIC_VOLUME, MAX_MUSIC_VOLUME) * 2 + music.volume) * 0.25f;
    // With the cvar at 0.25 the volume goes from 0.5 to 0.25, then 0.1875, towards 0.167. At zero
    // or below nothing is read, so the track waits at its place.
    if (music.volume <= 0)
        return;

    // The file is checked each time round, because a block can end the music or lead into a loop
    // of another format.
    for (int32_t frames; music.file && (frames = framesToRead()) > 0;)
        streamFrames(frames);
}
