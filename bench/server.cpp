// The server's frame under a full load, its world queries beside a linear scan, and the finished program at rest.
#include "bench/support/goals.h"
#include "server/world.h"
#include "tests/server/test_server.h"
#include "tests/system/probe_server.h"

#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

// The arena is a square of cells. From each, the eight around it can be seen: about 130 of the entities.
constexpr int CELLS = 8, CELL_SIZE = 512, ARENA_SIZE = CELLS * CELL_SIZE;
constexpr int ENTITIES = 1000;
constexpr bounds_t PLAYER_BOX = {{-15, -15, -24}, {15, 15, 32}};
constexpr double FRAME_SECONDS = 0.05;

static std::optional<testServer_t> server;
static std::mt19937 generator;
// Drawn once at setup and shared by the query benchmarks, so that they all answer the same
// questions.
static std::vector<sweep_t> sweeps;

static mapDescription_t arena(bool allInView)
{
    mapDescription_t map{.world = {.brushes = roomBrushes({{0, 0, 0}, {ARENA_SIZE, ARENA_SIZE, 256}})},
                         .lighting = {.gridSize = std::nullopt}};
    // With everything in view the loop does not run and the map gets no clusters at all.
    for (int cell = 0; cell < CELLS * CELLS && !allInView; cell++) {
        // Cell 10 is in column 2 of row 1, so its corner is at (1024, 512).
        const vec3f_t corner =
            vec3f_t{static_cast<float>(cell % CELLS), static_cast<float>(cell / CELLS), 0} * CELL_SIZE;
        mapCluster_t& cluster =
            map.clusters.emplace_back(mapCluster_t{{corner, corner + vec3f_t{CELL_SIZE, CELL_SIZE, 256}}});
        // Looks at each pair once, and the later cell lists the earlier. Cell 10 hides cell 0, two
        // columns away, but not cell 1, which touches it at a corner.
        for (int other = 0; other < cell; other++) {
            if (std::abs(cell % CELLS - other % CELLS) > 1 || std::abs(cell / CELLS - other / CELLS) > 1)
                cluster.hidden.push_back(other);
        }
    }
    return map;
}

static vec3f_t anywhere()
{
    // From 100 to 3995, which keeps a player's box, 15 units to each side, clear of the walls.
    const auto coordinate = [] { return static_cast<float>(100 + generator() % (ARENA_SIZE - 200)); };
    return {coordinate(), coordinate(), 64};
}

static void populate(const std::string& map, int clients)
{
    server->clients.clear();
    server->run("killserver; map " + map);
    // Back to the default seed, so that the entities stand in the same places in each benchmark.
    generator.seed();
    for (int count = 0; count < clients; count++)
        server->addClient();
    // Clients still connecting would make the first frames cheaper than those to be measured.
    // Without clients the condition holds, as all_of is true of an empty list.
    server->framesUntil([] {
        return std::ranges::all_of(server->clients,
                                   [](const testClient_t& client) { return client.phase == client.ACTIVE; });
    });
    for (int number = 0; number < ENTITIES; number++) {
        sharedGameEntity_t& entity = server->place(number, anywhere());
        // The box and the contents are set before the entity is linked, so that it enters the
        // world with them.
        entity.link.mins = PLAYER_BOX.mins;
        entity.link.maxs = PLAYER_BOX.maxs;
        entity.link.contents = CONTENTS_BODY;
        SV_LinkEntityIntoWorld(entity);
        // A client's entity is also its viewpoint, so the player state is moved to the same place.
        if (number < clients)
            probe().clients[number].player.origin = entity.link.currentOrigin;
    }
}

