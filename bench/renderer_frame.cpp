// A whole frame, front end and back end, on a driver whose calls do nothing. Each surface is a lightmapped wall piece
// of 20 triangles, in one of 100 shaders of two stages.
#include "bench/support/goals.h"
#include "renderer/backend/backend.h"
#include "tests/support/scripted/renderer.h"
#include "tools/image/image_writer.h"
#include "tools/map/map_writer.h"

static constexpr int SHADERS = 100;
static constexpr int QUADS_PER_SURFACE = 10;
static constexpr double FRAME_SECONDS = 0.011;

// The 5,000 surfaces' vertexes and indexes fill 6 MB, which stay in the last-level cache only while the other cores
// leave them room: drawn from memory, that frame costs up to twice as much, and one of half the scene is hit far less
// often. So each figure is the best of many short repetitions. scripts/bench shuffles the repetitions of all four
// (--benchmark_enable_random_interleaving), and so there most of them begin after a load, whose first frames are slow
// while the caches settle: those are drawn before the timing starts. Without that flag the repetitions of a figure run
// one after another, after a single load.
static constexpr int REPETITIONS = 25;
static constexpr double REPETITION_SECONDS = 0.02;
static constexpr int SETTLING_FRAMES = 20;

namespace {

struct scene_t {
    int visible, hidden; // surfaces, before the viewer and in a room that cannot be seen
    bool multitexture;
};

} // namespace

static testEngine_t* engine;
static testRenderer_t* renderer;

static mapSoup_t makeStrip(int number, float x)
{
    mapSoup_t strip{.material = {.name = "wall" + std::to_string(number % SHADERS)}};
    const vec3f_t corner = {x, static_cast<float>(number % 80 * 10 - 400), static_cast<float>(number / 80 % 400 - 200)};
    for (int column = 0; column <= QUADS_PER_SURFACE; column++)
        for (const float z : {0.f, 1.f})
            strip.vertexes.push_back(
                {.position = corner + vec3f_t{0, static_cast<float>(column), z}, .normal = {-1, 0, 0}});
    for (int first = 0; first < QUADS_PER_SURFACE * 2; first += 2)
        strip.indexes.insert(strip.indexes.end(), {first, first + 2, first + 1, first + 1, first + 2, first + 3});
    return strip;
}

static void loadScene(const scene_t& scene)
{
    const bounds_t seen = {{-64, -512, -256}, {1024, 512, 256}}, unseen = {{2048, -512, -256}, {3072, 512, 256}};
    const mapMaterial_t bare = {.surfaceFlags = SURFACE_NO_DRAW};
    mapDescription_t map{.world = {.brushes = roomBrushes(seen, bare)}, .clusters = {{seen, 0, {1}}, {unseen}}};
    std::ranges::copy(roomBrushes(unseen, bare), std::back_inserter(map.world.brushes));
    for (int i = 0; i < scene.visible + scene.hidden; i++)
        map.world.soups.push_back(makeStrip(i, i < scene.visible ? 900 : 2900));
    engine->putFile("maps/walls.bsp", writeMap(map));

    testEngine_t::run(scene.multitexture ? "r_ext_multitexture 1" : "r_ext_multitexture 0");
    (*renderer)->RE_Shutdown(true);
    renderer->restart();
    (*renderer)->RE_LoadWorldMap("maps/walls.bsp");
}

static void frame(benchmark::State& state, const scene_t& scene)
{
    const std::function<void()> fill = [] { (*renderer)->RE_RenderScene(testView()); };
    static scene_t loaded;
    if (loaded.visible != scene.visible || loaded.hidden != scene.hidden || loaded.multitexture != scene.multitexture) {
        loadScene(loaded = scene);
        for (int i = 0; i < SETTLING_FRAMES; i++)
            renderer->frame(fill);
    }

    for (auto _ : state)
        renderer->frame(fill);

    const int passes = scene.multitexture ? 1 : 2;
    if (backEnd.counters.totalIndexes != scene.visible * QUADS_PER_SURFACE * 6 * passes)
        state.SkipWithError("the frame did not draw the scene");
}

BENCHMARK_CAPTURE(frame, twoPasses, scene_t{5000, 0, false})->Repetitions(REPETITIONS)->MinTime(REPETITION_SECONDS);
BENCHMARK_CAPTURE(frame, multitexture, scene_t{5000, 0, true})->Repetitions(REPETITIONS)->MinTime(REPETITION_SECONDS);
BENCHMARK_CAPTURE(frame, half, scene_t{2500, 0, false})->Repetitions(REPETITIONS)->MinTime(REPETITION_SECONDS);
BENCHMARK_CAPTURE(frame, largeMap, scene_t{5000, 15000, false})->Repetitions(REPETITIONS)->MinTime(REPETITION_SECONDS);

void setUpBenchmarks(testEngine_t& booted)
{
    engine = &booted;
    std::string script;
    for (int i = 0; i < SHADERS; i++)
        script += "wall" + std::to_string(i) +
                  "\n{\n{\nmap $lightmap\nrgbGen identity\n}\n{\nmap wall.tga\nblendfunc filter\n}\n}\n";
    booted.putFile("scripts/walls.shader", script);
    booted.putFile("wall.tga", writeTga(solidPicture(8, 8, {200, 100, 50, 255})));
    booted.boot("+set dedicated 1 +set com_hunkMegs 128");
    testEngine_t::run("");
    renderer = new testRenderer_t;
}

void reportGoals()
{
    const double whole = secondsOf("frame/twoPasses");
    reportAtMost("5,000 surfaces, 100,000 triangles, two passes / 11 ms", whole / FRAME_SECONDS, 0.25);
    reportAtMost("the same with multitexture / 11 ms", secondsOf("frame/multitexture") / FRAME_SECONDS, 0.25);
    reportAtMost("that frame / one with half as much in view", whole / secondsOf("frame/half"), 2.5);
    reportAtMost("that frame in a map four times the size / in its own", secondsOf("frame/largeMap") / whole, 1.25);
}
