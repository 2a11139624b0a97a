// Any bytes as a navigation file. What loads is finished over some frames and then walked in every way that trusts the
// load's checks. The zone comes back, even when the world is dropped half finished.
#include "botlib/aas/debug_lines.h"
#include "botlib/aas/debug_world.h"
#include "botlib/aas/sampling.h"
#include "botlib/aas/world.h"
#include "tests/botlib/corridor.h"
#include "tests/botlib/host.h"
#include "tests/fuzz/fuzz.h"

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.boot();
    worldLumps_t bare = corridorWorld();
    bare.reach = {};
    bare.portals = {};
    bare.portalList = {};
    bare.clusters = {};
    for (aas_areaprops_t& props : bare.areaProps)
        props = {0, props.areaFlags, props.presenceType};
    return {corridorFile(), corridorFile(bare)};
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

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    constexpr int MAX_FRAMES = 8;
    std::filesystem::remove(engine.root() / "basevk/maps/f.aas"); // cheaper than truncating it
    engine.putFile("maps/f.aas", input);
    const int zoneBytes = Z_Usage().mainBytes;

    const botExportTable& bots = connectBotLibrary();
    if (bots.BotLibStartup() != BOTERR_NONE)
        std::abort();
    bots.BotLoadMap("f");
    for (int frame = 1; frame <= MAX_FRAMES; frame++)
        bots.BotStartFrame(static_cast<float>(frame));
    walkWorld(bots);
    bots.BotLibShutdown();

    Hunk_Clear();
    botHost = {};
    if (Z_Usage().mainBytes != zoneBytes)
        std::abort();
}

FUZZ_TARGET(navigation_file, setUp, run);
