// The input is a video, played for a while under flags that its length chooses, with the sound system running.
#include "client/cinematic/cinematic.h"
#include "client/cvars.h"
#include "client/state.h"
#include "filesystem/filesystem.h"
#include "sound/sound.h"
#include "tests/fuzz/fuzz.h"
#include "tests/support/scripted/speaker.h"
#include "tools/video/roq_writer.h"

// Touches both ends of the picture, for the sanitizer.
static void upload(int, int, int columns, int rows, const uint8_t* pixels, int, bool)
{
    // Storing into a volatile keeps both reads from being optimised away. A pixel takes four
    // bytes, so a 32 by 32 picture is read at bytes 0 and 4095.
    [[maybe_unused]] const volatile int ends = pixels[0] + pixels[columns * rows * 4 - 1];
}

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.boot();
    CL_RegisterCvars();
    S_InitSoundSystem();
    S_OpenRegistration();
    rendererApi.RE_UploadCinematicFrame = upload;

    const bytes_t sound = {1, 2, 0x83, 0xFF};
    return {roqWriter_t().chunk(ROQ_STEREO, 9, sound).info(32, 32).busyFrame(1).busyFrame(2).bytes,
            roqWriter_t().info(64, 16).chunk(ROQ_PACKET, 3).chunk(ROQ_MONO, 0, sound).flatFrame(9).flatFrame(99).bytes,
            roqWriter_t().chunk(ROQ_CONTAINER).info(512, 16).flatFrame(9).chunk(ROQ_IGNORED).bytes,
            roqWriter_t()
                .info(16, 16)
                .flatFrame(9)
                .chunk(ROQ_MONO, 0, sound)
                .chunk(ROQ_FRAME)
                .chunk(ROQ_MONO, 0, sound)
                .bytes};
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    engine.putFile("video/x.roq", input);
    // Counted before playing, so that the check at the end finds a handle that stop() leaves open.
    const int handles = FS_OpenHandleCount();
    S_HaltAllSounds();
    cls.glInfo.textureSizeLimit = input.size() % 5 == 0 ? 256 : 2048;

    // The length's own bits serve as the flags: each of the four is set just when the length has
    // that bit.
    const int flags = static_cast<int>(input.size()) & (CIN_LOOP | CIN_HOLD | CIN_SILENT | CIN_SHADER);
    const int handle = trFMV::play("x.roq", 0, 0, 640, 480, flags);
    const bool advancedLate = input.size() % 3 == 0; // after mixes, as a module may
    for (const int msec : {0, 40, 90, 5000, 40}) {
        scripted.now += msec;
        // Keeps the speaker in step with the clock at 22050 frames a second: 40 ms plays 882
        // frames.
        speaker.framesPlayed += msec * 22050 / 1000;
        S_RunFrame();
        // For these lengths the first sound frame runs before the video has been advanced at all.
        if (msec == 0 && advancedLate)
            continue;
        CIN_Advance(handle);
        CIN_UploadFrame(handle);
    }
    trFMV::stop(handle);

    // Each input adds 5170 ms, so the clock wraps after about 200 inputs instead of growing for as
    // long as the process lives.
    scripted.now %= 1 << 20;
    if (FS_OpenHandleCount() != handles)
        std::abort();
}

FUZZ_TARGET(roq, setUp, run);
