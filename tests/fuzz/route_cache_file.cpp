// Any bytes as the route cache file of a sound world. Whatever loads is asked for routes, written out again and
// dropped.
#include "botlib/aas/route_cache_file.h"
#include "tests/botlib/bot_files.h"
#include "tests/botlib/graph_world.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/navigation_session.h"

static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    putBlankBotFiles(engine);
    engine.boot();
    engine.putFile("maps/f.aas", corridorFile(threeClusterWorld()));
    std::vector<bytes_t> seeds;
    const auto addSeed = [&] {
        AAS_SaveRouteCache();
        seeds.push_back(toBytes(engine.fileText("maps/f.rcd")));
    };
    runNavigationSession([&](const botExportTable&) {
        AAS_GoalAreaTravelTime(1, nullptr, 7, TRAVFL_DEFAULT);
        addSeed();
        AAS_CreateAllRoutingCache();
        addSeed();
    });
    return seeds;
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    const auto removeFile = [&] { std::filesystem::remove(engine.root() / "basevk/maps/f.rcd"); }; // truncating is slow
    removeFile();
    engine.putFile("maps/f.rcd", input);
    runNavigationSession([&](const botExportTable&) {
        askForRoutes();
        removeFile();
        AAS_SaveRouteCache();
        AAS_EnableRoutingArea(3, 0);
    });
}

FUZZ_TARGET(route_cache_file, setUp, run);
