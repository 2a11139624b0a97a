// A started library with the corridor loaded and ready.
#pragma once

#include "tests/botlib/corridor.h"
#include "tests/botlib/fixture.h"

class corridorFixture_t : public botFixture_t {
protected:
    void SetUp() override { loadCorridor(corridorWorld()); }

    // A test can call it again to swap in another world.
    void loadCorridor(const worldLumps_t& world, int32_t checksum = 0)
    {
        startLibrary();
        ASSERT_EQ(loadNavigation("corridor", corridorFile(world, checksum)), BOTERR_NONE) << botHost.prints;
        runUntilReady();
        // Drops what loading printed, so that a test sees only its own prints.
        botHost.takePrints();
    }
};
