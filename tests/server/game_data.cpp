/*
 * Builds the world that the server's tests play on, in memory: one map description, written out
 * under two names, and three packs, together with the report that a client holding those packs
 * would give. putGameData makes fresh objects for each call, and tests make their own probePacks_t
 * to compare with, so building has to give the same bytes every time.
 */
#include "tests/server/game_data.h"

#include "core/random.h"

// From east to west, which is the order in which a box that spans them all meets them in the tree.
bounds_t stripCluster(int index)
{
    // Index 17, the window, gives x from -900 to -850.
    const auto east = static_cast<float>(-50 * index);
    return {{east - 50, 256, 0}, {east, 512, 256}};
}

mapDescription_t probeMap()
{
    // These are positions in the cluster list below and have to follow its order. The strip's
    // clusters come after them, from 3 on.
    enum { CLOSET, WEST, EAST };
    mapDescription_t map{.world = {.brushes = roomBrushes({{-1000, -512, 0}, {1000, 512, 256}})},
                         .models = {{.brushes = {{DOOR}}}},
                         .clusters = {{{{-1000, -512, 0}, {-750, -256, 256}}, 0, {WEST, EAST}},
                                      {{{-1000, -512, 0}, {0, 256, 256}}, 0},
                                      {{{0, -512, 0}, {1000, 512, 256}}, 1}},
                         .entities = {{{"classname", "door"}, {"target", ""}}},
                         .lighting = {.gridSize = std::nullopt}};
    map.world.brushes.push_back({PILLAR, {.surfaceFlags = SURFACE_METAL_STEPS}});
    for (int index = 0; index < STRIP_CLUSTERS; index++) {
        const std::vector<int> hidden =
            index == STRIP_WINDOW ? std::vector<int>{CLOSET} : std::vector<int>{CLOSET, WEST, EAST};
        map.clusters.push_back({stripCluster(index), 0, hidden});
    }
    return map;
}

probePacks_t::probePacks_t()
{
    pak0.add("vm/cgame.vkm", "the client's game").add("vm/ui.vkm", "the menus");
    textures.add("textures/wall.tga", "a wall");

    bytes_t noise(40000);
    // Left at its default start, so that each probePacks_t gets the same noise.
    randomSource_t random;
    for (uint8_t& byte : noise)
        byte = static_cast<uint8_t>(random.next());
    extra.add("sound/noise.wav", noise, {ZIP_STORED});
}

std::string probePacks_t::report(int32_t checksumFeed) const
{
    const std::string modules = std::to_string(pak0.pureChecksum(checksumFeed));
    std::string words = modules + " " + modules + " @";
    // The 3 is the number of packs in the loop below; a pack added there has to be counted here
    // too. The result is feed ^ 3 ^ the three checksums.
    int32_t checkValue = checksumFeed ^ 3;
    for (const packWriter_t* pack : {&pak0, &textures, &extra}) {
        words += " " + std::to_string(pack->pureChecksum(checksumFeed));
        checkValue ^= pack->pureChecksum(checksumFeed);
    }
    return words + " " + std::to_string(checkValue);
}

void putGameData(const std::function<void(const std::string& gamePath, const bytes_t& contents)>& put)
{
    const bytes_t map = writeMap(probeMap());
    put("maps/probe.bsp", map);
    put("maps/other.bsp", map);

    const probePacks_t packs;
    put("pak0.pk3", packs.pak0.build());
    put("textures.pk3", packs.textures.build());
    put("extra.pk3", packs.extra.build());
}
