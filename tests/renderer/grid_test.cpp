/*
 * Checks how patches of control points become grids, and how grids that share an edge are made to
 * agree on it. patch and arch make the grids. Where the curve leaves its chord, a line's LOD error
 * is the reciprocal of that distance, so small numbers belong to the lines that matter most. seam
 * drops lines by that number, and group gives two grids one LOD origin and radius, without which
 * they are not stitched.
 */
#include "renderer/resources/grid.h"

#include "core/zone.h"
#include "tests/renderer/fixture.h"
#include "tests/support/printers.h"

#include <set>

using testing::FloatNear;
using testing::Pointwise;

namespace {

class Grids : public rendererTest_t {
protected:
    void SetUp() override { start(); }

    static zoneGrid_t patch(int width, int height, const std::function<vec3f_t(int column, int row)>& positionAt)
    {
        std::vector<mapVertex_t> points;
        for (int row = 0; row < height; row++) {
            for (int column = 0; column < width; column++) {
                const texCoord_t st = {static_cast<float>(column), static_cast<float>(row)};
                points.push_back({positionAt(column, row), st, st, {}, {static_cast<uint8_t>(column * 100)}});
            }
        }
        return R_PatchToGrid(width, height, points);
    }

    // 200 along x and 100 along y. Its two edges are parabolas whose middles lie that far above their chords.
    static zoneGrid_t arch(float nearRise, float farRise, float y = 0)
    {
        // A quadratic curve reaches half the height of its middle control point, so that point is
        // put at twice the rise.
        return patch(3, 3, [&](int column, int row) {
            const float rise = nearRise + (farRise - nearRise) * static_cast<float>(row) / 2;
            return vec3f_t{100.0f * column, y + 50.0f * row, column == 1 ? 2 * rise : 0};
        });
    }

    static std::vector<float> list(std::span<const float> errors) { return {errors.begin(), errors.end()}; }

    // The points at that y which remain when the lines with a greater error are dropped, in whole hundredths.
    static std::set<std::pair<long, long>> seam(const gridSurface_t& grid, float y, float threshold)
    {
        // The outer lines stay at any threshold, since the grid would lose its edge without them.
        const auto isKept = [&](std::span<const float> errors, int i) {
            return i == 0 || i == std::ssize(errors) - 1 || errors[i] <= threshold;
        };
        // A set forgets the order, so edges that run opposite ways can be equal.
        std::set<std::pair<long, long>> points;
        for (int i = 0; i < std::ssize(grid.verts); i++) {
            const vec3f_t& p = grid.verts[i].position;
            if (p.y == y && isKept(grid.widthLodError, i % grid.width) && isKept(grid.heightLodError, i / grid.width))
                points.insert({std::lround(p.x * 100), std::lround(p.z * 100)});
        }
        return points;
    }

    static std::vector<zoneGrid_t> group(zoneGrid_t first, zoneGrid_t second)
    {
        second->lodOrigin = first->lodOrigin;
        second->lodRadius = first->lodRadius;
        std::vector<zoneGrid_t> grids;
        grids.push_back(std::move(first));
        grids.push_back(std::move(second));
        return grids;
    }
};

} // namespace

