// Route queries across a maze of 2000 areas, with warm caches and with none, beside a plain search of the same links.
#include "bench/support/goals.h"
#include "botlib/aas/routes.h"
#include "botlib/aas/world.h"
#include "tests/botlib/bot_files.h"
#include "tests/botlib/host.h"
#include "tests/botlib/maze.h"

#include <queue>

// Compares the library's route queries with a Dijkstra search over the same links, written here as
// the yardstick. setUpBenchmarks loads a maze, waits until its world is ready and draws 64 pairs
// of areas that have a route between them. The benchmarks share that list and run all of it in
// each pass, so their times can be divided by each other directly. warmRoute asks every query once
// before timing, while coldRoute empties the caches ahead of each query with the clock stopped.
struct trip_t {
    int area, goal;
};
static std::vector<trip_t> trips;

static void loadMaze(testEngine_t& engine)
{
    const maze_t maze({.seed = 1, .roomsAlong = 5, .tilesAlong = 9, .doorPercent = 85, .raisedPercent = 0});
    const navigableMap_t files = writeNavigableMap(maze.map, maze.options);
    engine.putFile("maps/maze.bsp", files.bsp);
    engine.putFile("maps/maze.aas", files.aas);
    putBlankBotFiles(engine);
    engine.boot();

    const botExportTable& bots = connectBotLibrary();
    bots.BotLibSetVariable("sv_mapChecksum", std::to_string(CM_LoadMap("maps/maze.bsp", false)).c_str());
    bots.BotLibStartup();
    bots.BotLoadMap("maze");
    // The first condition ends the loop when no world was loaded, since waiting for it to become
    // ready would then go on for ever.
    while (AAS_WorldLoaded() && !AAS_WorldReady())
        bots.BotStartFrame(0);
    // The reported goals speak of 2000 areas, so a smaller world stops the program with the
    // library's messages.
    if (aasworld.numAreas() < 2000)
        throw std::runtime_error(botHost.prints);
}

// Starts from the middle of the area. Zero is taken to mean that there is no route, which
// setUpBenchmarks uses to reject a pair.
static int route(const trip_t& trip)
{
    return AAS_GoalAreaTravelTime(trip.area, &aasworld.areas[trip.area].center, trip.goal, TRAVFL_DEFAULT);
}

void setUpBenchmarks(testEngine_t& engine)
{
    loadMaze(engine);
    // The seed is fixed and the generator's sequence is set by the C++ standard, so each run draws
    // the same trips from the same maze.
    std::mt19937 random(2);
    // Leaves out area 0. With 2001 areas the remainder is 0 to 1999 and the result 1 to 2000.
    const auto anyArea = [&] { return 1 + static_cast<int>(random() % (aasworld.numAreas() - 1)); };
    while (trips.size() < 64) {
        if (const trip_t trip = {anyArea(), anyArea()}; route(trip))
            trips.push_back(trip);
    }
}

// Dijkstra's, which stops at the goal. An area is crossed from where the best link so far arrives.
static int search(const trip_t& trip)
{
    using entry_t = std::pair<int, int>; // time, area
    // std::greater turns the queue round, so that the smallest time is on top.
    std::priority_queue<entry_t, std::vector<entry_t>, std::greater<>> open;
    std::vector<int> times(aasworld.numAreas(), INT32_MAX);
    std::vector<vec3f_t> arrivals(aasworld.numAreas());
    arrivals[trip.area] = aasworld.areas[trip.area].center;
    // The assignment within the call also sets the starting area's own time to 0, so no link back
    // to it can look like an improvement.
    for (open.emplace(times[trip.area] = 0, trip.area); !open.empty();) {
        const auto [time, area] = open.top();
        open.pop();
        if (area == trip.goal)
            return time;
        // An improved area is pushed again while its old entry stays queued. If it was pushed at
        // 90 and then at 70, the entry of 90 comes up later, exceeds 70 and is skipped.
        if (time > times[area])
            continue;
        for (const aas_reachlink_t& link : AAS_AreaLinks(area)) {
            const int arrival = time + AAS_InAreaTravelTime(area, arrivals[area], link.start) + link.travelTime;
            // The same travel flags as in route(), so that both sides may use the same kinds of
            // link.
            if (arrival < times[link.areaNum] && (AAS_TravelTypeFlag(link.travelType) & TRAVFL_DEFAULT)) {
                arrivals[link.areaNum] = link.end;
                open.emplace(times[link.areaNum] = arrival, link.areaNum);
            }
        }
    }
    return 0;
}

static void plainSearch(benchmark::State& state)
{
    for (auto _ : state) {
        for (const trip_t& trip : trips)
            benchmark::DoNotOptimize(search(trip));
    }
}

static void routeAll()
{
    for (const trip_t& trip : trips)
        benchmark::DoNotOptimize(route(trip));
}

static void warmRoute(benchmark::State& state)
{
    // Fills the caches before the timed loop begins.
    routeAll();
    for (auto _ : state)
        routeAll();
}

// Closing and opening every portal leaves no cache at all.
static void coldRoute(benchmark::State& state)
{
    for (auto _ : state) {
        for (const trip_t& trip : trips) {
            // This is done for each query and not once a pass, because one query leaves caches
            // behind that the next could use.
            state.PauseTiming();
            for (int portal = 1; portal < aasworld.numPortals(); portal++) {
                AAS_EnableRoutingArea(aasworld.portals[portal].areaNum, 0);
                AAS_EnableRoutingArea(aasworld.portals[portal].areaNum, 1);
            }
            state.ResumeTiming();
            benchmark::DoNotOptimize(route(trip));
        }
    }
}

BENCHMARK(plainSearch)->Repetitions(7)->MinTime(0.1)->Unit(benchmark::kMicrosecond);
BENCHMARK(warmRoute)->Repetitions(7)->MinTime(0.1)->Unit(benchmark::kMicrosecond);
BENCHMARK(coldRoute)->Repetitions(7)->MinTime(0.1)->Unit(benchmark::kMicrosecond);

void reportGoals()
{
    // coldRoute may have left the caches nearly empty, so they are filled again before the
    // allocations of warm queries are counted.
    routeAll();
    reportAtLeast("A warm route query on 2000 areas, times as fast as a plain search",
                  secondsOf("plainSearch") / secondsOf("warmRoute"), 50);
    reportAtMost("Allocations by warm route queries", static_cast<double>(allocationsBy(routeAll)), 0);
    reportAtMost("A cold route query's time, to a plain search's", secondsOf("coldRoute") / secondsOf("plainSearch"),
                 2);
}
