// The pool of lens flares. Nothing in the engine takes a flare from it, so none is ever active and none is drawn.
#include "renderer/backend/backend.h"
#include "renderer/backend/draw_view.h"

static constexpr int MAX_FLARES = 128;

namespace {

struct flare_t {
    flare_t* next;
};

struct flarePool_t {
    std::array<flare_t, MAX_FLARES> records;
    flare_t* unused;
    flare_t* active;
};

} // namespace

static flarePool_t flarePool;

void R_ResetFlarePool()
{
    flarePool = {};
    for (flare_t& flare : flarePool.records) {
        flare.next = flarePool.unused;
        flarePool.unused = &flare;
    }
}

void RB_DrawFlares()
{
    if (!backEnd.settings.r_flares)
        return;
    for (const flare_t* flare = flarePool.active; flare; flare = flare->next)
        backEnd.counters.flareTests++;
}
