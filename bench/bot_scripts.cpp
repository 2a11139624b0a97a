// The precompiler beside the bare lexer, both loading and reading the same weight file.
#include "bench/support/goals.h"
#include "botlib/script/lexer.h"
#include "botlib/script/source.h"
#include "tests/botlib/host.h"

// Reads one generated weight file to its last token in two ways, with the lexer alone and with the
// precompiler, which also handles the defines. setUpBenchmarks builds the script, stores it for
// the library and keeps its size in scriptBytes, from which reportGoals works out the speeds. Both
// benchmarks load the file inside their timed loop, so loading is part of each figure.
constexpr char SCRIPT_NAME[] = "weights.c";
static size_t scriptBytes;

void setUpBenchmarks(testEngine_t& engine)
{
    constexpr int DEFINES = 200;
    constexpr int WEIGHTS = 2000;
    // SCALED(7) becomes balance($evalfloat(7 * 0.5), 7, 100), so each use costs a parameter put in
    // twice and a sum worked out.
    std::string script = "#define SCALED(v) balance($evalfloat(v * 0.5), v, 100)\n";
    for (int item = 0; item < DEFINES; item++)
        script += Com_Fmt("#define INVENTORY_ITEM_%d %d\n", item, item);
    // Each define is used by ten weights. Weight 450, for example, switches on INVENTORY_ITEM_50
    // and returns SCALED(0), from 450 % 200 and 450 % 90.
    for (int weight = 0; weight < WEIGHTS; weight++) {
        script += Com_Fmt("weight \"item_%d\" // what it is worth\n{\n\tswitch (INVENTORY_ITEM_%d)\n\t{\n"
                          "\t\tcase 1: return SCALED(%d);\n\t\tcase 25: return 12.5;\n\t\tdefault: return 0;\n\t}\n}\n",
                          weight, weight % DEFINES, weight % 90);
    }
    scriptBytes = script.size();
    engine.putFile(std::string("botfiles/") + SCRIPT_NAME, script);
    engine.boot();
    connectBotLibrary();
}

static void bareLexer(benchmark::State& state)
{
    for (auto _ : state) {
        // value() throws if the file did not load, so a failed load cannot pass for a fast one.
        lexer_t lexer = Lex_LoadFile(BOTFILES_FOLDER, SCRIPT_NAME).value();
        for (scriptToken_t token; Lex_ReadToken(lexer, token);)
            benchmark::DoNotOptimize(token);
    }
}

static void precompiler(benchmark::State& state)
{
    for (auto _ : state) {
        const sourcePtr_t source = Src_LoadFile(BOTFILES_FOLDER, SCRIPT_NAME);
        for (scriptToken_t token; Src_ReadToken(*source, token);)
            benchmark::DoNotOptimize(token);
    }
    // Any message that the library printed counts as a failure, since a script read with errors
    // would not give a fair time.
    if (!botHost.prints.empty())
        state.SkipWithError(botHost.prints.c_str());
}

BENCHMARK(bareLexer)->Repetitions(7)->MinTime(0.1)->Unit(benchmark::kMillisecond);
BENCHMARK(precompiler)->Repetitions(7)->MinTime(0.1)->Unit(benchmark::kMillisecond);

void reportGoals()
{
    const double megabytes = static_cast<double>(scriptBytes) / 1e6;
    reportFigure("The bare script lexer, MB a second", megabytes / secondsOf("bareLexer"));
    reportFigure("The script precompiler, MB a second", megabytes / secondsOf("precompiler"));
    reportFigure("The precompiler's time, to the bare lexer's", secondsOf("precompiler") / secondsOf("bareLexer"));
}
