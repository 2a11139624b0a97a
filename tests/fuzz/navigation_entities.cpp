// Any bytes as the entity text of a sound map whose links have yet to be computed.
#include "botlib/aas/jump_pads.h"
#include "tests/botlib/bay.h"
#include "tests/botlib/bot_files.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/navigation_session.h"

static bytes_t bareFile;

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    // With more areas than a session has frames, so that the entities are read in the frames of run().
    mapDescription_t map;
    bayBuilder_t(map)
        .block({384, 512, 0, 192})
        .block({200, 240, 0, 48}, BAY_LAVA)
        .entityOf({0, 32, 0, 128}, {{"classname", "trigger_multiple"}, {"target", "relay"}, {"bot_notteam", "1"}})
        .entityAt(0, 0, {{"classname", "target_teleporter"}, {"targetname", "relay"}, {"target", "apex"}})
        .entityOf({128, 160, 0, 8}, {{"classname", "trigger_push"}, {"target", "apex"}})
        .entityAt(200, 340, {{"targetname", "apex"}, {"angle", "10"}})
        .entityOf({320, 384, 176, 192}, {{"classname", "func_plat"}, {"height", "184"}, {"speed", "90"}, {"lip", "4"}})
        .entityOf({288, 352, 84, 100}, {{"classname", "func_bobbing"}, {"height", "92"}, {"spawnflags", "0"}})
        .entityAt(448, 230, {{"classname", "item_quad"}, {"spawnflags", "0"}});
    engine.putFile("maps/f.bsp", writeMap(map));
    bareFile = serializeNavigation(compileNavigation(map), 0);
    putBlankBotFiles(engine);
    engine.boot();
    return {toBytes(compileMap(map).entities)};
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    std::filesystem::remove(engine.root() / "basevk/maps/f.aas"); // cheaper than truncating it
    engine.putFile("maps/f.aas", bareFile);
    CM_UnloadMap();
    CM_LoadMap("maps/f.bsp", false);
    botHost.entityText.emplace(input.begin(), input.end());
    runNavigationSession([](const botExportTable& bots) {
        // A model that the map lacks is a drop error.
        dropText([&] {
            while (AAS_WorldLoaded() && !AAS_WorldReady())
                bots.BotStartFrame(0);
            AAS_JumpPadAreaHittingBox(bayPoint(0, 200, 340), {});
            askForRoutes();
            if (bots.BotLoadMap("f") != BOTERR_NONE)
                std::abort();
        });
    });
}

FUZZ_TARGET(navigation_entities, setUp, run);
