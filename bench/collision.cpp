// Player-sized traces through the tree, beside the same clipping applied to every brush of the map.
#include "bench/support/goals.h"

#include "collision/collision.h"
#include "core/hunk.h"
#include "tests/support/collision_maps.h"

// Times box traces in a small and a large map of random brushes, and in the large one also against
// a model without a tree. setUpBenchmarks writes both maps, and prepare loads the one wanted and
// picks the moves before any timing starts. traceThrough goes round those moves for as long as the
// benchmark runs. The names that reportGoals asks for are made of the capture name and the brush
// count, so they must change together.
constexpr int SMALL_MAP = 500;
constexpr int LARGE_MAP = 8000;
constexpr int MOVES = 4096;
constexpr float MOVE_LENGTH = 128;

// An inline model has no tree; this one has the world's brushes.
constexpr cmHandle_t EVERY_BRUSH = 1;

using moves_t = std::vector<std::pair<vec3f_t, vec3f_t>>;

// The brushes lie equally close in both maps.
static bounds_t spaceFor(int brushes)
{
    // The floor area grows with the count, at 160 * 160 units for each brush. Half the side is
    // about 1789 for 500 brushes and 7155 for 8000, while the height stays the same.
    const float half = 80 * std::sqrt(static_cast<float>(brushes));
    return {{-half, -half, -256}, {half, half, 256}};
}

static std::string mapName(int brushes)
{
    return "maps/" + std::to_string(brushes) + ".bsp";
}

// The moves start in the open, all over the map.
static moves_t prepare(int brushes)
{
    // Drops what the map of the previous run left on the hunk before another is loaded.
    Hunk_Clear();
    CM_LoadMap(mapName(brushes).c_str(), false);
    // With a fixed seed, the tree and the brute-force run on the large map get the same moves.
    randomShapes_t random{{99}};
    moves_t moves;
    while (moves.size() < MOVES) {
        const vec3f_t start = random.pointIn(spaceFor(brushes));
        // A trace that goes nowhere only asks whether the box already stands in something solid.
        // Such starts are thrown away and drawn again.
        if (!CM_TraceBox(start, start, PLAYER_BOX, WORLD_HANDLE, CONTENTS_SOLID, false).startSolid)
            moves.emplace_back(start, start + random.direction() * MOVE_LENGTH);
    }
    return moves;
}

static traceResult_t traceMove(const moves_t& moves, size_t number, cmHandle_t model)
{
    // Wraps round, so that move 4096 is move 0 again.
    const auto& [start, end] = moves[number % MOVES];
    return CM_TraceBox(start, end, PLAYER_BOX, model, CONTENTS_SOLID, false);
}

static void traceThrough(benchmark::State& state, cmHandle_t model)
{
    const moves_t moves = prepare(static_cast<int>(state.range(0)));
    size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(traceMove(moves, next++, model));
}
BENCHMARK_CAPTURE(traceThrough, tree, WORLD_HANDLE)->Arg(SMALL_MAP)->Arg(LARGE_MAP);
BENCHMARK_CAPTURE(traceThrough, everyBrush, EVERY_BRUSH)->Arg(LARGE_MAP);

void setUpBenchmarks(testEngine_t& engine)
{
    for (const int brushes : {SMALL_MAP, LARGE_MAP}) {
        // The same brushes serve as the world and as the inline model, so both handles clip
        // against equal geometry.
        const mapModel_t model{.brushes = randomShapes_t{}.brushesIn(spaceFor(brushes), brushes)};
        engine.putFile(mapName(brushes),
                       writeMap({.world = model, .models = {model}, .lighting = {.gridSize = std::nullopt}}));
    }
    engine.boot();
}

void reportGoals()
{
    const double large = secondsOf("traceThrough/tree/8000");
    reportAtLeast("trace in 8,000 brushes, times as fast as brute force",
                  secondsOf("traceThrough/everyBrush/8000") / large, 50);
    // The large map has 16 times the brushes, so a cost that grew in proportion would be far over
    // this limit.
    reportAtMost("trace in 8,000 brushes, times its cost in 500", large / secondsOf("traceThrough/tree/500"), 2);

    const moves_t moves = prepare(LARGE_MAP);
    const auto traceAll = [&] {
        for (size_t move = 0; move < MOVES; move++)
            traceMove(moves, move, WORLD_HANDLE);
    };
    reportAtMost("allocations by 4,096 traces", static_cast<double>(allocationsBy(traceAll)), 0);
}
