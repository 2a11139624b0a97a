// Navigation worlds that are nothing but links, for the library to cluster and route through. Area n is the slab from
// x = 100 (n - 1) to 100 n and has no faces. Links run from centre to centre, so crossing an area takes the least
// time there is, and a route inside a cluster takes the sum of its links' times plus one for each link.
#pragma once

#include "tests/botlib/corridor.h"

struct graphLink_t {
    int from, to;
    uint16_t time = 9;
    int type = TT_WALK;
};
using graphLinks_t = std::vector<graphLink_t>;

constexpr vec3f_t graphCenter(int area)
{
    return {100 * static_cast<float>(area) - 50, 0, 0};
}

// The links, and one back for each.
inline graphLinks_t bothWays(graphLinks_t links)
{
    for (graphLink_t link : graphLinks_t(links)) {
        std::swap(link.from, link.to);
        links.push_back(link);
    }
    return links;
}

inline graphLinks_t operator+(graphLinks_t a, const graphLinks_t& b)
{
    for (const graphLink_t& link : b)
        a.push_back(link);
    return a;
}

// An area's links keep their order.
inline worldLumps_t graphWorld(int areas, const graphLinks_t& links, const std::vector<int>& portals = {})
{
    worldLumps_t world;
    world.areas.resize(1);
    world.areaProps.resize(1);
    world.nodes.resize(1);
    world.reach.resize(1);
    for (int area = 1; area <= areas; area++) {
        const vec3f_t center = graphCenter(area);
        world.planes.push_back({{1, 0, 0}, center.x + 50});
        world.planes.push_back({{-1, 0, 0}, -center.x - 50});
        world.nodes.push_back({2 * (area - 1), {area < areas ? area + 1 : 0, -area}});
        world.areas.push_back({area, 0, 0, center - vec3f_t{50, 50, 50}, center + vec3f_t{50, 50, 50}, center});

        const auto firstReach = static_cast<int32_t>(world.reach.size());
        for (const auto& [from, to, time, type] : links) {
            if (from == area)
                world.reach.push_back({to, 0, 0, center, graphCenter(to), type, time});
        }
        const auto reachCount = static_cast<int32_t>(world.reach.size()) - firstReach;
        world.areaProps.push_back({0, AFL_GROUNDED, PRES_NORMAL | PRES_CROUCH, 0, 0, reachCount, firstReach});
    }
    for (const int area : portals)
        world.areaProps[area].contents = ACONT_CLUSTERPORTAL;
    return world;
}

//  1 - 2 - (3) - 4 - 5 - (6) - 7     Three clusters in a row. Area 8 hangs on 7 and has no way out; area 9 has no
//  links.
inline worldLumps_t threeClusterWorld()
{
    return graphWorld(9, bothWays({{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}}) + graphLinks_t{{7, 8}}, {3, 6});
}
