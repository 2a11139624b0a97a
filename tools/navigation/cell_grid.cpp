/*
 * Turns the map's brushes into boxes of origins, cuts space at the sides of these boxes, and marks
 * each cell with what the boxes around it do. Space open to the edge is then filled, and what
 * remains is gathered into areas, each a vertical run of like cells in one column. The steps
 * depend on their order: painting looks up the cuts, and the later passes rely on the solid
 * outermost cells that the filling leaves.
 */
#include "tools/navigation/cell_grid.h"

#include <stdexcept>
#include <utility>

namespace {

// A box in the space of origins, and what it does to the cells inside.
struct volume_t {
    bounds_t bounds;
    // The PRES_ bits to take away from the cells inside.
    int blockedPostures = 0;
    int contents = 0;
    bool isLadder = false;
};

} // namespace

static void addBrushVolumes(std::vector<volume_t>& volumes, const mapBrush_t& brush)
{
    static constexpr std::pair<int, int> MARKS[] = {{CONTENTS_WATER, ACONT_WATER},
                                                    {CONTENTS_LAVA, ACONT_LAVA},
                                                    {CONTENTS_SLIME, ACONT_SLIME},
                                                    {CONTENTS_CLUSTER_PORTAL, ACONT_CLUSTERPORTAL},
                                                    {CONTENTS_DO_NOT_ENTER, ACONT_DONOTENTER}};
    if (brush.material.contents & (CONTENTS_SOLID | CONTENTS_PLAYER_CLIP)) {
        const bool isLadder = brush.material.surfaceFlags & SURFACE_LADDER;
        // A larger box collides while its origin is still farther from the brush, so each posture
        // has its own volume. The crouching one blocks standing too, which leaves a cell with both
        // postures, crouching alone or none.
        volumes.push_back({Bounds_OriginsOverlapping(brush.bounds, PRESENCE_BOX_NORMAL), PRES_NORMAL, 0, isLadder});
        volumes.push_back({Bounds_OriginsOverlapping(brush.bounds, PRESENCE_BOX_CROUCH), PRES_NORMAL | PRES_CROUCH});
    }
    for (const auto& [brushContents, areaContents] : MARKS) {
        // Not widened like the solid volumes: the mark applies where the origin itself is inside
        // the brush.
        if (brush.material.contents & brushContents)
            volumes.push_back({.bounds = brush.bounds, .contents = areaContents});
    }
}

static std::string valueOf(const mapEntity_t& entity, const std::string& key)
{
    return entity.contains(key) ? entity.at(key) : "";
}

static int triggerContents(const mapDescription_t& map, const mapEntity_t& entity)
{
    const auto isItsTeleporter = [&](const mapEntity_t& other) {
        return valueOf(other, "classname") == "target_teleporter" &&
               valueOf(other, "targetname") == valueOf(entity, "target");
    };
    const std::string className = valueOf(entity, "classname");
    if (className == "trigger_push")
        return ACONT_JUMPPAD;
    const bool teleports = className == "trigger_teleport" ||
                           (className == "trigger_multiple" && std::ranges::any_of(map.entities, isItsTeleporter));
    return teleports ? ACONT_TELEPORTER : 0;
}

static std::vector<volume_t> volumesOf(const mapDescription_t& map)
{
    std::vector<volume_t> volumes;
    for (const mapBrush_t& brush : map.world.brushes)
        addBrushVolumes(volumes, brush);
    for (const mapEntity_t& entity : map.entities) {
        if (const int contents = triggerContents(map, entity)) {
            // The number after the first character of the key counts from 1, so "*3" means
            // models[2]. A model that does not exist makes at() throw.
            for (const mapBrush_t& brush : map.models.at(std::stoul(entity.at("model").substr(1)) - 1).brushes)
                volumes.push_back(
                    {.bounds = Bounds_OriginsOverlapping(brush.bounds, PRESENCE_BOX_CROUCH), .contents = contents});
        }
    }
    return volumes;
}

static void cutSpace(cellGrid_t& grid, const std::vector<volume_t>& volumes)
{
    for (int axis = 0; axis < 3; axis++) {
        std::vector<float>& cuts = grid.cuts[axis];
        for (const volume_t& volume : volumes)
            cuts.insert(cuts.end(), {volume.bounds.mins[axis], volume.bounds.maxs[axis]});
        std::ranges::sort(cuts);
        // Volumes that touch share a side, and a repeated cut would make a cell without thickness.
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    }
    grid.cells.resize(static_cast<size_t>(grid.length(0)) * static_cast<size_t>(grid.length(1)) *
                      static_cast<size_t>(grid.length(2)));
}

