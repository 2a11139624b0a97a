// What the platform's GL layer adds to a GL call and to a hand-off, over the scripted machine.
#include "bench/support/goals.h"
#include "platform/gl/binding.h"
#include "tests/platform/support/fixture.h"

#include <condition_variable>
#include <mutex>
#include <thread>

// This program runs the real platform layer, so the scripted engine that the others boot is not linked.
testEngine_t::testEngine_t() = default;

void setUpBenchmarks(testEngine_t&)
{
    startPlatform("+set r_drawBuffer GL_FRONT");
    GLimp_Init();

    // The log has been on, so the figure also shows that it leaves nothing behind.
    VKGL_PointAtWrappers();
    VKGL_PointAtDriver();
}

static decltype(vkglVertex3f) driverFunction;

template <auto& pointer>
static void callThrough(benchmark::State& state)
{
    VKGL_Assign(driverFunction, vkglDriverSet[ENTRY_glVertex3f]);
    for (auto _ : state) {
        pointer(1, 2, 3);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(callThrough<vkglVertex3f>)->Name("glCall");
BENCHMARK(callThrough<driverFunction>)->Name("directCall");

static void handOff(benchmark::State& state)
{
    GLimp_StartRenderThread([] {
        while (GLimp_RenderThreadWait())
            GLimp_EndFrame();
    });
    for (auto _ : state) {
        GLimp_AwaitRenderer();
        GLimp_HandToRenderer(&state);
    }
    GLimp_HandToRenderer(nullptr);
}
BENCHMARK(handOff)->UseRealTime();

static void bareRoundTrip(benchmark::State& state)
{
    enum turn_t { MAIN, OTHER, NOBODY } turn = MAIN;
    std::mutex lock;
    std::condition_variable changed;
    const auto pass = [&](turn_t to) {
        std::unique_lock held(lock);
        turn = to;
        held.unlock();
        changed.notify_all();
    };
    const auto waitWhile = [&](turn_t theirs) {
        std::unique_lock held(lock);
        changed.wait(held, [&] { return turn != theirs; });
        return turn;
    };

    std::jthread other([&] {
        while (waitWhile(MAIN) == OTHER)
            pass(MAIN);
    });
    for (auto _ : state) {
        pass(OTHER);
        waitWhile(OTHER);
    }
    pass(NOBODY);
}
BENCHMARK(bareRoundTrip)->UseRealTime();

void reportGoals()
{
    reportAtMost("GL call with the log off / direct pointer call", secondsOf("glCall") / secondsOf("directCall"), 1.1);
    reportAtMost("render-thread hand-off / condition-variable round trip",
                 secondsOf("handOff") / secondsOf("bareRoundTrip"), 2);
}
