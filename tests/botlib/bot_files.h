// The library does not start without an item file and a weapon file.
#pragma once

#include "tests/support/scripted/engine.h"

// Those that are missing, with nothing in them.
inline void putBlankBotFiles(const testEngine_t& engine)
{
    for (const char* name : {"botfiles/items.c", "botfiles/weapons.c"}) {
        if (!std::filesystem::exists(engine.root() / "basevk" / name))
            engine.putFile(name, "// none");
    }
}