static void paint(cellGrid_t& grid, const volume_t& volume)
{
    const auto indexOf = [&](const vec3f_t& corner) {
        cellIndex_t index;
        // cutSpace() has put these very values among the cuts, so the search finds them exactly.
        // With cuts 0, 64 and 128, a volume from 64 to 128 gives the range from 1 up to 2, which
        // is cell 1 alone.
        for (int axis = 0; axis < 3; axis++)
            index[axis] =
                static_cast<int>(std::ranges::lower_bound(grid.cuts[axis], corner[axis]) - grid.cuts[axis].begin());
        return index;
    };
    cellRange_t{indexOf(volume.bounds.mins), indexOf(volume.bounds.maxs)}.forEach([&](const cellIndex_t& at) {
        gridCell_t& cell = grid[at];
        cell.presenceType &= ~volume.blockedPostures;
        cell.contents |= volume.contents;
        cell.isLadder |= volume.isLadder;
    });
}

// All that is open to the edge of the grid becomes solid.
static void fillOutside(cellGrid_t& grid)
{
    std::vector<cellIndex_t> pending;
    grid.all().forEach([&](const cellIndex_t& at) {
        for (int axis = 0; axis < 3; axis++) {
            if (at[axis] == 0 || at[axis] == grid.length(axis) - 1)
                pending.push_back(at);
        }
    });
    while (!pending.empty()) {
        const cellIndex_t at = pending.back();
        pending.pop_back();
        // Clearing the cell also marks it as visited. Cells can be pending several times, but only
        // the first visit spreads, and solid cells stop the flood.
        if (std::exchange(grid[at].presenceType, 0) == 0)
            continue;
        for (int axis = 0; axis < 3; axis++) {
            if (at[axis] > 0)
                pending.push_back(stepAlong(at, axis, -1));
            if (at[axis] < grid.length(axis) - 1)
                pending.push_back(stepAlong(at, axis, 1));
        }
    }
}

static void fillCrouchBands(cellGrid_t& grid)
{
    // The cells are stored column by column from the bottom up, so one flag is enough. The solid
    // cell on top of each column resets it before the next. Crouching space right above standing
    // room is filled, while crouching space above solid stays.
    bool isAboveStandingRoom = false;
    for (gridCell_t& cell : grid.cells) {
        if (cell.presenceType != PRES_CROUCH)
            isAboveStandingRoom = cell.presenceType != 0;
        else if (isAboveStandingRoom)
            cell.presenceType = 0;
    }
}

static void gatherAreas(cellGrid_t& grid, const std::vector<float>& forcedHeights)
{
    grid.all().forEach([&](const cellIndex_t& at) {
        gridCell_t& cell = grid[at];
        if (cell.presenceType == 0)
            return;
        const gridCell_t& below = grid[stepAlong(at, 2, -1)];
        // Above a solid cell the posture differs, so the lowest open cell starts an area and
        // areas.back() exists below. The heights can be compared exactly because they were
        // themselves put among the cuts.
        if (cell.presenceType != below.presenceType || cell.contents != below.contents ||
            std::ranges::count(forcedHeights, grid.corner(at).z))
            grid.areas.push_back({at});
        grid.areas.back().end = {at[0] + 1, at[1] + 1, at[2] + 1};
        cell.area = static_cast<int>(grid.areas.size());
    });
}

cellGrid_t buildCellGrid(const mapDescription_t& map, const navigationOptions_t& options)
{
    cellGrid_t grid = {options.extraCuts};
    if (const std::vector<volume_t> volumes = volumesOf(map); !volumes.empty()) {
        cutSpace(grid, volumes);
        for (const volume_t& volume : volumes)
            paint(grid, volume);
        fillOutside(grid);
        if (!options.keepsCrouchBands)
            fillCrouchBands(grid);
        gatherAreas(grid, options.extraCuts[2]);
    }
    // Also reached when a gap in the walls let the flood in everywhere.
    if (grid.areas.empty())
        throw std::invalid_argument("the map seals no space that a player fits into");
    return grid;
}
