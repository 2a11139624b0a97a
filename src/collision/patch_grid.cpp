/*
 * Samples a quadratic surface by running one column pass twice, with the grid flipped in between
 * so that the second pass treats rows as columns. Each pass notes whether the surface closes on
 * itself, halves curves until they are nearly flat and then removes neighbouring columns that
 * coincide. The flip is not undone, so width and height have changed places in the result.
 */
#include "collision/patch_grid.h"

#include "collision/patch.h"
#include "core/error.h"

// A curve whose middle strays this far from its chord is halved.
constexpr float CURVE_SPLIT_DISTANCE = 16;

using column_t = std::vector<vec3f_t>;

static vec3f_t midpoint(const vec3f_t& a, const vec3f_t& b)
{
    return (a + b) * 0.5f;
}

static column_t midpoints(const column_t& a, const column_t& b)
{
    column_t between(a.size());
    std::ranges::transform(a, b, between.begin(), midpoint);
    return between;
}

static bool CM_PointsClose(const vec3f_t& a, const vec3f_t& b)
{
    const vec3f_t gap = a - b;
    return std::max({std::fabs(gap.x), std::fabs(gap.y), std::fabs(gap.z)}) <= PATCH_POINT_EPSILON;
}

static bool columnsClose(const column_t& a, const column_t& b)
{
    return std::ranges::equal(a, b, CM_PointsClose);
}

static bool CM_GridWrapsWidth(const curveGrid_t& grid)
{
    return columnsClose(grid.points.front(), grid.points.back());
}

static bool CM_CurveTooBent(const vec3f_t& previous, const vec3f_t& control, const vec3f_t& next)
{
    // For (0, 0, 0), (32, 0, 32) and (64, 0, 0) the curve's middle is (32, 0, 16), which is 16
    // from the chord's and just enough to split.
    const vec3f_t onCurve = midpoint(midpoint(previous, control), midpoint(control, next));
    return Vec3_Distance(onCurve, midpoint(previous, next)) >= CURVE_SPLIT_DISTANCE;
}

static bool anyRowTooBent(const curveGrid_t& grid, int column)
{
    for (int row = 0; row < grid.height(); row++) {
        if (CM_CurveTooBent(grid.points[column][row], grid.points[column + 1][row], grid.points[column + 2][row]))
            return true;
    }
    return false;
}

// Every column up to i lies on the surface; the next holds the control points of the curves that start at i.
static void CM_SplitGridColumns(curveGrid_t& grid)
{
    auto& columns = grid.points;
    for (int i = 0; i < grid.width() - 2;) {
        if (!anyRowTooBent(grid, i)) {
            // The curve is nearly flat in every row, so its control column goes, and i moves on to
            // the curve's end, which slides into that place.
            columns.erase(columns.begin() + ++i);
            continue;
        }
        if (grid.width() + 2 > MAX_GRID_SIZE)
            Com_RaiseError(ERRLVL_DROP, "CM_SplitGridColumns: the surface needs more than MAX_GRID_SIZE columns");
        const column_t firstControl = midpoints(columns[i], columns[i + 1]);
        const column_t secondControl = midpoints(columns[i + 1], columns[i + 2]);
        // Three columns become five, with the curve's middle at i + 2. Both new controls are
        // worked out before the old one is overwritten, and i stays put so that the first half is
        // tested again.
        columns[i + 1] = firstControl;
        columns.insert(columns.begin() + i + 2, {midpoints(firstControl, secondControl), secondControl});
    }
}

static void CM_DropFlatColumns(curveGrid_t& grid)
{
    for (int i = 0; i < grid.width() - 1;) {
        // After a removal i stays, so a run of columns close to its first one shrinks to that one.
        if (columnsClose(grid.points[i], grid.points[i + 1]))
            grid.points.erase(grid.points.begin() + i + 1);
        else
            i++;
    }
}

static curveGrid_t CM_FlipGrid(const curveGrid_t& grid)
{
    curveGrid_t flipped{.wrapWidth = grid.wrapHeight, .wrapHeight = grid.wrapWidth};
    flipped.points.resize(grid.points[0].size());
    for (const column_t& column : grid.points) {
        for (size_t row = 0; row < column.size(); row++)
            flipped.points[row].push_back(column[row]);
    }
    return flipped;
}

static curveGrid_t subdivideColumns(curveGrid_t grid)
{
    // Tested before anything is dropped, because CM_DropFlatColumns can remove the last column.
    grid.wrapWidth = CM_GridWrapsWidth(grid);
    CM_SplitGridColumns(grid);
    CM_DropFlatColumns(grid);
    return grid;
}

curveGrid_t CM_SubdividePatch(int width, int height, std::span<const vec3f_t> points)
{
    curveGrid_t grid{};
    grid.points.resize(static_cast<size_t>(width));
    // The points come row after row: with a width of 3, point 4 goes to column 1, row 1.
    for (int i = 0; i < width * height; i++)
        grid.points[i % width].push_back(points[i]);
    return subdivideColumns(CM_FlipGrid(subdivideColumns(std::move(grid))));
}
