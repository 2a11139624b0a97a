// A square of rooms made of brushes, joined by doors at random. Some rooms are raised, and a door between rooms of
// different heights is a drop that nobody can climb.
#pragma once

#include "tools/navigation/navigation_writer.h"

#include <random>

struct mazeRecipe_t {
    uint32_t seed;
    int roomsAlong;
    int tilesAlong = 3; // areas along the side of a room; odd, with the door at the middle one
    uint32_t doorPercent = 75, raisedPercent = 25;
};

class maze_t {
public:
    mapDescription_t map;
    navigationOptions_t options;
    std::vector<std::pair<int, int>> passages; // from room to room

    explicit maze_t(const mazeRecipe_t& recipe)
        : roomsAlong(recipe.roomsAlong), inside(TILE * static_cast<float>(recipe.tilesAlong) + 2 * PLAYER_RADIUS)
    {
        std::mt19937 random(recipe.seed);
        const float side = wallAt(roomsAlong) - WALL;
        map.world.brushes = roomBrushes({{0, 0, 0}, {side, side, HEIGHT}});
        for (int room = 0; room < roomsAlong * roomsAlong; room++) {
            floors.push_back(random() % 100 < recipe.raisedPercent ? RAISE : 0);
            addBlock(corner(room), {inside, inside, floors[room]});
        }
        for (int room = 0; room < roomsAlong * roomsAlong; room++) {
            if (room % roomsAlong < roomsAlong - 1)
                addWall(room, room + 1, 0, random() % 100 < recipe.doorPercent);
            if (room / roomsAlong < roomsAlong - 1)
                addWall(room, room + roomsAlong, 1, random() % 100 < recipe.doorPercent);
        }
        for (int axis = 0; axis < 2; axis++) {
            for (int tile = 0; tile < roomsAlong * recipe.tilesAlong; tile++) {
                options.extraCuts[axis].push_back(wallAt(tile / recipe.tilesAlong) + PLAYER_RADIUS +
                                                  TILE * static_cast<float>(tile % recipe.tilesAlong));
            }
        }
    }

    // Where a player stands in the middle of the room.
    vec3f_t middle(int room) const { return corner(room) + vec3f_t{inside / 2, inside / 2, floors[room] + 25}; }

private:
    static constexpr float PLAYER_RADIUS = 15, TILE = 64, WALL = 16, RAISE = 112, HEIGHT = 256;
    static constexpr float DOOR = TILE + 2 * PLAYER_RADIUS;

    int roomsAlong;
    float inside;
    std::vector<float> floors;

    float wallAt(int rooms) const { return static_cast<float>(rooms) * (inside + WALL); }
    vec3f_t corner(int room) const { return {wallAt(room % roomsAlong), wallAt(room / roomsAlong), 0}; }

    void addBlock(const vec3f_t& mins, const vec3f_t& size)
    {
        if (size.z > 0)
            map.world.brushes.push_back({{mins, mins + size}});
    }

    // Across the axis, with the post at its far end.
    void addWall(int room, int beyond, int axis, bool hasDoor)
    {
        const vec3f_t across = Axis_Identity()[axis], along = Axis_Identity()[1 - axis];
        const auto addPiece = [&](float from, float to, float height) {
            addBlock(corner(room) + across * inside + along * from,
                     across * WALL + along * (to - from) + vec3f_t{0, 0, height});
        };
        const float doorFrom = (inside - DOOR) / 2;
        addPiece(0, doorFrom, HEIGHT);
        addPiece(doorFrom, doorFrom + DOOR, hasDoor ? std::max(floors[room], floors[beyond]) : HEIGHT);
        addPiece(doorFrom + DOOR, inside + WALL, HEIGHT);
        if (hasDoor && floors[room] >= floors[beyond])
            passages.emplace_back(room, beyond);
        if (hasDoor && floors[beyond] >= floors[room])
            passages.emplace_back(beyond, room);
    }
};
