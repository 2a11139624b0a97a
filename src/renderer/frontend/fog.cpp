/*
 * Runs an overlap test over the map's fog volumes in list order and stops at the first hit.
 */
#include "renderer/frontend/fog.h"

#include "renderer/frontend/frontend.h"
#include "renderer/resources/world.h"

template <typename Test>
static int firstFog(Test reaches)
{
    if (!worldState.map)
        return 0;
    const auto fogs = worldState.map->fogs;
    // Entry 0 is passed over because 0 is the answer for no fog.
    for (int i = 1; i < std::ssize(fogs); i++)
        if (reaches(fogs[i].bounds))
            return i;
    return 0;
}

int R_FogForBounds(const bounds_t& bounds)
{
    return firstFog([&](const bounds_t& fog) { return Bounds_Overlap(bounds, fog); });
}

int R_FogForSphere(const vec3f_t& center, float radius)
{
    if (!frontEnd.viewHasWorld())
        return 0;
    return firstFog([&](const bounds_t& fog) {
        // A radius of 10 around x = 0 misses a fog that begins at x = 10.
        for (int axis = 0; axis < 3; axis++)
            if (center[axis] - radius >= fog.maxs[axis] || center[axis] + radius <= fog.mins[axis])
                return false;
        return true;
    });
}
