// Builds maps out of bays: sealed corridors along x, 512 long, 128 wide and 384 high, with their floor at 0. All that
// stands in a bay fills its width, so it is described from the side, and its areas lie in one row. A player's origin
// ranges from x = 15 to 497, and from 24 above a floor to 32 below a ceiling.
#pragma once

#include "tools/navigation/navigation_writer.h"

constexpr float BAY_LENGTH = 512;
constexpr float BAY_HEIGHT = 384;
constexpr float BAY_SPACING = 1024;

// The plain one is sky, so that a grappling hook holds only where a test wants it to.
inline const mapMaterial_t BAY_ROCK = {"textures/rock", CONTENTS_SOLID, SURFACE_SKY};
inline const mapMaterial_t BAY_TIMBER = {"textures/timber"};
inline const mapMaterial_t BAY_LADDER = {"textures/ladder", CONTENTS_SOLID, SURFACE_SKY | SURFACE_LADDER};
inline const mapMaterial_t BAY_WATER = {"textures/water", CONTENTS_WATER};
inline const mapMaterial_t BAY_LAVA = {"textures/lava", CONTENTS_LAVA};
inline const mapMaterial_t BAY_PORTAL = {"textures/portal", CONTENTS_CLUSTER_PORTAL, SURFACE_NO_DRAW};

constexpr vec3f_t bayPoint(int bay, float x, float z)
{
    return {static_cast<float>(bay) * BAY_SPACING + x, 0, z};
}

struct bayBox_t {
    float left, right, bottom, top;
};

class bayBuilder_t {
public:
    bayBuilder_t(mapDescription_t& description, int bayNumber = 0) : map(description), bay(bayNumber)
    {
        map.lighting.gridSize.reset();
        for (const mapBrush_t& wall : roomBrushes(boundsOf({0, BAY_LENGTH, 0, BAY_HEIGHT}), BAY_ROCK))
            map.world.brushes.push_back(wall);
    }

    bayBuilder_t& block(const bayBox_t& box, const mapMaterial_t& material = BAY_ROCK)
    {
        map.world.brushes.push_back({boundsOf(box), material});
        return *this;
    }

    bayBuilder_t& entityAt(float x, float z, mapEntity_t keys)
    {
        keys["origin"] = pointText(bayPoint(bay, x, z));
        map.entities.push_back(keys);
        return *this;
    }

    // With the next inline model. It is narrower than the bay, as a mover has to be.
    bayBuilder_t& entityOf(const bayBox_t& box, mapEntity_t keys)
    {
        map.models.push_back({.brushes = {{boundsOf(box, 48), BAY_ROCK}}});
        keys["model"] = '*' + std::to_string(map.models.size());
        map.entities.push_back(keys);
        return *this;
    }

private:
    mapDescription_t& map;
    int bay;

    bounds_t boundsOf(const bayBox_t& box, float halfWidth = 64) const
    {
        const vec3f_t side = {0, halfWidth, 0};
        return {bayPoint(bay, box.left, box.bottom) - side, bayPoint(bay, box.right, box.top) + side};
    }
};
