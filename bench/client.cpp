// The client's own share of a frame, in a timedemo of 256 moving entities. The GL calls do nothing, and the client game
// takes each snapshot but draws nothing.
#include "client/client.h"
#include "bench/support/goals.h"
#include "client/connection/server_message.h"
#include "tests/client/client_rig.h"
#include "tests/support/test_message.h"

// Times the client on a recorded demo and on the parsing of a single snapshot. setUpBenchmarks
// plays on a scripted server to make both inputs, the demo and the bytes in fullSnapshot, and then
// lets the server go. Each benchmark, and the allocation count in reportGoals, calls startDemo
// first so that the connection is active when frames are run or messages parsed.
constexpr int DEMO_FRAMES = 600;
constexpr double FRAME_SECONDS = 0.011;

static clientRig_t* client;
static bytes_t fullSnapshot;

static void moveEntities(scriptedWorld_t& world)
{
    for (int number = 0; number < MAX_SNAPSHOT_ENTITIES; number++) {
        // Every entity changes its time, place and angle in each frame, so none can be left out of
        // a snapshot as unchanged.
        netEntityState_t& entity = world.entities[number];
        entity.entityNumber = entity.modelindex = number;
        entity.pos.trTime = world.time;
        // The sideways step grows with the number: entity 0 has none and entity 100 moves 1 unit a
        // frame, so the entities drift apart.
        entity.pos.trBase += vec3f_t{1.25f, static_cast<float>(number) * 0.01f, 0};
        entity.apos.trBase.y += 3;
    }
    world.player.origin.x += 1.25f;
}

void setUpBenchmarks(testEngine_t& engine)
{
    client = new clientRig_t(engine);
    scriptedServer_t& server = client->joinScriptedServer();
    client->run("record bench");
    for (int frame = 0; frame < DEMO_FRAMES; frame++) {
        moveEntities(server.world);
        client->frames();
    }

    testMessage_t msg;
    MSG_WriteInt32(msg, 0);
    server.writeSnapshot(msg);
    MSG_WriteU8(msg, svc_end);
    fullSnapshot = msg.bytes();

    // Disconnecting ends the recording before the demo is played back.
    client->run("disconnect; timedemo 1");
    client->server.reset();
}

static void startDemo()
{
    client->run("demo bench");
    client->framesUntil(CONN_ACTIVE);
}

static void timedemoFrame(benchmark::State& state)
{
    startDemo();
    for (auto _ : state) {
        CL_RunFrame(1);
        // Starts over before the demo runs out, once the count passes 580 of the 600 frames. The
        // clock is stopped meanwhile, as loading is no part of a frame.
        if (conn.timeDemoFrames > DEMO_FRAMES - 20) {
            state.PauseTiming();
            startDemo();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(timedemoFrame);

static void parseSnapshot(benchmark::State& state)
{
    startDemo();
    testMessage_t msg(fullSnapshot);
    // Rewinding lets the same bytes be parsed again without building a new message.
    for (auto _ : state)
        CL_ParseServerMessage(msg.rewind());
}
BENCHMARK(parseSnapshot);

void reportGoals()
{
    // The limit of 0.05 comes to 0.55 ms of the 11.
    reportAtMost("client's share of an 11 ms timedemo frame", secondsOf("timedemoFrame") / FRAME_SECONDS, 0.05);
    reportFigure("microseconds to parse a snapshot of 256 entities", secondsOf("parseSnapshot") * 1e6);

    startDemo();
    testMessage_t msg(fullSnapshot);
    const int64_t allocations = allocationsBy([&] { CL_ParseServerMessage(msg.rewind()); });
    reportAtMost("allocations to parse it", static_cast<double>(allocations), 0);
}
