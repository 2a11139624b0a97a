// The map and the packs that the server's tests play on.
//
//     y 512 +--------------------------+------------------+
//           | strip: 20 clusters in x  |                  |
//       256 +--------------------------+                  |
//           |       west room         door    east room   |
//      -256 +--------+   area 0        |       area 1     |
//           | closet |      pillar     |                  |
//      -512 +--------+-----------------+------------------+
//         x -1000  -750                0                1000
//
// Nobody sees into the closet. Of the strip, only STRIP_WINDOW is seen from the rooms. The door is the model "*1".
#pragma once

#include "tools/map/map_writer.h"
#include "tools/pack/pack_writer.h"

#include <functional>

constexpr vec3f_t IN_WEST_ROOM = {-500, 0, 32}, IN_EAST_ROOM = {500, 0, 32}, IN_CLOSET = {-900, -400, 32};
constexpr bounds_t PILLAR = {{-432, -432, 0}, {-368, -368, 256}};
constexpr bounds_t DOOR = {{-8, -64, 0}, {8, 64, 128}};
constexpr int STRIP_CLUSTERS = 20, STRIP_WINDOW = 17;

bounds_t stripCluster(int index);
mapDescription_t probeMap();

// What a pure server lists: pak0 holds the client's two modules, and extra is of some size and cannot be squeezed.
struct probePacks_t {
    probePacks_t();

    // What an honest client that has read all three says after "cp <server id>".
    std::string report(int32_t checksumFeed) const;

    packWriter_t pak0, textures, extra;
};

// Hands over each file for basevk: the maps "probe" and "other", and the three packs.
void putGameData(const std::function<void(const std::string& gamePath, const bytes_t& contents)>& put);
