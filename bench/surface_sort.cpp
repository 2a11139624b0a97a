// Sorting a view's draw surfaces, beside std::sort on the same keys.
#include "bench/support/goals.h"
#include "renderer/frontend/sort.h"

#include <algorithm>
#include <random>

static constexpr int COUNTS[] = {20, 100, 5000, 65536};

// Several views, so that the processor cannot learn one's comparisons by heart. Four fifths of each is the world.
static std::vector<drawSurfEntry_t> makeViews(size_t count)
{
    // The generator keeps its default seed, so both sorts are given the same keys in every run.
    std::mt19937 random;
    const auto below = [&](unsigned limit) { return static_cast<int>(random() % limit); };
    // Whole views only, and about 100000 entries or fewer: 5000 views of 20, 20 views of 5000, but
    // a single view of 65536, where max guards the count of views from reaching zero.
    std::vector<drawSurfEntry_t> entries(std::max<size_t>(100000 / count, 1) * count);
    for (drawSurfEntry_t& entry : entries)
        entry.key = R_MakeSortKey({below(300), below(5) ? WORLD_ENTITY_NUMBER : below(100), below(2), below(10) == 0});
    return entries;
}

static void sortViews(benchmark::State& state, void (*sort)(std::span<drawSurfEntry_t>))
{
    const auto count = static_cast<size_t>(state.range(0));
    const std::vector<drawSurfEntry_t> unsorted = makeViews(count);
    std::vector<drawSurfEntry_t> entries;
    for (auto _ : state) {
        // Every iteration needs the unsorted order back, or all but the first would sort sorted
        // views. The copy is timed, alike for both sorts.
        entries = unsorted;
        for (size_t first = 0; first < entries.size(); first += count)
            sort(std::span(entries).subspan(first, count));
        benchmark::DoNotOptimize(entries.data());
    }
}

static void standardSort(std::span<drawSurfEntry_t> entries)
{
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
}

static void eachCount(benchmark::internal::Benchmark* benchmark)
{
    for (const int count : COUNTS)
        benchmark->Arg(count);
}

BENCHMARK_CAPTURE(sortViews, renderer, R_SortDrawSurfaces)->Apply(eachCount);
BENCHMARK_CAPTURE(sortViews, standard, standardSort)->Apply(eachCount);

void setUpBenchmarks(testEngine_t&) {}

void reportGoals()
{
    for (const int count : COUNTS) {
        const std::string size = std::to_string(count);
        // The names repeat what BENCHMARK_CAPTURE and Arg build, such as "sortViews/renderer/20".
        // A name that differs gives NaN and so a missed goal.
        reportAtMost(("sorting " + size + " draw surfaces / std::sort").c_str(),
                     secondsOf("sortViews/renderer/" + size) / secondsOf("sortViews/standard/" + size), 1);
    }
}
