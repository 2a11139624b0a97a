// How long a bare maze takes to get its links and its clusters, and the longest frame on the way.
#include "bench/support/goals.h"
#include "botlib/aas/clusters.h"
#include "botlib/aas/reachability.h"
#include "botlib/aas/world.h"
#include "tests/botlib/bot_files.h"
#include "tests/botlib/host.h"
#include "tests/botlib/maze.h"

#include <chrono>

namespace {

// Milliseconds, each the best of the repetitions.
struct timing_t {
    // Designated initialisers fill only this member in the table below, so the figures start from
    // their defaults.
    mazeRecipe_t recipe;
    int areas;
    // Infinity lets std::min in finishWorld take the first repetition's figure whatever it is.
    double links = INFINITY, clusters = INFINITY, longestFrame = INFINITY;
};

} // namespace

// The position here is the argument that DenseRange hands to finishWorld, so a new maze also needs
// that range widened.
static timing_t timings[] = {{{.seed = 1, .roomsAlong = 3, .tilesAlong = 7, .raisedPercent = 0}},
                             {{.seed = 1, .roomsAlong = 4, .tilesAlong = 9}}};
static testEngine_t* testEngine;

void setUpBenchmarks(testEngine_t& engine)
{
    testEngine = &engine;
    putBlankBotFiles(engine);
    engine.boot();
}

// Takes a lambda or a plain function such as AAS_BuildClustering. The steady clock cannot be set
// back in the middle of a measurement.
template <typename Action>
static double millisecondsOf(Action action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

static const botExportTable& loadBareMaze(const mazeRecipe_t& recipe)
{
    const maze_t maze(recipe);
    const navigableMap_t files = writeNavigableMap(maze.map, maze.options);
    testEngine->putFile("maps/maze.bsp", files.bsp);
    testEngine->putFile("maps/maze.aas", files.aas);
    // Both recipes and all repetitions share one map name, so the map left from before is dropped
    // ahead of loading the new files.
    CM_UnloadMap();
    const botExportTable& bots = connectBotLibrary();
    // The collision map is loaded within this argument, so both the map and its checksum are in
    // place before BotLoadMap runs.
    bots.BotLibSetVariable("sv_mapChecksum", std::to_string(CM_LoadMap("maps/maze.bsp", false)).c_str());
    bots.BotLibStartup();
    if (bots.BotLoadMap("maze") != BOTERR_NONE)
        throw std::runtime_error(botHost.prints);
    return bots;
}

static void finishWorld(benchmark::State& state)
{
    timing_t& timing = timings[state.range()];
    const botExportTable& bots = loadBareMaze(timing.recipe);
    for (auto _ : state) {
        double links = 0, longestSlice = 0;
        for (bool isBusy = true; isBusy;) {
            // Each step does one slice of the work and tells whether more is left. The slices add
            // up to the time for links, and the slowest competes for the longest frame.
            const double slice = millisecondsOf([&] { isBusy = AAS_ReachabilityStep(); });
            links += slice;
            longestSlice = std::max(longestSlice, slice);
        }
        // The last frame clusters, writes the file and sets up routing. Clustering is then repeated by itself.
        const double lastFrame = millisecondsOf([&] { bots.BotStartFrame(0); });
        // The clustering in the frame above may have marked portals, so the marks are cleared to
        // make the timed run find them again.
        for (aas_areaprops_t& props : aasworld.areaProps)
            props.contents &= ~(ACONT_CLUSTERPORTAL | ACONT_ROUTEPORTAL | ACONT_VIEWPORTAL);
        timing.clusters = std::min(timing.clusters, millisecondsOf(AAS_BuildClustering));
        timing.areas = aasworld.numAreas() - 1;
        timing.links = std::min(timing.links, links);
        // Slices of 3, 5 and 4 ms with a last frame of 9 ms give 9 for this repetition, which is
        // kept if the earlier ones gave more.
        timing.longestFrame = std::min(timing.longestFrame, std::max(longestSlice, lastFrame));
    }
    bots.BotLibShutdown();
    Hunk_Clear();
}

// One iteration, because finishWorld loads the maze before its loop and a second pass would find
// the links already made. Each repetition calls finishWorld afresh.
BENCHMARK(finishWorld)->DenseRange(0, 1)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

void reportGoals()
{
    for (const timing_t& timing : timings) {
        reportFigure(Com_Fmt("Finding the links of %d areas, seconds", timing.areas), timing.links / 1000);
        reportFigure(Com_Fmt("Clustering %d areas, ms", timing.areas), timing.clusters);
        reportFigure(Com_Fmt("The longest frame in finishing %d areas, ms", timing.areas), timing.longestFrame);
    }
}
