// Reading and decoding a 512 by 512 video with sound, against the time that it lasts.
#include "client/cinematic/cinematic.h"
#include "bench/support/goals.h"
#include "client/cvars.h"
#include "tools/video/roq_writer.h"

// Plays a generated video of FRAMES frames from opening to end, with the scripted clock standing
// in for real time. setUpBenchmarks writes the file, playVideo decodes it, and reportGoals turns
// the time of a whole play into the share of one frame's duration.
constexpr int FRAMES = 30;

void setUpBenchmarks(testEngine_t& engine)
{
    roqWriter_t video;
    video.info(512, 512);
    // Two bytes for each sampling moment, one for each channel, make the sound last as long as the
    // frame.
    for (uint32_t frame = 0; frame < FRAMES; frame++)
        video.chunk(ROQ_STEREO, 0, bytes_t(2 * ROQ_SAMPLE_RATE / ROQ_FRAME_RATE, 3)).busyFrame(frame);
    engine.putFile("video/busy.roq", video.bytes);
    engine.boot();
    CL_RegisterCvars();
}

// From opening the file to its end.
static void playVideo(benchmark::State& state)
{
    for (auto _ : state) {
        const int handle = trFMV::play("busy.roq", 0, 0, 640, 480, 0);
        CIN_Advance(handle);
        // Jumps over the length of the whole video, so that all its frames are due in the next
        // call.
        scripted.now += FRAMES * 1000 / ROQ_FRAME_RATE;
        if (CIN_Advance(handle) != CIN_PLAYING)
            state.SkipWithError("the video is damaged");
        trFMV::stop(handle);
    }
}
BENCHMARK(playVideo);

void reportGoals()
{
    reportAtMost("share of its 33 ms that a 512 by 512 video frame takes",
                 secondsOf("playVideo") / FRAMES * ROQ_FRAME_RATE, 0.1);
}
