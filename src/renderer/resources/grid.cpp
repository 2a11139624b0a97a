/*
 * Turns a mesh of quadratic Bézier control points into a grid of vertexes on the surface, and adds
 * single lines to finished grids. All the work happens in one static mesh that startMesh fills, so
 * only one grid can be in the making at a time. R_PatchToGrid subdivides, moves the control points
 * onto the curve, drops straight lines, computes normals and copies the result into a zone block.
 * Adding a line loads a finished grid back into the work mesh and ends in a new block, leaving the
 * source grid unchanged.
 */
#include "renderer/resources/grid.h"

#include "core/zone.h"
#include "renderer/cvars.h"
#include "renderer/imports.h"

constexpr float STRAIGHT_DEVIATION = 0.1f;
// Cannot be confused with a computed error: that is 1 / deviation for a deviation of at least 0.1,
// so at most about 10.
constexpr float STRAIGHT_ERROR = 999; // marks a line that adds nothing and is removed
constexpr int NEIGHBOR_REACH = 3;     // how far a normal looks past vertexes that coincide

namespace {

using errorTable_t = std::array<float, GRID_MAX_SIZE>;
using meshRow_t = std::array<mapVertex_t, GRID_MAX_SIZE>;

// Each step is written for columns, and reaches the rows through a transposition.
struct workMesh_t {
    // Only the first height rows and width columns are in use; what lies beyond them is left over
    // from earlier steps.
    int width, height;
    std::array<meshRow_t, GRID_MAX_SIZE> points;
    errorTable_t columnErrors, rowErrors;

    std::span<meshRow_t> rows() { return std::span(points).first(height); }
};

} // namespace

// Too large for the stack.
static workMesh_t workMesh;

static workMesh_t& startMesh(int width, int height, std::span<const mapVertex_t> points)
{
    workMesh.width = width;
    workMesh.height = height;
    // Lines for which no deviation gets computed keep an error of 0, so nothing may remain from
    // the mesh before.
    workMesh.columnErrors = workMesh.rowErrors = {};
    for (int row = 0; row < height; row++)
        std::ranges::copy(points.subspan(row * width, width), workMesh.points[row].begin());
    return workMesh;
}

// Without a normal: those are computed last.
static mapVertex_t R_MidpointVertex(const mapVertex_t& a, const mapVertex_t& b)
{
    const auto between = [](texCoord_t p, texCoord_t q) { return texCoord_t{0.5f * (p.s + q.s), 0.5f * (p.t + q.t)}; };
    mapVertex_t middle{0.5f * (a.position + b.position), between(a.st, b.st), between(a.lightmap, b.lightmap)};
    // The sum is made in int and cannot wrap: 255 and 254 give 509, halved and rounded down to
    // 254.
    for (size_t channel = 0; channel < middle.color.size(); channel++)
        middle.color[channel] = static_cast<uint8_t>((a.color[channel] + b.color[channel]) >> 1);
    return middle;
}

// The errors stay with their lines.
static void R_GridTranspose(workMesh_t& mesh)
{
    const auto [shorter, longer] = std::minmax({mesh.width, mesh.height});
    // Running j up to the longer side also carries over the part outside the square: a mesh 5 wide
    // and 3 high swaps its columns 3 and 4 with the unused rows 3 and 4.
    for (int i = 0; i < shorter; i++) {
        for (int j = i + 1; j < longer; j++)
            std::swap(mesh.points[i][j], mesh.points[j][i]);
    }
    std::swap(mesh.width, mesh.height);
    std::swap(mesh.columnErrors, mesh.rowErrors);
}

static void R_GridMirrorColumns(workMesh_t& mesh)
{
    for (meshRow_t& row : mesh.rows())
        std::reverse(row.begin(), row.begin() + mesh.width);
    std::reverse(mesh.columnErrors.begin(), mesh.columnErrors.begin() + mesh.width);
}

// Applies the step to the columns and then to the rows.
static void inBothDirections(workMesh_t& mesh, void (*step)(workMesh_t&))
{
    // The second transposition restores the original orientation.
    for (int pass = 0; pass < 2; pass++) {
        step(mesh);
        R_GridTranspose(mesh);
    }
}