// Includes the in-memory network and the probe module's handling of moves, but not the clients.
static double secondsOfFrame()
{
    // The direction turns every half second of server time, so the movers swing to and fro instead
    // of piling up at a wall. At 50 ms a frame that is ten steps of 4, or 40 units each way.
    const float step = svs.time % 1000 < 500 ? 4 : -4;
    for (testClient_t& client : server->clients) {
        client.input.moveForward = static_cast<int8_t>(step);
        client.frame(25);
        client.send(25);
    }
    // The slots below MAX_CLIENTS belong to players, who move by the input sent above.
    const std::span movers(probe().entities + MAX_CLIENTS, ENTITIES - MAX_CLIENTS);
    for (sharedGameEntity_t& mover : movers) {
        // Advances the linked origin first and then copies it, so that the two stay equal.
        mover.state.pos.trBase = mover.link.currentOrigin += {step, step, 0};
        mover.state.pos.trTime = svs.time;
    }

    // The clock starts here, after the clients' work and the new positions. Linking the movers
    // counts, as part of the server's load.
    const auto started = std::chrono::steady_clock::now();
    for (sharedGameEntity_t& mover : movers)
        SV_LinkEntityIntoWorld(mover);
    testEngine_t::runFrames();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// Its time is that of the frame at the 99th percentile.
static void measureFrames(benchmark::State& state, const std::string& map)
{
    populate(map, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<double> seconds(200);
        std::ranges::generate(seconds, secondsOfFrame);
        std::ranges::sort(seconds);
        // Of 200 sorted times this takes index 200 * 99 / 100 - 1 = 197, so two frames were
        // slower.
        state.SetIterationTime(seconds[seconds.size() * 99 / 100 - 1]);
    }
}

static void slowFrame(benchmark::State& state)
{
    measureFrames(state, "arena");
}
// The argument is the number of clients. One iteration is enough, since it runs 200 frames itself
// and reports its own time.
BENCHMARK(slowFrame)->Arg(16)->Arg(64)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

static void slowFrameAllInView(benchmark::State& state)
{
    measureFrames(state, "plain");
}
BENCHMARK(slowFrameAllInView)->Arg(64)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

static bounds_t reachOf(const sweep_t& sweep)
{
    bounds_t path = EMPTY_BOUNDS;
    Bounds_AddPoint(path, sweep.start);
    Bounds_AddPoint(path, sweep.end);
    // The box's mins are negative and its maxs positive, so this widens the path: from x = 100 to
    // 132 with a player's box it reaches from 85 to 147.
    return {path.mins + sweep.box.mins, path.maxs + sweep.box.maxs};
}

// Tests each entity in turn and returns how many it listed. The list is not checked for room, so
// it must hold ENTITIES numbers.
static int scanEntities(const bounds_t& box, std::span<int32_t> list)
{
    size_t count = 0;
    for (const sharedGameEntity_t& entity : std::span(probe().entities, ENTITIES)) {
        if (entity.link.linked && Bounds_Overlap({entity.link.absMin, entity.link.absMax}, box))
            list[count++] = entity.state.entityNumber;
    }
    return static_cast<int>(count);
}

// One iteration answers all the sweeps. The world is filled before the timing starts, and without
// clients, so the queries meet the same entities.
template <typename Query>
static void measureQueries(benchmark::State& state, Query query)
{
    populate("arena", 0);
    for (auto _ : state) {
        for (const sweep_t& sweep : sweeps)
            benchmark::DoNotOptimize(query(sweep));
    }
}

// Scratch space for the queries. Each overwrites it from the front, so entries beyond the count
// just returned are left from earlier ones.
static int32_t numbers[MAX_ENTITIES];

static void listBySectors(benchmark::State& state)
{
    // The reach is worked out inside the query here and in listByScan, so its cost weighs on both
    // alike.
    measureQueries(state, [](const sweep_t& sweep) { return SV_AreaEntities(reachOf(sweep), numbers); });
}
BENCHMARK(listBySectors);

static void listByScan(benchmark::State& state)
{
    measureQueries(state, [](const sweep_t& sweep) { return scanEntities(reachOf(sweep), numbers); });
}
BENCHMARK(listByScan);

static void traceBySectors(benchmark::State& state)
{
    measureQueries(state, [](const sweep_t& sweep) { return SV_TraceWorld(sweep, ENTITYNUM_NONE).fraction; });
}
BENCHMARK(traceBySectors);

static float worldFraction(const sweep_t& sweep)
{
    return CM_TraceBox(sweep.start, sweep.end, sweep.box, WORLD_HANDLE, sweep.contentMask, false).fraction;
}

// What both kinds of trace do before they look at entities.
static void traceWorldOnly(benchmark::State& state)
{
    measureQueries(state, worldFraction);
}
BENCHMARK(traceWorldOnly);

// It too clips only against the entities whose bounds are in reach.
static void traceByScan(benchmark::State& state)
{
    measureQueries(state, [](const sweep_t& sweep) {
        // Starts from where the world stops the sweep; an entity can only shorten it, and the
        // nearest hit wins.
        float fraction = worldFraction(sweep);
        for (const int number : std::span(numbers, static_cast<size_t>(scanEntities(reachOf(sweep), numbers))))
            fraction = std::min(fraction, SV_ClipToEntity(sweep, number).fraction);
        return fraction;
    });
}
BENCHMARK(traceByScan);

void setUpBenchmarks(testEngine_t& engine)
{
    // Both maps must be there before populate asks the server for them by name.
    engine.putFile("maps/arena.bsp", writeMap(arena(false)));
    engine.putFile("maps/plain.bsp", writeMap(arena(true)));
    server.emplace(engine, "+set sv_maxclients 64 +set probe_trace 0", "");
    scriptedNetwork.peersAreLocal = true;

    // The steps of a player in one frame.
    for (int count = 0; count < 500; count++) {
        // A move of 32 units towards a random point; in a frame of 0.05 s that is 640 units a
        // second.
        const vec3f_t start = anywhere();
        sweeps.push_back(
            {start, start + Vec3_Normalized(anywhere() - start) * 32, PLAYER_BOX, CONTENTS_SOLID | CONTENTS_BODY});
    }
}

// Reads one number from a file in the process's /proc directory, after passing over the given
// count of numbers.
static double processFigure(const program_t& program, const char* file, int skipped = 0)
{
    std::ifstream numbersInFile("/proc/" + std::to_string(program.id()) + "/" + file);
    // If the file cannot be opened, the reads leave this as it is, and the figure comes out as NaN
    // and not as a believable zero.
    double number = std::numeric_limits<double>::quiet_NaN();
    for (int index = 0; index <= skipped; index++)
        numbersInFile >> number;
    return number;
}

static void reportIdleProgram()
{
    constexpr double WATCHED_SECONDS = 3, MEGABYTE = 1 << 20;
    // Declared before the program, and so destroyed after it: the directory outlasts the process
    // that runs in it.
    const probeRoot_t root;
    program_t program(root, root.arguments({{"sv_maxclients", "64"}}));
    if (!program.logs("Server: probe"))
        throw std::runtime_error("the server did not start: " + program.log());
    // Gives the work of starting up time to end, so that it is not counted as idling.
    std::this_thread::sleep_for(std::chrono::seconds(1));

    // The first number in schedstat is the time spent on a processor, in nanoseconds. Taking it
    // twice leaves what was used in between: 150,000,000 in 3 seconds is 5 percent.
    const double nanoseconds = processFigure(program, "schedstat");
    std::this_thread::sleep_for(std::chrono::duration<double>(WATCHED_SECONDS));
    reportAtMost("idle dedicated server of 64 slots, percent of one core",
                 (processFigure(program, "schedstat") - nanoseconds) / 1e9 / WATCHED_SECONDS * 100, 5);
    // The second number in statm is the resident size in pages, hence one is skipped: 25,600 pages
    // of 4096 bytes are 100 megabytes. The limit is the two configured pools and 32 megabytes for
    // the rest.
    reportAtMost("idle dedicated server of 64 slots, resident megabytes",
                 processFigure(program, "statm", 1) * static_cast<double>(sysconf(_SC_PAGESIZE)) / MEGABYTE,
                 Cvar_IntOf("com_zoneMegs") + Cvar_IntOf("com_hunkMegs") + 32);
}

void reportGoals()
{
    reportAtMost("64 clients, 1000 moving entities: share of the frame at the 99th percentile",
                 secondsOf("slowFrame/64") / FRAME_SECONDS, 0.1);
    // Four times the clients may cost four times as much, but no more.
    reportAtMost("the same for 64 clients against 16", secondsOf("slowFrame/64") / secondsOf("slowFrame/16"), 4);
    reportFigure("the same share when every client sees every entity",
                 secondsOf("slowFrameAllInView/64") / FRAME_SECONDS);
    reportAtLeast("area list against a linear scan", secondsOf("listByScan") / secondsOf("listBySectors"), 5);
    reportAtLeast("trace against a linear scan", secondsOf("traceByScan") / secondsOf("traceBySectors"), 5);
    // Takes the shared cost from both sides: times of 10 and 4 with a world trace of 3 give 7 / 1
    // = 7, where the plain ratio is 2.5.
    reportFigure("the same without the world trace that both make",
                 (secondsOf("traceByScan") - secondsOf("traceWorldOnly")) /
                     (secondsOf("traceBySectors") - secondsOf("traceWorldOnly")));
    reportIdleProgram();
}
