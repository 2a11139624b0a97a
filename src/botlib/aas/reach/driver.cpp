// aasworld.numReachAreas counts through the areas whose links are still to be searched, and then through two more
// stages: at numAreas the storing is announced, one further it is done, and two further all is finished.
#include "botlib/aas/reach/finder_tools.h"
#include "botlib/aas/reach/finders.h"
#include "botlib/aas/reachability.h"
#include "botlib/services.h"
#include "botlib/variables.h"
#include "core/numeric.h"

// Added to numAreas. With 500 areas the counter runs from 1 to 499 while searching, goes from 500
// to 501 within one step, and reaches 502 once the links are stored.
constexpr int STAGE_STORING = 1;
constexpr int STAGE_FINISHED = 2;

constexpr int MAX_SLICE_AREAS = 2000;
constexpr int MAX_SLICE_MILLISECONDS = 1000;

static struct {
    bool grappleLinksEnabled;
    // The progress last printed, in tenths of a percent. searchSlice ends its slice when the real
    // value passes it.
    int shownPermille;
} search;

void AAS_StartReachability()
{
    if (!aasworld.loaded)
        return;
    // Links that are already there are kept unless a new search is forced. The counter jumps to
    // the end, so AAS_ReachabilityStep has nothing to do.
    if (aasworld.numReach() != 0 && BotVar_Integer("forcereachability") == 0) {
        aasworld.numReachAreas = aasworld.numAreas() + STAGE_FINISHED;
        return;
    }
    search = {.grappleLinksEnabled = BotVar_Integer("grapplereach") != 0};
    aasworld.needsWrite = true;
    aasworld.numReachAreas = 1;
    AAS_PendingLinksSetup();
    // Must come before the first step, because AAS_FindRocketJumpLink accepts only areas that
    // carry this mark.
    AAS_MarkWeaponJumpAreas();
}

void AAS_AbandonReachability()
{
    AAS_PendingLinksShutdown();
}

// Of those that the area has no link to yet.
template <typename Visitor>
static void forEachOtherArea(int from, Visitor visit)
{
    // The test for a link is made just before each visit, so links added by earlier visits already
    // count.
    for (int to = 1; to < aasworld.numAreas(); to++) {
        if (to != from && !AAS_PendingLinkExists(from, to))
            visit(to);
    }
}

static bool findLinkOnFoot(int from, int to)
{
    // The first finder that succeeds ends the row, so the order is one of preference: a jump is
    // tried only where nothing before it worked.
    return AAS_FindSwimLink(from, to) || AAS_FindFloorWalkLink(from, to) || AAS_FindStepOrLedgeLink(from, to) ||
           AAS_FindLadderLinks(from, to) || AAS_FindJumpLink(from, to);
}

static void findLinksFromArea(int from)
{
    // Only its own throw leaves a jump pad; from a teleporter one can get no further than another trigger.
    if (AAS_AreaHasJumpPad(from))
        return;
    forEachOtherArea(from, [&](int to) {
        if (!AAS_AreaHasTeleporter(from) || AAS_AreaSendsAway(to))
            findLinkOnFoot(from, to);
    });
    if (AAS_AreaHasTeleporter(from))
        return;
    // A second pass, begun when all links on foot from this area are known, so equipment is tried
    // only toward areas that are still unlinked.
    forEachOtherArea(from, [&](int to) {
        if (search.grappleLinksEnabled)
            AAS_FindGrappleLinks(from, to);
        AAS_FindRocketJumpLink(from, to);
    });
}

static int progressPermille()
{
    // Multiplied in 64 bits, as a large count times 1000 might not fit in 32. Area 250 of 1000
    // gives 250, shown as 25.0%.
    return static_cast<int>(int64_t{aasworld.numReachAreas} * 1000 / aasworld.numAreas());
}

// Does a limited amount of work, so that the caller gets control back between steps. With 10000
// areas the permille rises every ten areas, which usually ends the slice long before the limits on
// areas and time.
static void searchSlice()
{
    const int end = std::min(aasworld.numReachAreas + MAX_SLICE_AREAS, aasworld.numAreas());
    const int32_t startTime = BotLibMilliseconds();
    while (aasworld.numReachAreas < end) {
        const int area = aasworld.numReachAreas++;
        findLinksFromArea(area);
        // Areas that send the player away skip the checks below, so the slice goes on to the next
        // area.
        if (AAS_AreaSendsAway(area))
            continue;
        if (Math_WrapSub(BotLibMilliseconds(), startTime) > MAX_SLICE_MILLISECONDS ||
            progressPermille() > search.shownPermille)
            break;
    }
}

static void finishAndStore()
{
    for (int area = 1; area < aasworld.numAreas(); area++) {
        if (!AAS_AreaHasJumpPad(area))
            AAS_FindLedgeDropLinks(area);
    }
    AAS_FindJumpPadLinks();
    AAS_FindTeleporterLinks();
    AAS_FindPlatLinks();
    AAS_FindBobbingLinks();
    // After all finders, since it stores what they have gathered, and before the shutdown, which
    // gives up the pending links.
    AAS_CommitPendingLinks();
    AAS_PendingLinksShutdown();
}

// Returns true for each call that did some work, the storing included. Only the call after that
// returns false.
bool AAS_ReachabilityStep()
{
    if (!aasworld.loaded || aasworld.numReachAreas >= aasworld.numAreas() + STAGE_FINISHED)
        return false;
    if (aasworld.numReachAreas == aasworld.numAreas() + STAGE_STORING) {
        finishAndStore();
        aasworld.numReachAreas++;
        BotLibPrint(BOTPRINT_MESSAGE, "calculating clusters...\n");
        return true;
    }

    if (aasworld.numReachAreas == 1)
        BotLibPrint(BOTPRINT_MESSAGE, "calculating reachability...\n");
    searchSlice();
    search.shownPermille = progressPermille();
    BotLibPrint(BOTPRINT_MESSAGE, "\r%6.1f%%", search.shownPermille / 10.0);
    // The message goes out one call ahead of the storing, so it can be seen before the long work
    // begins.
    if (aasworld.numReachAreas == aasworld.numAreas()) {
        BotLibPrint(BOTPRINT_MESSAGE, "\nplease wait while storing reachability...\n");
        aasworld.numReachAreas++;
    }
    return true;
}