// Of the segment that begins at the column: the farthest that the middle of a row's curve lies from its chord.
static float segmentDeviation(workMesh_t& mesh, int column)
{
    float largest = 0;
    for (const meshRow_t& row : mesh.rows()) {
        const vec3f_t& start = row[column].position;
        const vec3f_t& end = row[column + 2].position;
        // The curve's middle is (start + 2 * control + end) / 4, taken relative to the start. With
        // a start of (0,0,0), a control point of (4,8,0) and an end of (8,0,0) it is (4,4,0).
        // Removing the 4 units along the chord leaves (0,4,0), a deviation of 4.
        const vec3f_t middle = (start + 2 * row[column + 1].position + end) * 0.25f - start;
        const vec3f_t chord = Vec3_Normalized(end - start);
        largest = std::max(largest, Vec3_LengthSquared(middle - Vec3_Dot(middle, chord) * chord));
    }
    return std::sqrt(largest);
}

static void splitSegment(workMesh_t& mesh, int column)
{
    // The caller has checked that two more columns fit. The width grows first so that the shift
    // below has room for them.
    mesh.width += 2;
    for (meshRow_t& row : mesh.rows()) {
        // Halves the curve without changing its shape: both halves get a control point of their
        // own and share a point on the curve. Heights of 0, 8, 0 become 0, 4, 4, 4, 0. Both
        // midpoints must be taken before the shift moves the segment's end from column + 2 to
        // column + 4.
        const mapVertex_t before = R_MidpointVertex(row[column], row[column + 1]);
        const mapVertex_t after = R_MidpointVertex(row[column + 1], row[column + 2]);
        std::shift_right(row.begin() + column + 2, row.begin() + mesh.width, 2);
        row[column + 1] = before;
        row[column + 2] = R_MidpointVertex(before, after);
        row[column + 3] = after;
    }
}

// The errors do not move when columns are inserted: after a deep subdivision an entry describes whatever column ends
// up at its index. Maps are tuned to the levels of detail that this gives.
static void subdivideColumns(workMesh_t& mesh)
{
    // The column is the even start of a segment. After a split it stays where it is, so the left
    // half is measured again, and the loop moves on once a segment needs no split or there is no
    // room for one.
    for (int column = 0; column + 2 < mesh.width;) {
        const float deviation = segmentDeviation(mesh, column);
        const bool isStraight = deviation < STRAIGHT_DEVIATION;
        if (isStraight || mesh.width + 2 > GRID_MAX_SIZE || deviation <= rcvars.r_subdivisions->value) {
            // Testing for straightness first also keeps a deviation of 0 out of the division. A
            // bent segment that is kept with a deviation of 4 gets an error of 0.25.
            mesh.columnErrors[column + 1] = isStraight ? STRAIGHT_ERROR : 1 / deviation;
            column += 2;
        } else {
            mesh.columnErrors[column + 2] = 1 / deviation;
            splitSegment(mesh, column);
        }
    }
}

// The odd rows and columns are control points that lie off the surface.
static void R_GridPointsOnCurve(workMesh_t& mesh)
{
    // The nested midpoints add up to (before + 2 * control + after) / 4, the same middle that
    // segmentDeviation measures, and they blend texture coordinates and colours in the same way.
    const auto moveOntoCurve = [](const mapVertex_t& before, mapVertex_t& control, const mapVertex_t& after) {
        control = R_MidpointVertex(R_MidpointVertex(control, after), R_MidpointVertex(control, before));
    };
    // This pass covers the odd columns as well, which still hold control points. The second pass
    // needs them already moved along the other direction to land on the surface.
    for (int row = 1; row < mesh.height; row += 2) {
        for (int column = 0; column < mesh.width; column++)
            moveOntoCurve(mesh.points[row - 1][column], mesh.points[row][column], mesh.points[row + 1][column]);
    }
    for (meshRow_t& row : mesh.rows()) {
        for (int column = 1; column < mesh.width; column += 2)
            moveOntoCurve(row[column - 1], row[column], row[column + 1]);
    }
}

static void removeStraightColumns(workMesh_t& mesh)
{
    // The first and last columns are never candidates, so the outline of the mesh survives.
    for (int column = 1; column < mesh.width - 1; column++) {
        if (mesh.columnErrors[column] != STRAIGHT_ERROR)
            continue;
        for (meshRow_t& row : mesh.rows())
            std::shift_left(row.begin() + column, row.begin() + mesh.width, 1);
        // Here the errors do move with their columns, so that each remaining entry keeps its
        // column.
        std::shift_left(mesh.columnErrors.begin() + column, mesh.columnErrors.begin() + mesh.width, 1);
        mesh.width--;
    }
}

