// A booted engine whose bot library is connected to the services of host.h, but not yet started.
#pragma once

#include "tests/botlib/host.h"
#include "tests/support/printers.h"
#include "tests/support/scripted/engine.h"
#include "tools/navigation/navigation_writer.h"

#include <gmock/gmock.h>

class botFixture_t : public testing::Test {
protected:
    testEngine_t engine;
    const botExportTable& bots = (engine.boot(), connectBotLibrary());
    float time = 0;

    // Forgets what that printed.
    void startLibrary();

    // Loads maps/<name>.bsp for collision and tells the library its checksum, which it returns.
    int32_t loadCollisionMap(const std::string& name, std::span<const uint8_t> bsp);

    // Writes maps/<name>.aas and has the library load it.
    botError_t loadNavigation(const std::string& name, std::span<const uint8_t> aas);

    // Both of the above from one description. The links and clusters are computed in the frames that follow.
    botError_t loadBareMap(const std::string& name, const mapDescription_t& map,
                           const navigationOptions_t& options = {});

    void runFrame(float seconds = 0.1f);

    // Returns how many frames it took; fails the test when they are too many.
    int runUntilReady();
};
