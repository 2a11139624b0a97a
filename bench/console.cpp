// Printing a line to the console, with no filter and with twenty that it passes.
#include "client/console/console.h"
#include "bench/support/goals.h"
#include "core/host.h"
#include "core/text.h"

// Times the printing of one coloured line to the console, first with no filter and then with
// twenty. For each run print sets all twenty filter variables anew, so that none is left over from
// the run before.
static void printLine()
{
    Con_AddText("^2Drummet^7 was caught out in the open by ^1Kelzo^7's second rocket\n");
}

void setUpBenchmarks(testEngine_t& engine)
{
    engine.boot();
    Con_Setup();
}

static void print(benchmark::State& state)
{
    for (int i = 0; i < 20; i++) {
        // Even numbers give patterns like "(joined|left) team 4$" and odd ones like "^item 5:".
        // The printed line fits neither kind, so no filter can settle the matter early.
        const char* const pattern = i % 2 ? Com_Fmt("^item %i:", i) : Com_Fmt("(joined|left) team %i$", i);
        Cvar_SetForced(Com_Fmt("con_filter%i", i), i < state.range(0) ? pattern : "");
    }
    // Comes before the timed loop, so that work brought on by the changed variables stays out of
    // the figure.
    Con_RunConsole();
    for (auto _ : state)
        printLine();
}
BENCHMARK(print)->Arg(0)->Arg(20);

void reportGoals()
{
    reportFigure("microseconds for a console line", secondsOf("print/0") * 1e6);
    reportFigure("microseconds for a console line with 20 filters", secondsOf("print/20") * 1e6);
}
