// A heard line against 500 templates, beside a plain search for each template's key phrase; a frame of 64 bots among
// 256 items, beside the server's frame; and what weighing and moving allocate.
#include "bench/support/goals.h"
#include "botlib/ai/weights.h"
#include "tests/botlib/crowd.h"

// Times a crowd of bots in a maze and the matching of one heard line, and counts what they
// allocate. setUpBenchmarks writes the templates and bot files, starts the library and has
// gatherCrowd load the map and warm the crowd up, which fills bots, phrases and crowd for the
// benchmarks. crowdFrame then keeps running that same crowd, so its state carries over from one
// run to the next. reportGoals looks the timings up by benchmark name and makes its allocation
// counts itself, on the warm crowd.
constexpr int TEMPLATES = 500;

// Only the last template fits.
constexpr char HEARD[] = "Somebody With A Long Name was hit 499 times by Somebody Else's rocket launcher";

static const botExportTable* bots;
// The position of a phrase is also the type that its template yields, so the order must stay that
// of the match file.
static std::vector<std::string> phrases;

// Each bot weighs every item twice a second.
constexpr int FRAMES_BETWEEN_LOOKS = 10;
// At 50 ms a frame this is 20 seconds of play, in which each bot looks at the items about 40
// times.
constexpr int WARMING_FRAMES = 400;

// Never destroyed, since the engine may be gone by then.
static crowd_t* crowd;

static void gatherCrowd(testEngine_t& engine)
{
    // Static, so that it is still there for the crowd made from it, which runs long after this
    // function returns.
    static const itemMaze_t maze({.seed = 1, .roomsAlong = 5, .tilesAlong = 9, .doorPercent = 85, .raisedPercent = 0},
                                 256);
    const navigableMap_t files = writeNavigableMap(maze.map, maze.options);
    engine.putFile("maps/maze.bsp", files.bsp);
    engine.putFile("maps/maze.aas", files.aas);
    bots->BotLibSetVariable("sv_mapChecksum", std::to_string(CM_LoadMap("maps/maze.bsp", false)).c_str());
    if (bots->BotLoadMap("maze") != BOTERR_NONE)
        throw std::runtime_error(botHost.prints);
    // Loading leaves work that is done over the following frames, so empty frames are run until
    // the world reports that it is ready.
    while (!bots->aas.AAS_WorldReady())
        bots->BotStartFrame(0);

    crowd = new crowd_t(*bots, maze);
    for (int frame = 0; frame < WARMING_FRAMES; frame++)
        crowd->runFrame(FRAMES_BETWEEN_LOOKS);
    // A bot that has fetched nothing is not playing as intended, and the timings would then
    // describe an idle crowd.
    if (std::ranges::count(crowd->members, 0, &crowd_t::bot_t::itemsFetched) > 0)
        throw std::runtime_error("a bot fetched nothing\n" + botHost.prints);
}

void setUpBenchmarks(testEngine_t& engine)
{
    static constexpr const char* VERBS[] = {"ate", "dodged", "got shot", "was hit"};
    std::string templates = "1 {\n";
    for (int number = 0; number < TEMPLATES; number++) {
        // The last number is 499, and 499 % 4 is 3, so its phrase is " was hit 499 times by ",
        // which HEARD contains. The numbers keep the other phrases from fitting.
        phrases.push_back(Com_Fmt(" %s %d times by ", VERBS[number % 4], number));
        templates += Com_Fmt("0, \"%s\", 1, \"'s \", 2 = (%d, 0);\n", phrases.back().c_str(), number);
    }
    putSampleBotFiles(engine);
    putCrowdWeights(engine);
    engine.putFile("botfiles/match.c", templates + "}");
    engine.boot();
    bots = &connectBotLibrary();
    if (bots->BotLibStartup() != BOTERR_NONE)
        throw std::runtime_error(botHost.prints);
    gatherCrowd(engine);
}

static void crowdFrame(benchmark::State& state)
{
    for (auto _ : state)
        crowd->runFrame(static_cast<int>(state.range()));
}

BENCHMARK(crowdFrame)->Arg(FRAMES_BETWEEN_LOOKS)->Arg(1)->Repetitions(7)->MinTime(0.1)->Unit(benchmark::kMicrosecond);

static void matchTemplates(benchmark::State& state)
{
    bot_matchresult_t match = {};
    for (auto _ : state)
        bots->ai.BotMatchTemplates(HEARD, &match, 1);
    // Types run from 0, so the last template yields 499. The check stands after the loop, where it
    // costs the timing nothing.
    if (match.type != TEMPLATES - 1)
        state.SkipWithError("the wrong template matched");
}

static void plainSearch(benchmark::State& state)
{
    for (auto _ : state) {
        std::string_view line = HEARD;
        // Makes the compiler treat the line as changed on every pass, so it cannot search once and
        // reuse the answer.
        benchmark::DoNotOptimize(line);
        benchmark::DoNotOptimize(
            std::ranges::find_if(phrases, [&](const std::string& phrase) { return line.find(phrase) != line.npos; }));
    }
}

BENCHMARK(matchTemplates)->Repetitions(7)->MinTime(0.05)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainSearch)->Repetitions(7)->MinTime(0.05)->Unit(benchmark::kMicrosecond);

static int64_t allocationsOfWeighing()
{
    // Loaded before the counting starts, so that only the evaluations are counted.
    const weightsPtr_t set = Weight_Load("item_weights.c");
    return allocationsBy([&] {
        // Health is the only inventory value given. Stepping it from 0 to 99 takes each weight
        // through 100 inputs, both plain and random.
        for (int32_t health = 0; health < 100; health++) {
            for (int index = 0; index < std::ssize(set->weights); index++) {
                benchmark::DoNotOptimize(Weight_Eval({std::span(&health, 1)}, *set, index));
                benchmark::DoNotOptimize(Weight_EvalRandom({std::span(&health, 1)}, *set, index));
            }
        }
    });
}

void reportGoals()
{
    // The name ends in the benchmark's argument, so it follows FRAMES_BETWEEN_LOOKS. A limit of
    // 0.1 allows 5 ms of the 50.
    reportAtMost("64 bots among 256 items, as a share of the 50 ms frame",
                 secondsOf(Com_Fmt("crowdFrame/%d", FRAMES_BETWEEN_LOOKS)) / crowd_t::FRAME_SECONDS, 0.1);
    reportFigure("Their share when all weigh every item in the same frame",
                 secondsOf("crowdFrame/1") / crowd_t::FRAME_SECONDS);
    // An argument of 1 makes all bots weigh in this frame, which is the busiest case.
    reportAtMost("Allocations in a frame of theirs", static_cast<double>(allocationsBy([] { crowd->runFrame(1); })), 0);
    reportFigure("Matching a line against 500 templates, microseconds", secondsOf("matchTemplates") * 1e6);
    reportFigure("Its time, to that of a plain exact-case search",
                 secondsOf("matchTemplates") / secondsOf("plainSearch"));
    reportAtMost("Allocations in evaluating fuzzy weights", static_cast<double>(allocationsOfWeighing()), 0);
}
