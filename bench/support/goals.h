// Each source in bench/ is a program: Google Benchmark cases, each beside its yardstick, and the two functions below.
// scripts/bench runs them all and gathers their goals in one table.
#pragma once

#include "tests/support/scripted/engine.h"

#include <benchmark/benchmark.h>

// Defined by each program. The first puts files in place and boots the engine; the second runs after the benchmarks.
void setUpBenchmarks(testEngine_t& engine);
void reportGoals();

// Seconds for one iteration of the named benchmark, such as "readPack" or "mount/100": the best of its repetitions.
double secondsOf(const std::string& benchmarkName);

void reportAtMost(const char* what, double measured, double limit);
void reportAtLeast(const char* what, double measured, double limit);
void reportFigure(const char* what, double measured);
