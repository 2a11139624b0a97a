// No demo file gets further than a drop error.
#include "tests/fuzz/client_session.h"

// Plays each input as a demo file for a limited number of frames, starting from a seed whose
// records each hold a sequence number, a size and a server message.
static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    startFuzzedClient(engine, "+set timedemo 1");
    bytes_t demo;
    for (int32_t sequence = 10; const bytes_t& message : sampleServerMessages()) {
        appendRecord(demo, sequence++);
        appendRecord(demo, static_cast<int32_t>(message.size()));
        appendBytes(demo, message);
    }
    return {demo};
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    engine.putFile("demos/fuzz.dm_68", input);
    runAsFrame([] {
        Cmd_RunLine("demo fuzz.dm_68");
        // The demo may end sooner, but a long one is cut off after 20 frames.
        for (int frame = 0; frame < 20 && conn.demoPlaying; frame++)
            CL_RunFrame(50);
    });
    CL_CloseConnection(true);
}

FUZZ_TARGET(demo, setUp, run);
