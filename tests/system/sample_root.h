// A game root that holds the sample's pack and nothing else, so that the pack's own default.cfg applies.
#pragma once

#include "tests/system/program.h"

struct sampleRoot_t : gameRoot_t {
    sampleRoot_t()
    {
        std::filesystem::remove(path() / "basevk/default.cfg");
        putFile("basevk/pak0.pk3", loadFile(BUILD_DIRECTORY "/sample/basevk/pak0.pk3"));
    }
};
