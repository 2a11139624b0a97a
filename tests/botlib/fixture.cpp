/*
 * Takes a booted engine to a running map in steps that build on one another: start the library,
 * load the collision map, load the navigation, run frames. The collision map comes before the
 * navigation because its checksum must already be set when the library loads the other file. The
 * clock that the library sees is the member time, which runFrame moves on.
 */
#include "tests/botlib/fixture.h"

#include "botlib/aas/world.h"
#include "tests/botlib/bot_files.h"

void botFixture_t::startLibrary()
{
    putBlankBotFiles(engine);
    ASSERT_EQ(bots.BotLibStartup(), BOTERR_NONE) << botHost.prints;
    botHost.takePrints();
}

int32_t botFixture_t::loadCollisionMap(const std::string& name, std::span<const uint8_t> bsp)
{
    const std::string path = "maps/" + name + ".bsp";
    engine.putFile(path, bsp);
    CM_UnloadMap();
    const int32_t checksum = CM_LoadMap(path.c_str(), false);
    bots.BotLibSetVariable("sv_mapChecksum", std::to_string(checksum).c_str());
    return checksum;
}

botError_t botFixture_t::loadNavigation(const std::string& name, std::span<const uint8_t> aas)
{
    engine.putFile("maps/" + name + ".aas", aas);
    return bots.BotLoadMap(name.c_str());
}

botError_t botFixture_t::loadBareMap(const std::string& name, const mapDescription_t& map,
                                     const navigationOptions_t& options)
{
    const navigableMap_t files = writeNavigableMap(map, options);
    loadCollisionMap(name, files.bsp);
    return loadNavigation(name, files.aas);
}

void botFixture_t::runFrame(float seconds)
{
    time += seconds;
    ASSERT_EQ(bots.BotStartFrame(time), BOTERR_NONE);
}

int botFixture_t::runUntilReady()
{
    // 5000 frames of 0.1 seconds are 500 seconds of game time. The bound also ends the loop when
    // frames fail, since the assertion in runFrame leaves just that function.
    constexpr int MAX_FRAMES = 5000;
    int frames = 0;
    for (; !AAS_WorldReady() && frames < MAX_FRAMES; frames++)
        runFrame();
    EXPECT_TRUE(AAS_WorldReady()) << botHost.prints;
    return frames;
}
