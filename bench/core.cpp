// Running a configuration file takes time in proportion to its size.
#include "bench/support/goals.h"

// Writes two configuration files, one ten times the size of the other, and compares how long exec
// takes on each. The benchmark argument is also the file name, so the sizes here, the arguments
// and the names in reportGoals must agree. Only 50 variables are used, and later lines set them
// again. The limit of 15 leaves some room above 10, while a cost growing with the square of the
// size would come to about 100.
void setUpBenchmarks(testEngine_t& engine)
{
    for (const size_t size : {1500, 15000}) {
        std::string script;
        for (int line = 0; script.size() < size; line++)
            script += "seta setting" + std::to_string(line % 50) + " \"value " + std::to_string(line) + "\"\n";
        engine.putFile(std::to_string(size) + ".cfg", script);
    }
    engine.boot();
}

static void runScript(benchmark::State& state)
{
    const std::string command = "exec " + std::to_string(state.range(0));
    for (auto _ : state)
        testEngine_t::run(command);
}
BENCHMARK(runScript)->Arg(1500)->Arg(15000);

void reportGoals()
{
    reportAtMost("15 KB of configuration against 1.5 KB", secondsOf("runScript/15000") / secondsOf("runScript/1500"),
                 15);
}