TEST_F(Grids, AreSubdividedUntilCloseToTheCurve)
{
    // Halving a parabola quarters its rise, which then counts at right angles to a chord that slopes.
    const auto error = [](float rise, float slope) { return std::hypot(1.0f, slope) / rise; };
    // A rise of 40 splits into halves of rise 10 whose chords climb 40 over 100, slope 0.4. Those
    // split into quarters of rise 2.5: from 0 to 30 over 50 is slope 0.6, and from 30 to 40 is
    // slope 0.2.
    const float steep = error(2.5f, 0.6f), gentle = error(2.5f, 0.2f), half = error(10, 0.4f);
    const struct {
        float rise;
        const char* subdivisions;
        std::vector<float> errors;
    } cases[] = {
        {0.05f, "4", {0, 0}},
        {10, "20", {0, 0.1f, 0}},
        {10, "4", {0, error(2.5f, 0.1f), 0.1f, error(2.5f, 0.1f), 0}},
        {40, "4", {0, steep, half, gentle, 0, gentle, half, steep, 0}},
    };
    for (const auto& [rise, subdivisions, errors] : cases) {
        // The setting is the deviation that may remain: a rise of 10 passes at 20 and is split at
        // 4. A rise of 0.05 is so flat that its middle column goes.
        Cvar_SetForced("r_subdivisions", subdivisions);
        const zoneGrid_t grid = arch(rise, rise);
        EXPECT_THAT(list(grid->widthLodError), Pointwise(FloatNear(1e-4f), errors));
        EXPECT_EQ(grid->height, 2);
        for (const mapVertex_t& vertex : grid->verts) {
            // x runs evenly with the curve's parameter, so at x = 50 a rise of 10 gives 10 * 0.5 *
            // 1.5 = 7.5.
            const float along = vertex.position.x / 100;
            EXPECT_NEAR(vertex.position.z, rise * along * (2 - along), 1e-4);
            EXPECT_EQ(std::tuple(vertex.st.s, vertex.lightmap.t), std::tuple(along, vertex.position.y / 50));
            EXPECT_NEAR(vertex.color[0], vertex.position.x, 2);
            EXPECT_GT(vertex.normal.z, 0.8f);
        }
    }

    // The first half takes all the columns that there is room for; the second keeps its whole rise.
    Cvar_SetForced("r_subdivisions", "0");
    const zoneGrid_t full = patch(3, 3, [](int column, int row) {
        return vec3f_t{1e5f * column, 50.0f * row, column % 2 * 1e5f};
    });
    // The middle point at 100000 gives a rise of 50000. After one split the second half has a
    // quarter of that, 12500, over a chord that falls 50000 in 100000.
    EXPECT_NEAR(full->widthLodError[full->width - 2], error(12500, 0.5f), 1e-7);
}

TEST_F(Grids, ATallOneIsTurnedWithItsErrorsAndKeepsItsFront)
{
    // Along y: a segment of rise 2, then one of rise 4.
    const float heights[] = {0, 4, 0, 8, 0};
    const zoneGrid_t grid = patch(3, 5, [&](int column, int row) {
        return vec3f_t{50.0f * column, 50.0f * row, heights[row]};
    });
    // The turn runs the rows backwards, so the later segment, 1 / 4, comes before the first, 1 /
    // 2. Without the reversal the mirrored grid would face down.
    EXPECT_THAT(list(grid->widthLodError), testing::ElementsAre(0, 0.25f, 0, 0.5f, 0));
    EXPECT_EQ(grid->verts[1].position, (vec3f_t{0, 150, 4}));
    EXPECT_GT(grid->verts[1].normal.z, 0.99f);
    // The curve reaches only 4, half of the control point's 8.
    EXPECT_EQ(grid->meshBounds, (bounds_t{{0, 0, 0}, {100, 200, 4}}));
}

TEST_F(Grids, NormalsAreSmoothAcrossASeamAndZeroWithoutNeighbors)
{
    const float ring[] = {1, 1, 0, -1, -1, -1, 0, 1};
    // Reading the ring six entries on gives the y that belongs to the column's x. Column 8 falls
    // on column 0 and closes the tube.
    const zoneGrid_t tube = patch(9, 3, [&](int column, int row) {
        return vec3f_t{64 * ring[column % 8], 64 * ring[(column + 6) % 8], 50.0f * row};
    });
    for (const int column : {0, tube->width - 1})
        EXPECT_LT(Vec3_Distance(tube->verts[column].normal, {1, 0, 0}), 1e-4);

    EXPECT_EQ(patch(3, 3, [](int, int) { return vec3f_t{1, 2, 3}; })->verts[0].normal, vec3f_t{});
}

