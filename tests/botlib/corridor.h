// A navigation world small enough to work out by hand, complete with links and clusters: a corridor along x, from 0 to
// 100 in y and z. Only the floors have faces.
//
//     x = 0        (50)       100       140                 240
//         |  area 1, in two    | area 2, |  area 3, too low  |
//         |  leaves; cluster 1 | portal  |  to stand in; 2   |
#pragma once

#include "botlib/aas/format.h"
#include "tools/common/bytes.h"

using worldLumps_t = aas_lumps_t<std::vector>;

// The even plane of each pair faces up its axis.
enum corridorPlane_t { X_0 = 0, X_50 = 2, X_100 = 4, X_140 = 6, X_240 = 8, Y_0 = 10, Y_100 = 12, Z_0 = 14, Z_100 = 16 };

inline worldLumps_t corridorWorld()
{
    worldLumps_t world;
    for (const auto& [axis, dist] :
         {std::pair{0, 0.0f}, {0, 50}, {0, 100}, {0, 140}, {0, 240}, {1, 0}, {1, 100}, {2, 0}, {2, 100}}) {
        world.planes.push_back({Axis_Identity()[axis], dist});
        world.planes.push_back({-Axis_Identity()[axis], -dist});
    }
    world.nodes = {{},
                   {X_0, {2, 0}},
                   {X_240, {0, 3}},
                   {Y_0, {4, 0}},
                   {Y_100, {0, 5}},
                   {Z_0, {6, 0}},
                   {Z_100, {0, 7}},
                   {X_100, {8, 9}},
                   {X_140, {-3, -2}},
                   {X_50, {-1, -1}}};

    // Edges 1 to 4 cross the corridor; 5 to 7 run along y = 100 and 8 to 10 along y = 0.
    const float cuts[] = {0, 100, 140, 240};
    for (const float x : cuts)
        world.vertexes.insert(world.vertexes.end(), {{x, 0, 0}, {x, 100, 0}});
    world.edges = {{}, {0, 1}, {2, 3}, {4, 5}, {6, 7}, {1, 3}, {3, 5}, {5, 7}, {0, 2}, {2, 4}, {4, 6}};
    world.edgeList = {1, 5, -2, -8, 2, 6, -3, -9, 3, 7, -4, -10};
    world.faceList = {1, 2, 3};
    world.faces.resize(1);
    world.areas.resize(1);
    for (int area = 1; area <= 3; area++) {
        const float from = cuts[area - 1];
        const float to = cuts[area];
        world.faces.push_back({Z_0, FACEFL_SOLID | FACEFL_GROUND, 4, 4 * (area - 1), area, 0});
        world.areas.push_back({area, 1, area - 1, {from, 0, 0}, {to, 100, 100}, {(from + to) / 2, 50, 50}});
    }

    constexpr int ANY_POSTURE = PRES_NORMAL | PRES_CROUCH;
    world.areaProps = {{},
                       {0, AFL_GROUNDED, ANY_POSTURE, 1, 0, 1, 1},
                       {ACONT_CLUSTERPORTAL | ACONT_VIEWPORTAL, AFL_GROUNDED, ANY_POSTURE, -1, 0, 2, 2},
                       {0, AFL_GROUNDED, PRES_CROUCH, 2, 0, 1, 4}};
    world.reach = {{},
                   {2, 0, 2, {99, 50, 0}, {105, 50, 0}, TT_WALK, 1},
                   {1, 0, 2, {101, 50, 0}, {95, 50, 0}, TT_WALK, 1},
                   {3, 0, 3, {139, 50, 0}, {145, 50, 0}, TT_WALK, 301},
                   {2, 0, 3, {141, 50, 0}, {135, 50, 0}, TT_WALK, 1}};
    world.portals = {{}, {2, 1, 2, {1, 1}}};
    world.portalList = {1, 1};
    world.clusters = {{}, {2, 2, 1, 0}, {2, 2, 1, 1}};
    return world;
}

// As a version 4 file, laid out without the library's help.
inline bytes_t corridorFile(const worldLumps_t& world = corridorWorld(), int32_t checksum = 0)
{
    bytes_t file = toBytes("ZAAS");
    appendRecord(file, int32_t{4});
    appendRecord(file, checksum);
    file.resize(124);
    const auto append = [&](aas_lumpnum_t lump, const auto& records) {
        const size_t offset = file.size();
        for (const auto& record : records)
            appendRecord(file, record);
        patchRecord(file, 12 + 8 * size_t{lump}, static_cast<int32_t>(offset));
        patchRecord(file, 16 + 8 * size_t{lump}, static_cast<int32_t>(file.size() - offset));
    };
    AAS_ForEachLump(append, world);
    return file;
}