namespace {

// One direction of a mesh. A closed one meets itself, and its first and last line count as one.
struct meshAxis_t {
    int size;
    bool isClosed;

    // None beyond an edge.
    std::optional<int> step(int index, int offset) const
    {
        // Closed lines repeat after size - 1 steps, because the last one doubles the first. With a
        // size of 5, one step back from 0 gives 3, and one step on from 4 gives 1. The wrap
        // happens once, and an index still outside yields none.
        index += offset;
        if (isClosed && index < 0)
            index += size - 1;
        else if (isClosed && index >= size)
            index -= size - 1;
        return index >= 0 && index < size ? std::optional(index) : std::nullopt;
    }
};

} // namespace

static vec3f_t normalAt(const workMesh_t& mesh, const meshAxis_t& across, const meshAxis_t& down, int column, int row)
{
    constexpr int AROUND[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

    // Zero where there is no neighbour, which then adds nothing to the sum.
    vec3f_t toNeighbor[8] = {};
    for (int k = 0; k < 8; k++) {
        // A length of zero means that the neighbour coincides with this vertex, as where an edge
        // is pinched to a point, so the search goes one step further out. It ends at the first
        // distinct point or at an open edge.
        for (int reach = 1; reach <= NEIGHBOR_REACH; reach++) {
            const std::optional<int> x = across.step(column, AROUND[k][0] * reach);
            const std::optional<int> y = down.step(row, AROUND[k][1] * reach);
            if (!x || !y ||
                Vec3_NormalizeTo(mesh.points[*y][*x].position - mesh.points[row][column].position, toNeighbor[k]) != 0)
                break;
        }
    }

    // Adds up the unit normals of the eight wedges between successive directions, so a large wedge
    // weighs no more than a small one. At the corner of a flat sheet with columns along x and rows
    // along y, only two wedges have both sides, and both point to +z.
    vec3f_t sum{};
    for (int k = 0; k < 8; k++)
        sum += Vec3_Normalized(Vec3_Cross(toNeighbor[(k + 1) % 8], toNeighbor[k]));
    return Vec3_Normalized(sum);
}

static void R_GridNormals(workMesh_t& mesh)
{
    // Ends within one unit of each other count as the same point.
    const auto meet = [](const mapVertex_t& a, const mapVertex_t& b) {
        return Vec3_LengthSquared(a.position - b.position) <= 1;
    };
    // Each axis starts out closed, and a single pair of ends lying apart opens it.
    meshAxis_t across{mesh.width, true};
    meshAxis_t down{mesh.height, true};
    for (const meshRow_t& row : mesh.rows())
        across.isClosed &= meet(row[0], row[mesh.width - 1]);
    for (int column = 0; column < mesh.width; column++)
        down.isClosed &= meet(mesh.points[0][column], mesh.points[mesh.height - 1][column]);

    for (int row = 0; row < mesh.height; row++) {
        for (int column = 0; column < mesh.width; column++)
            mesh.points[row][column].normal = normalAt(mesh, across, down, column, row);
    }
}

// One block holds the record, its vertexes and both lists of errors.
static zoneGrid_t allocateGrid(int width, int height)
{
    const size_t count = static_cast<size_t>(width) * height;
    const size_t size = sizeof(gridSurface_t) + count * sizeof(mapVertex_t) + (width + height) * sizeof(float);
    // Checked beforehand because running out inside zoneAlloc is fatal, while a drop error is not.
    if (!Z_HasRoom(size, ZTAG_RENDERER))
        R_DropError("LoadMap: the curved surfaces do not fit in the zone");

    // The record sits at the start of the block, so freeing the pointer to it frees the vertexes
    // and errors too. The members set below point into this same block and must not be used after
    // it is gone.
    zoneGrid_t grid(new (ri.zoneAlloc(size)) gridSurface_t{});
    auto* const verts = reinterpret_cast<mapVertex_t*>(grid.get() + 1);
    auto* const errors = reinterpret_cast<float*>(verts + count);
    grid->width = width;
    grid->height = height;
    grid->verts = {verts, count};
    grid->widthLodError = {errors, errors + width};
    grid->heightLodError = {errors + width, errors + width + height};
    return grid;
}

void R_FreeGridSurface(gridSurface_t* grid)
{
    ri.zoneFree(grid);
}

static zoneGrid_t R_NewGridSurface(workMesh_t& mesh)
{
    zoneGrid_t grid = allocateGrid(mesh.width, mesh.height);
    std::copy_n(mesh.columnErrors.begin(), mesh.width, grid->widthLodError.begin());
    std::copy_n(mesh.rowErrors.begin(), mesh.height, grid->heightLodError.begin());
    auto out = grid->verts.begin();
    // Packs the used part of the rows without gaps: the vertex at a row and column ends up at row
    // * width + column, the layout that startMesh reads back.
    for (const meshRow_t& row : mesh.rows())
        out = std::copy_n(row.begin(), mesh.width, out);

    Bounds_Reset(grid->meshBounds);
    for (const mapVertex_t& vertex : grid->verts)
        Bounds_AddPoint(grid->meshBounds, vertex.position);
    // The centre of the box and half its diagonal make a sphere that holds all the vertexes. The
    // level of detail starts from the same values, but addLine replaces those with the source
    // grid's.
    grid->lodOrigin = grid->localOrigin = (grid->meshBounds.mins + grid->meshBounds.maxs) * 0.5f;
    grid->lodRadius = grid->meshRadius = Vec3_Distance(grid->meshBounds.mins, grid->localOrigin);
    return grid;
}

zoneGrid_t R_PatchToGrid(int width, int height, std::span<const mapVertex_t> points)
{
    workMesh_t& mesh = startMesh(width, height, points);
    // The order matters. Subdividing relies on every odd line being a control line, so it has to
    // finish before the points move onto the curve; removing lines breaks that alternation, so it
    // comes after.
    inBothDirections(mesh, subdivideColumns);
    R_GridPointsOnCurve(mesh);
    inBothDirections(mesh, removeStraightColumns);

    // Long rows make long strips of triangles. The mirroring keeps the front where it was.
    if (mesh.height > mesh.width) {
        R_GridTranspose(mesh);
        R_GridMirrorColumns(mesh);
    }
    R_GridNormals(mesh);
    return R_NewGridSurface(mesh);
}

static bool insertColumn(workMesh_t& mesh, int column, int pointRow, const vec3f_t& point, float lodError)
{
    // A new column needs a neighbour on both sides: a mesh 9 wide takes indexes 1 to 8.
    if (mesh.width == GRID_MAX_SIZE || column < 1 || column >= mesh.width)
        return false;
    mesh.width++;
    for (meshRow_t& row : mesh.rows()) {
        std::shift_right(row.begin() + column, row.begin() + mesh.width, 1);
        row[column] = R_MidpointVertex(row[column - 1], row[column + 1]);
    }
    // Only this row passes through the given point; the others keep their midpoints, and the
    // texture coordinates and colour here stay interpolated.
    mesh.points[pointRow][column].position = point;
    std::shift_right(mesh.columnErrors.begin() + column, mesh.columnErrors.begin() + mesh.width, 1);
    mesh.columnErrors[column] = lodError;
    return true;
}

static zoneGrid_t addLine(const gridSurface_t& grid, bool isRow, int index, int along, const vec3f_t& point,
                          float lodError)
{
    workMesh_t& mesh = startMesh(grid.width, grid.height, grid.verts);
    std::ranges::copy(grid.widthLodError, mesh.columnErrors.begin());
    std::ranges::copy(grid.heightLodError, mesh.rowErrors.begin());
    // Transposed, the new row is inserted as a column, and the position along it serves as the row
    // that insertColumn expects. A refusal may leave the work mesh transposed, which does no harm
    // since startMesh refills it.
    if (isRow)
        R_GridTranspose(mesh);
    if (!insertColumn(mesh, index, along, point, lodError))
        return nullptr;
    if (isRow)
        R_GridTranspose(mesh);

    R_GridNormals(mesh);
    zoneGrid_t grown = R_NewGridSurface(mesh);
    // The new point may lie outside the old bounds and shift their centre. Keeping the old origin
    // and radius means that the added line does not change the basis for the level of detail.
    grown->lodOrigin = grid.lodOrigin;
    grown->lodRadius = grid.lodRadius;
    return grown;
}

zoneGrid_t R_GridAddColumn(const gridSurface_t& grid, int column, int row, const vec3f_t& point, float lodError)
{
    return addLine(grid, false, column, row, point, lodError);
}

zoneGrid_t R_GridAddRow(const gridSurface_t& grid, int row, int column, const vec3f_t& point, float lodError)
{
    return addLine(grid, true, row, column, point, lodError);
}
