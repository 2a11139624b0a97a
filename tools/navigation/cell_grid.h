// The first half of the navigation writer: a map's space as a grid of box cells, each wholly of one kind.
#pragma once

#include "tools/navigation/navigation_writer.h"

using cellIndex_t = std::array<int, 3>;

// From first up to, but not including, end.
struct cellRange_t {
    cellIndex_t first, end;

    // In the order of storage: z changes fastest.
    template <typename Visitor>
    void forEach(Visitor visit) const
    {
        for (int x = first[0]; x < end[0]; x++) {
            for (int y = first[1]; y < end[1]; y++) {
                for (int z = first[2]; z < end[2]; z++)
                    visit(cellIndex_t{x, y, z});
            }
        }
    }
};

constexpr cellIndex_t stepAlong(cellIndex_t index, int axis, int steps)
{
    index[axis] += steps;
    return index;
}

struct gridCell_t {
    int presenceType = PRES_NORMAL | PRES_CROUCH; // 0 in solid
    int contents = 0;                             // ACONT_ bits
    bool isLadder = false;                        // of a solid cell
    int area = 0;
};

// The outermost cells are solid.
struct cellGrid_t {
    std::array<std::vector<float>, 3> cuts; // ascending; cell i lies between cuts i and i + 1
    std::vector<gridCell_t> cells;
    std::vector<cellRange_t> areas; // from area 1 on

    int length(int axis) const { return static_cast<int>(cuts[axis].size()) - 1; }
    cellRange_t all() const { return {{}, {length(0), length(1), length(2)}}; }
    vec3f_t corner(const cellIndex_t& at) const { return {cuts[0][at[0]], cuts[1][at[1]], cuts[2][at[2]]}; }

    size_t offsetOf(const cellIndex_t& at) const
    {
        return (static_cast<size_t>(at[0]) * length(1) + at[1]) * length(2) + at[2];
    }
    gridCell_t& operator[](const cellIndex_t& at) { return cells[offsetOf(at)]; }
    const gridCell_t& operator[](const cellIndex_t& at) const { return cells[offsetOf(at)]; }
};

cellGrid_t buildCellGrid(const mapDescription_t& map, const navigationOptions_t& options);
