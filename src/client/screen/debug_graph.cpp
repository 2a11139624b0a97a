/*
 * Keeps the latest values in a ring and draws them as bars one pixel wide, the newest at the right
 * edge. SCR_RegisterGraphCvars has to run before any drawing, which reads the cvar pointers that
 * it stores. The running count marks the next place to write, and drawing steps back from it.
 */
#include "client/screen/debug_graph.h"

#include "client/input/input.h"
#include "client/screen/draw.h"
#include "client/screen/screen.h"
#include "client/state.h"

constexpr int GRAPH_SAMPLES = 1024;

namespace {

struct graphSample_t {
    float value;
    int color;
};

} // namespace

static struct {
    ring_t<graphSample_t, GRAPH_SAMPLES> samples;
    int32_t count;
    cvarRecord_t *shown, *height, *scale, *shift;
} graph;

void SCR_RegisterGraphCvars()
{
    scr_timegraph = Cvar_Get("timegraph", "0", CVF_CHEAT);
    graph.shown = Cvar_Get("debuggraph", "0", CVF_CHEAT);
    graph.height = Cvar_Get("graphheight", "32", CVF_CHEAT);
    graph.scale = Cvar_Get("graphscale", "1", CVF_CHEAT);
    graph.shift = Cvar_Get("graphshift", "0", CVF_CHEAT);
}

void SCR_DebugGraph(float value, int color)
{
    graph.samples[graph.count] = {value, color};
    graph.count = Math_WrapAdd(graph.count, 1);
}

// Values wrap round the graph's height in both directions.
static float barHeight(float sample, float height)
{
    // With height 32, scale 1 and shift 0, a sample of 40 gives a bar of 8, and -5 gives 27,
    // because floor rounds down below zero as well.
    const float value = sample * static_cast<float>(graph.scale->integer) + static_cast<float>(graph.shift->integer);
    return std::floor(value - height * std::floor(value / height));
}

void SCR_DrawDebugGraph()
{
    // The test of the height also keeps barHeight from dividing by zero.
    if (!(graph.shown->integer || scr_timegraph->integer || cl_debugMove->integer) || graph.height->integer <= 0)
        return;

    const int width = cls.glInfo.screenWidth;
    const auto bottom = static_cast<float>(cls.glInfo.screenHeight);
    const auto height = static_cast<float>(graph.height->integer);
    SCR_SetColor(COLOR_BLACK);
    SCR_FillPixels({0, bottom - height, static_cast<float>(width), height});
    SCR_ResetColor();

    // Age starts at 1, since the slot at count itself is not written yet; age 1 lands on column
    // width - 1.
    for (int age = 1; age <= width; age++) {
        const float bar = barHeight(graph.samples[Math_WrapSub(graph.count, age)].value, height);
        SCR_FillPixels({static_cast<float>(width - age), bottom - bar, 1, bar});
    }
}
