// The map's surfaces: planar faces, triangle soups and curved grids.
#include "renderer/backend/backend.h"
#include "renderer/backend/tessellators.h"
#include "renderer/frontend/orientation.h"

// Called after making room, since a flush clears the batch's bits.
static uint32_t addLightBits(const litSurface_t& surface)
{
    // The surface keeps its bits per frame slot, and the frame index picks the slot that belongs
    // to the frame being drawn. The batch collects the union of all its surfaces' bits, while the
    // returned value goes to the surface's own vertexes.
    const uint32_t bits = surface.dlightBits[backEnd.settings.frameIndex];
    tess.dlightBits |= bits;
    return bits;
}

// Adds what map surfaces have beyond RB_SetVertex: lightmap coordinates, normal and light bits.
// The normal is passed apart from the source because a face has one for all its points.
static void setMapVertex(int vertex, const auto& source, vec3f_t normal, uint32_t lightBits)
{
    RB_SetVertex(vertex, source.position, source.st, source.color);
    tess.texCoords[vertex][1] = source.lightmap;
    tess.normal[vertex].v = normal;
    tess.vertexDlightBits[vertex] = lightBits;
}

void RB_TessFace(const faceSurface_t& face)
{
    int vertex = RB_AppendGeometry(face.points.size(), face.indexes);
    const uint32_t lightBits = addLightBits(face);
    const vec3f_t normal = face.plane.normal;
    for (const facePoint_t& point : face.points)
        setMapVertex(vertex++, point, normal, lightBits);
}

void RB_TessTriangles(const triSurface_t& soup)
{
    int vertex = RB_AppendGeometry(soup.verts.size(), soup.indexes);
    const uint32_t lightBits = addLightBits(soup);
    for (const mapVertex_t& source : soup.verts)
        setMapVertex(vertex++, source, source.normal, lightBits);
}

// The threshold for a grid's columns and rows; it falls with the distance along the line of sight.
static float RB_GridLodError(const vec3f_t& origin, float radius)
{
    // A negative setting leaves a threshold of 0, so besides the ends just the lines without any
    // error are kept.
    if (backEnd.settings.r_lodCurveError < 0)
        return 0;
    const orientation_t& viewer = backEnd.params.viewer;
    // The grid's origin is moved into world space first, since the viewer's origin and axes are
    // given there.
    const vec3f_t fromEye = R_LocalToWorldPoint(backEnd.orientation, origin) - viewer.origin;
    // The radius is taken off to measure from the near side, and the floor of 1 prevents a
    // division by zero or a negative result. With a setting of 250, a distance of 600 and a radius
    // of 100, the threshold is 0.5.
    return backEnd.settings.r_lodCurveError / std::max(std::abs(Vec3_Dot(fromEye, viewer.axis[0])) - radius, 1.0f);
}

// Both ends are always among them.
static std::span<const int> keptLines(std::span<const float> errors, int count, float threshold, std::span<int> kept)
{
    // `kept` must have room for `count` entries, as all lines may pass.
    size_t used = 0;
    for (int line = 0; line < count; line++)
        if (line == 0 || line == count - 1 || errors[line] <= threshold)
            kept[used++] = line;
    return kept.first(used);
}

static size_t rowsThatFit(size_t width)
{
    // One row is held back from the vertex limit so that the last slot stays free. The division by
    // 6 indexes per column counts one cell too many per row, which errs on the small side. The
    // zero case is caught because subtracting 1 from an unsigned 0 would wrap.
    const size_t byVertexes = (SHADER_MAX_VERTEXES - tess.numVertexes) / width;
    const size_t byIndexes = (SHADER_MAX_INDEXES - tess.numIndexes) / (width * 6);
    return byVertexes == 0 ? 0 : std::min(byVertexes - 1, byIndexes);
}

static void appendGridPiece(const gridSurface_t& grid, std::span<const int> rows, std::span<const int> columns)
{
    const uint32_t lightBits = addLightBits(grid);
    const int first = tess.numVertexes;
    int vertex = first;
    for (const int row : rows) {
        for (const int column : columns) {
            const mapVertex_t& source = grid.verts[row * grid.width + column];
            setMapVertex(vertex++, source, source.normal, lightBits);
        }
    }
    tess.numVertexes = vertex;
    RB_AppendCellIndexes(first, static_cast<int>(columns.size()), static_cast<int>(rows.size()));
}

void RB_TessGrid(const gridSurface_t& grid)
{
    const float threshold = RB_GridLodError(grid.lodOrigin, grid.lodRadius);
    std::array<int, GRID_MAX_SIZE> columnNumbers, rowNumbers;
    const auto columns = keptLines(grid.widthLodError, grid.width, threshold, columnNumbers);
    auto rows = keptLines(grid.heightLodError, grid.height, threshold, rowNumbers);

    // The last row of one piece is the first of the next. An empty batch always takes several.
    while (rows.size() > 1) {
        // Two rows are the least that make a cell, so with less room the batch is flushed first.
        if (rowsThatFit(columns.size()) < 2)
            RB_FlushSurface();
        const size_t count = std::min(rowsThatFit(columns.size()), rows.size());
        appendGridPiece(grid, rows.first(count), columns);
        // With 50 columns and 30 rows, an empty batch takes 19 rows and 12 remain, the shared one
        // included. After a flush those 12 fit, one row is left and the loop ends. As the count is
        // at least 2, each turn makes progress.
        rows = rows.subspan(count - 1);
    }
}
