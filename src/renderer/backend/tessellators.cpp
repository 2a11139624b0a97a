/*
 * Turns surfaces of any kind into vertexes and triangles in the shared batch `tess`.
 * RB_TessSurface uses the surface's kind as an index into a table of functions, and a small
 * template casts the surface to its own type on the way. Room has to be made before the batch's
 * counts are read, because making room may flush the batch and start it again from zero. After
 * that, indexes are stored relative to the whole batch and the vertexes are filled in. Display
 * lists bypass the batch and are run at once.
 */
#include "renderer/backend/tessellators.h"

#include "renderer/backend/backend.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"

int RB_AppendGeometry(size_t vertexes, std::span<const int32_t> indexes)
{
    RB_CheckOverflow(static_cast<int>(vertexes), static_cast<int>(indexes.size()));
    // Read after the check, as a flush resets the count. With 100 vertexes in the batch, a
    // surface's index 2 is stored as 102.
    const int first = tess.numVertexes;
    std::ranges::transform(indexes, &tess.indexes[tess.numIndexes], [first](int32_t index) { return first + index; });
    tess.numIndexes += static_cast<int>(indexes.size());
    tess.numVertexes += static_cast<int>(vertexes);
    return first;
}

// Takes the vertexes as already counted and advances just the index count. For rows of 3 vertexes
// starting at 0, the first cell gives the triangles 0, 3, 1 and 1, 3, 4.
void RB_AppendCellIndexes(int first, int width, int height)
{
    uint32_t* out = &tess.indexes[tess.numIndexes];
    for (int row = 0; row < height - 1; row++) {
        for (int column = 0; column < width - 1; column++) {
            const uint32_t corner = first + row * width + column;
            const uint32_t below = corner + width;
            out = std::ranges::copy(std::array{corner, below, corner + 1, corner + 1, below, below + 1}, out).out;
        }
    }
    tess.numIndexes += (width - 1) * (height - 1) * 6;
}

void RB_AddQuadTexCoords(const vec3f_t& origin, const vec3f_t& left, const vec3f_t& up, rgbaBytes_t color,
                         texCoord_t from, texCoord_t to)
{
    // The corners go round the rectangle from the upper left, so the triangles meet along the
    // diagonal from corner 1 to corner 3.
    const int first = RB_AppendGeometry(4, std::array{0, 1, 3, 3, 1, 2});
    RB_SetVertex(first, origin + left + up, from, color);
    RB_SetVertex(first + 1, origin - left + up, {to.s, from.t}, color);
    RB_SetVertex(first + 2, origin - left - up, to, color);
    RB_SetVertex(first + 3, origin + left - up, {from.s, to.t}, color);
    for (int i = first; i < first + 4; i++) {
        tess.normal[i].v = -backEnd.params.viewer.axis[0];
        // The second set gets the same coordinates, so a stage that reads the lightmap's set finds
        // valid values here too.
        tess.texCoords[i][1] = tess.texCoords[i][0];
    }
}

void RB_AddQuad(const vec3f_t& origin, const vec3f_t& left, const vec3f_t& up, rgbaBytes_t color)
{
    RB_AddQuadTexCoords(origin, left, up, color, {0, 0}, {1, 1});
}

static void RB_TessPolygon(const scenePoly_t& polygon)
{
    const auto count = static_cast<int>(polygon.verts.size());
    // A fan of n corners has n - 2 triangles: 5 corners need 9 indexes, for 0 1 2, 0 2 3 and 0 3 4
    // counted from the first. The polygon brings no index list, so this does the work of
    // RB_AppendGeometry by hand.
    RB_CheckOverflow(count, 3 * (count - 2));

    const int first = tess.numVertexes;
    for (const polyVertex_t& vertex : polygon.verts)
        RB_SetVertex(tess.numVertexes++, vertex.position, vertex.st, vertex.color);
    for (int last = first + 2; last < first + count; last++)
        for (const int corner : {first, last - 1, last})
            tess.indexes[tess.numIndexes++] = corner;
}

static void RB_TessBad(const surface_t&)
{
    R_Print("Bad surface tesselated.\n");
}

static void RB_TessSkip(const surface_t&) {}

static void RB_TessDisplayList(const displayListSurface_t& surface)
{
    vkglCallList(surface.listNumber);
}

// Gives every tessellator the one signature the table needs. The cast is unchecked, so a surface's
// kind must agree with its real type.
template <typename Surface, void (*Tessellate)(const Surface&)>
static void tessellateAs(const surface_t& surface)
{
    Tessellate(static_cast<const Surface&>(surface));
}

// By surfaceKind_t.
static constexpr void (*surfaceTessellators[])(const surface_t&) = {
    RB_TessBad,
    RB_TessSkip,
    tessellateAs<faceSurface_t, RB_TessFace>,
    tessellateAs<gridSurface_t, RB_TessGrid>,
    tessellateAs<triSurface_t, RB_TessTriangles>,
    tessellateAs<scenePoly_t, RB_TessPolygon>,
    tessellateAs<md3Surface_t, RB_TessMD3>,
    tessellateAs<md4Surface_t, RB_TessMD4>,
    RB_TessSkip, // a flare has no triangles
    RB_TessEntity,
    tessellateAs<displayListSurface_t, RB_TessDisplayList>,
};
// Checks just the number of entries. Their order must be kept in step with the enumeration by
// hand.
static_assert(std::size(surfaceTessellators) == SURF_KIND_COUNT);

void RB_TessSurface(const surface_t& surface)
{
    surfaceTessellators[surface.kind](surface);
}
