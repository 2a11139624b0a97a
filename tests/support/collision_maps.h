// Maps and moves that the collision model's tests, fuzz target and benchmarks share.
#pragma once

#include "core/random.h"
#include "tools/map/map_writer.h"

constexpr bounds_t PLAYER_BOX = {{-15, -15, -24}, {15, 15, 32}};

// The same numbers in every build.
struct randomShapes_t {
    randomSource_t source;

    float between(float low, float high) { return low + (high - low) * source.nextFraction(); }
    vec3f_t pointIn(const bounds_t& box);
    vec3f_t direction();

    // Boxes of 16 to 160 units, of which half have corners cut off, some are water and some do not split the tree.
    // Nothing of them is drawn.
    std::vector<mapBrush_t> brushesIn(const bounds_t& space, int count);
};

// Over the rectangle of the bounds, facing up, with the height that the function gives each control point.
mapPatch_t heightPatch(const bounds_t& bounds, int width, int height, float (*heightAt)(int column, int row));

// A little of everything. The rooms at x below -16 and above 16, clusters 0 and 1 in areas 0 and 1, are joined by a
// doorway; cluster 2 is a closet in area 1 that cluster 0 cannot see. Inline model 1 is the door.
mapDescription_t twoRoomMap();
