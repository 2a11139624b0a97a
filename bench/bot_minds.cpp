// A heard line against 500 templates, beside a plain search for each template's key phrase; and what weighing
// allocates.
#include "bench/support/goals.h"
#include "botlib/ai/weights.h"
#include "tests/botlib/host.h"
#include "tests/botlib/sample_files.h"

constexpr int TEMPLATES = 500;

// Only the last template fits.
constexpr char HEARD[] = "Somebody With A Long Name was hit 499 times by Somebody Else's rocket launcher";

static const botExportTable* bots;
static std::vector<std::string> phrases;

void setUpBenchmarks(testEngine_t& engine)
{
    static constexpr const char* VERBS[] = {"ate", "dodged", "got shot", "was hit"};
    std::string templates = "1 {\n";
    for (int number = 0; number < TEMPLATES; number++) {
        phrases.push_back(Com_Fmt(" %s %d times by ", VERBS[number % 4], number));
        templates += Com_Fmt("0, \"%s\", 1, \"'s \", 2 = (%d, 0);\n", phrases.back().c_str(), number);
    }
    putSampleBotFiles(engine);
    engine.putFile("botfiles/match.c", templates + "}");
    engine.boot();
    bots = &connectBotLibrary();
    if (bots->BotLibStartup() != BOTERR_NONE)
        throw std::runtime_error(botHost.prints);
}

static void matchTemplates(benchmark::State& state)
{
    bot_matchresult_t match = {};
    for (auto _ : state)
        bots->ai.BotMatchTemplates(HEARD, &match, 1);
    if (match.type != TEMPLATES - 1)
        state.SkipWithError("the wrong template matched");
}

static void plainSearch(benchmark::State& state)
{
    for (auto _ : state) {
        std::string_view line = HEARD;
        benchmark::DoNotOptimize(line);
        benchmark::DoNotOptimize(
            std::ranges::find_if(phrases, [&](const std::string& phrase) { return line.find(phrase) != line.npos; }));
    }
}

BENCHMARK(matchTemplates)->Repetitions(7)->MinTime(0.05)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainSearch)->Repetitions(7)->MinTime(0.05)->Unit(benchmark::kMicrosecond);

static int64_t allocationsOfWeighing()
{
    const weightsPtr_t set = Weight_Load("item_weights.c");
    return allocationsBy([&] {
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
    reportFigure("Matching a line against 500 templates, microseconds", secondsOf("matchTemplates") * 1e6);
    reportFigure("Its time, to that of a plain exact-case search",
                 secondsOf("matchTemplates") / secondsOf("plainSearch"));
    reportAtMost("Allocations in evaluating fuzzy weights", static_cast<double>(allocationsOfWeighing()), 0);
}
