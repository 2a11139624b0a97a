// A running engine that loads maps from descriptions.
#pragma once

#include "collision/collision.h"
#include "core/hunk.h"
#include "tests/support/collision_maps.h"
#include "tests/support/printers.h"
#include "tests/support/scripted/engine.h"

#include <gmock/gmock.h>

MATCHER_P2(IsNear, expected, tolerance, "")
{
    // A straight-line distance, not one per axis; the tolerance itself still counts as near.
    return Vec3_Distance(arg, expected) <= tolerance;
}

class collisionTest_t : public testing::Test {
protected:
    collisionTest_t() { engine.boot(); }

    // Returns the file's checksum. The old map is unloaded before the new file is loaded, and the
    // false makes CM_LoadMap read it instead of reusing a map of that name.
    int32_t load(const bytes_t& file)
    {
        Hunk_Clear();
        CM_UnloadMap();
        engine.putFile("maps/test.bsp", file);
        return CM_LoadMap("maps/test.bsp", false);
    }

    void load(const mapDescription_t& map) { load(writeMap(map)); }

    static traceResult_t traceWorld(const vec3f_t& start, const vec3f_t& end, const bounds_t& box = {},
                                    bool capsule = false)
    {
        return CM_TraceBox(start, end, box, WORLD_HANDLE, CONTENTS_SOLID, capsule);
    }

    testEngine_t engine;
};
