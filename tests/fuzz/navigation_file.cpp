// Any bytes as a navigation file. What loads is finished over some frames and then walked in every way that trusts the
// load's checks.
#include "botlib/aas/debug_lines.h"
#include "botlib/aas/debug_world.h"
#include "botlib/aas/sampling.h"
#include "botlib/ai/goal_info.h"
#include "botlib/ai/move_records.h"
#include "tests/botlib/bay.h"
#include "tests/botlib/bot_files.h"
#include "tests/botlib/graph_world.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/navigation_session.h"

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    putBlankBotFiles(engine);
    engine.boot();
    worldLumps_t bare = corridorWorld();
    bare.reach = {};
    bare.portals = {};
    bare.portalList = {};
    bare.clusters = {};
    for (aas_areaprops_t& props : bare.areaProps)
        props = {0, props.areaFlags, props.presenceType};
    mapDescription_t moat;
    bayBuilder_t(moat).block({0, 128, 0, 64}).block({256, 512, 0, 64}, BAY_LADDER).block({143, 241, 0, 72}, BAY_WATER);
    return {corridorFile(), corridorFile(bare), corridorFile(threeClusterWorld()),
            serializeNavigation(compileNavigation(moat), 0)};
}

static void walkWorld(const botExportTable& bots)
{
    const vec3f_t outside = {-10, -10, -10};
    for (int area = 1; area < aasworld.numAreas(); area++) {
        const vec3f_t& center = aasworld.areas[area].center;
        const bot_entityupdate_t update = {.origin = center};
        bots.BotUpdateEntity(area % MAX_ENTITIES, &update);

        int32_t areas[8];
        AAS_TraceAreas(outside, center, areas);
        AAS_TraceEndFace(AAS_TraceBoundingBox(center, outside, PRES_CROUCH, 0));
        AAS_AreaGroundFaceAt(area, center);
        AAS_ReachAreaOrdinalOfPoint(&center);
        AAS_DrawAreaEdges(area, false);
        AAS_DrawClusterFlood(center);
        for (const aas_reachlink_t& link : AAS_AreaLinks(area))
            AAS_DrawReachLink(link);
    }
    AAS_ClearDebugLines();
    AAS_ClearDebugPolygons();
}

// A bot is sent from each of the first few areas to the next, on the ground and then in the air.
static void moveBot(const botAiTable& ai)
{
    const int state = ai.BotNewMoveState();
    for (int area = 2; area < std::min(aasworld.numAreas(), 12); area++) {
        const vec3f_t& origin = aasworld.areas[area - 1].center;
        const bot_goalinfo_t goal = {aasworld.areas[area].center, area};
        for (const int flags : {MOVEFL_ONGROUND, 0}) {
            const bot_movesetup_t setup = {origin, {100, 0, 300}, {}, 0, 0, 0.1f, PRES_NORMAL, {}, flags};
            vec3f_t target;
            ai.BotMoveStateInit(state, &setup);
            dropText([&] { ai.BotMoveTowardGoal(nullptr, state, &goal, ~0); }); // a ride may name any model
            ai.BotMoveAlongDirection(state, goal.origin - origin, 400, 0);
            ai.BotRouteViewTarget(state, &goal, ~0, 1000, &target);
            ai.BotForecastVisibleSpot(origin, ai.BotGroundAreaOfPoint(origin, 0), &goal, ~0, &target);
        }
    }
}

// What the library writes back must pass its own checks.
static void checkWrittenWorld(const botExportTable& bots)
{
    if (aasworld.ready && aasworld.needsWrite && bots.BotLoadMap("f") != BOTERR_NONE)
        std::abort();
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    std::filesystem::remove(engine.root() / "basevk/maps/f.aas"); // cheaper than truncating it
    engine.putFile("maps/f.aas", input);
    const auto use = [](const botExportTable& bots) {
        walkWorld(bots);
        askForRoutes();
        moveBot(bots.ai);
        AAS_EnableRoutingArea(2, 0);
        checkWrittenWorld(bots);
    };
    runNavigationSession(use, input.size() % 2 == 1);
}

FUZZ_TARGET(navigation_file, setUp, run);