TEST_F(Grids, TakeNewLinesUntilTheyAreFull)
{
    zoneGrid_t grid = arch(0, 0);
    grid->lodRadius = 7;
    grid = R_GridAddRow(*grid, 1, 1, {200, 50, 30}, 0.5f);
    // Only one point of the new row is given; the other, at (0, 50, 0), lies halfway between its
    // neighbors.
    EXPECT_EQ(std::tuple(grid->verts[2].position, grid->verts[3].position),
              std::tuple(vec3f_t{0, 50, 0}, vec3f_t{200, 50, 30}));
    EXPECT_EQ(std::tuple(grid->heightLodError[1], grid->lodRadius, grid->meshBounds.maxs.z), std::tuple(0.5f, 7, 30));

    // A new column needs one on both sides, so 0 and 2 are refused in a grid of two.
    EXPECT_FALSE(R_GridAddColumn(*grid, 0, 0, {}, 0));
    EXPECT_FALSE(R_GridAddColumn(*grid, 2, 0, {}, 0));
    while (zoneGrid_t grown = R_GridAddColumn(*grid, 1, 0, {}, 0))
        grid = std::move(grown);
    EXPECT_EQ(std::pair(grid->width, grid->height), std::pair(65, 3));
}

TEST_F(Grids, NeighborsOfOneGroupHaveNoCrackAtAnyDistance)
{
    // The common edge has a rise of 3. Alone it gives 3 columns; the far edge of one grid asks for other errors, or 5
    // columns.
    for (const float farRise : {3.5f, 10.0f, 15.0f}) {
        for (const bool fineFirst : {true, false}) {
            // The coarse one also comes with its rows and columns exchanged, and running the other way.
            for (const bool turned : {false, true}) {
                zoneGrid_t fine = arch(farRise, 3);
                zoneGrid_t coarse = !turned ? arch(3, 3, 100) : patch(9, 3, [](int column, int row) {
                    return vec3f_t{200 - 100.0f * row, 100 + 50.0f * column, (row == 1 ? 6 : 0) + column % 2 * 4.0f};
                });
                // Shows that the crack is there to begin with: for a farRise of 3.5, the line of
                // error 1 / 3.5 stays at 0.3 and the one of 1 / 3 is gone.
                ASSERT_NE(seam(*fine, 100, 0.3f), seam(*coarse, 100, 0.3f));

                auto grids =
                    fineFirst ? group(std::move(fine), std::move(coarse)) : group(std::move(coarse), std::move(fine));
                // Stitching gives both edges the same points; only then can their errors be
                // matched point by point.
                R_StitchAllPatches(grids);
                R_FixSharedLodErrors(grids);
                for (float threshold = 0.001f; threshold < 10; threshold *= 1.1f)
                    ASSERT_EQ(seam(*grids[0], 100, threshold), seam(*grids[1], 100, threshold))
                        << farRise << " " << fineFirst << turned << " at " << threshold;
            }
        }
    }
}

TEST_F(Grids, OnlyAGroupIsStitchedAndAGridMayBeStitchedToItself)
{
    const int zoneBytes = Z_Usage().mainBytes;
    auto grids = group(arch(10, 3), arch(3, 3, 100));
    grids[1]->lodRadius++;
    EXPECT_EQ(R_StitchAllPatches(grids), 0);

    // Its first row arches over the very chord that is its first column.
    grids.resize(1);
    grids[0] = arch(3, 3);
    // The first column now runs from (0, 0, 0) to (200, 0, 0) and lacks the point (100, 0, 3),
    // which stitching has to add with a new row.
    grids[0]->verts[3].position = grids[0]->verts[2].position;
    EXPECT_GE(R_StitchAllPatches(grids), 1);
    EXPECT_EQ(grids[0]->verts[grids[0]->width].position, (vec3f_t{100, 0, 3}));

    grids.clear();
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);
}
