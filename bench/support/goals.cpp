/*
 * Keeps the fastest time per iteration of every benchmark that ran without error, then prints
 * goals judged by those times. main sets up the engine first and runs the benchmarks through the
 * reporter, which fills the map. reportGoals has to come last, because secondsOf only looks up
 * what the reporter has stored.
 */
#include "bench/support/goals.h"

#include <cstdio>
#include <map>

static std::map<std::string, double> bestSeconds;

namespace {

class timeKeeper_t : public benchmark::ConsoleReporter {
public:
    timeKeeper_t() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string& arguments = run.run_name.args;
            const std::string name = run.run_name.function_name + (arguments.empty() ? "" : "/" + arguments);
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            // The first repetition enters its own time, so the minimum never starts from a default
            // zero.
            double& best = bestSeconds.try_emplace(name, seconds).first->second;
            best = std::min(best, seconds);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

double secondsOf(const std::string& benchmarkName)
{
    const auto found = bestSeconds.find(benchmarkName);
    // NaN fails both <= and >=, so a goal whose benchmark was filtered out or failed is printed as
    // MISSED.
    return found != bestSeconds.end() ? found->second : std::numeric_limits<double>::quiet_NaN();
}

void reportAtMost(const char* what, double measured, double limit)
{
    std::printf("goal| %s | %.3g | at most %g | %s |\n", what, measured, limit, measured <= limit ? "met" : "MISSED");
}

void reportAtLeast(const char* what, double measured, double limit)
{
    std::printf("goal| %s | %.3g | at least %g | %s |\n", what, measured, limit, measured >= limit ? "met" : "MISSED");
}

void reportFigure(const char* what, double measured)
{
    std::printf("goal| %s | %.3g | | |\n", what, measured);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    testEngine_t engine;
    setUpBenchmarks(engine);
    timeKeeper_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reportGoals();
}
