// The map's drawable surfaces: faces, curved patches, triangle soups and flares.
#include "collision/contents.h"
#include "renderer/cvars.h"
#include "renderer/imports.h"
#include "renderer/resources/grid.h"
#include "renderer/resources/world_load.h"

// Shared by all patches that are only there to be collided with.
static surface_t skippedSurface = {SURF_SKIP};

// The tests run in order of precedence: r_fullbright comes last and so wins over vertex lighting,
// and both override the number passed in.
static const shaderRecord_t* ShaderForShaderNum(const bspFile_t& file, int shaderNum, int lightmapNum)
{
    if (R_WorldIsVertexLit())
        lightmapNum = LMI_VERTEX;
    if (rcvars.r_fullbright->integer)
        lightmapNum = LMI_WHITE;
    const shaderRecord_t& shader = R_FindShader(file.shaders[shaderNum].name, lightmapNum, true);
    // Skies are exempt from r_singleShader, but a sky whose shader is itself a default one is
    // still replaced.
    const bool isReplaced = shader.defaultShader || (rcvars.r_singleShader->integer && !shader.isSky);
    return isReplaced ? shaderRegistry.defaultShader : &shader;
}

// The cast copies bytes, so both vertex types must have the same size and the same field order;
// the compiler checks only the size. Just the first three colour bytes are brightened, and the
// fourth passes through unchanged.
static mapVertex_t convertVertex(const bspVertex_t& stored)
{
    auto vertex = std::bit_cast<mapVertex_t>(stored);
    R_ShiftLightBytes(std::span(vertex.color).first<3>());
    return vertex;
}

// Goes through convertVertex so that a face's colours are brightened exactly as those of patches
// and soups are.
static facePoint_t convertFacePoint(const bspVertex_t& stored)
{
    const mapVertex_t vertex = convertVertex(stored);
    return {vertex.position, vertex.st, vertex.lightmap, vertex.color};
}

// Keeps or drops whole triangles: one index at or above numPoints removes all three. The number of
// indexes must be a multiple of three, as each step takes three without checking.
static std::vector<int32_t> trianglesWithin(std::span<const int32_t> indexes, int numPoints)
{
    std::vector<int32_t> kept;
    for (; !indexes.empty(); indexes = indexes.subspan(3)) {
        if (std::ranges::max(indexes.first<3>()) < numPoints)
            kept.insert(kept.end(), indexes.begin(), indexes.begin() + 3);
    }
    return kept;
}

// Must run after the shader has been set, because a face with too many points replaces it with the
// default shader. Such a face is cut to its first MAX_FACE_POINTS vertexes.
static void R_ParseFace(const bspFile_t& file, const bspSurface_t& stored, worldSurface_t& surface)
{
    auto vertexes = stored.vertexes.of(file.vertexes);
    if (vertexes.size() > MAX_FACE_POINTS) {
        R_Warn("WARNING: MAX_FACE_POINTS exceeded: %i\n", stored.vertexes.count);
        vertexes = vertexes.first(MAX_FACE_POINTS);
        surface.shader = shaderRegistry.defaultShader;
    }

    faceSurface_t& face = R_HunkNew<faceSurface_t>();
    const auto points = R_HunkArray<facePoint_t>(vertexes.size());
    std::ranges::transform(vertexes, points.begin(), convertFacePoint);
    face.points = points;
    // Triangles that use a point cut off above must go, or they would index past the end of the
    // points.
    face.indexes = R_HunkCopy(trianglesWithin(stored.indexes.of(file.indexes), MAX_FACE_POINTS));
    // For a face the third lightmap vector is the plane's normal. The plane's distance comes from
    // the first point alone, and is 0 if the face has no points.
    const vec3f_t& normal = stored.lightmapVectors[2];
    face.plane = BSP_ClipPlane({normal, points.empty() ? 0 : Vec3_Dot(points.front().position, normal)});
    surface.data = &face;
}

// The grid is returned and not attached to its surface, since stitching may still replace it.
static zoneGrid_t R_ParseMesh(const bspFile_t& file, const bspSurface_t& stored)
{
    std::vector<mapVertex_t> points(stored.vertexes.count);
    std::ranges::transform(stored.vertexes.of(file.vertexes), points.begin(), convertVertex);
    zoneGrid_t grid = R_PatchToGrid(stored.patchWidth, stored.patchHeight, points);
    // For a patch the first two lightmap vectors are opposite corners of a box. Corners (0, 0, 0)
    // and (200, 0, 0) give a centre of (100, 0, 0) and a radius of 100.
    grid->lodOrigin = (stored.lightmapVectors[0] + stored.lightmapVectors[1]) * 0.5f;
    grid->lodRadius = Vec3_Distance(stored.lightmapVectors[0], grid->lodOrigin);
    return grid;
}

static void R_ParseTriSurf(const bspFile_t& file, const bspSurface_t& stored, worldSurface_t& surface)
{
    triSurface_t& soup = R_HunkNew<triSurface_t>();
    const auto verts = R_HunkArray<mapVertex_t>(stored.vertexes.count);
    std::ranges::transform(stored.vertexes.of(file.vertexes), verts.begin(), convertVertex);
    soup.verts = verts;
    soup.indexes = R_HunkCopy(stored.indexes.of(file.indexes));
    // Has to come before the loop, which only extends the bounds by each vertex.
    Bounds_Reset(soup.bounds);
    for (const mapVertex_t& vertex : verts)
        Bounds_AddPoint(soup.bounds, vertex.position);
    surface.data = &soup;
}

// A flare has no geometry of its own: its origin, colour and normal are read from the lightmap
// fields.
static void R_ParseFlare(const bspSurface_t& stored, worldSurface_t& surface)
{
    flareSurface_t& flare = R_HunkNew<flareSurface_t>();
    flare.origin = stored.lightmapOrigin;
    flare.color = stored.lightmapVectors[0];
    flare.normal = stored.lightmapVectors[2];
    surface.data = &flare;
}

namespace {

// The grids stay in the zone for as long as stitching may replace them.
struct pendingGrids_t {
    // Runs parallel to surfaces: entry i of one belongs to entry i of the other, so the stitching
    // passes must not reorder or remove entries.
    std::vector<zoneGrid_t> grids;
    std::vector<worldSurface_t*> surfaces; // of each grid
};

} // namespace

// Only here do the surfaces of drawn patches get their data, so it must follow the last change to
// any grid.
static void R_MoveGridsToHunk(pendingGrids_t pending)
{
    for (size_t i = 0; i < pending.grids.size(); i++) {
        // The record is copied first and still refers to the zone's arrays; the next three lines
        // copy those to the hunk and redirect it. A new array member would need the same
        // treatment.
        gridSurface_t& grid = R_HunkNew<gridSurface_t>() = *pending.grids[i];
        grid.verts = R_HunkCopy(grid.verts);
        grid.widthLodError = R_HunkCopy(grid.widthLodError);
        grid.heightLodError = R_HunkCopy(grid.heightLodError);
        pending.surfaces[i]->data = &grid;
    }
}

static void loadSurface(const bspFile_t& file, const bspSurface_t& stored, worldSurface_t& surface,
                        pendingGrids_t& pending)
{
    // Soups and flares get LMI_VERTEX whatever lightmap number the file stores for them.
    const bool takesLightmap = stored.type == BSP_FACE || stored.type == BSP_PATCH;
    surface.shader = ShaderForShaderNum(file, stored.shaderNum, takesLightmap ? stored.lightmapNum : LMI_VERTEX);
    // Moves the numbers up by one because fog 0 means none: a stored -1 becomes 0.
    surface.fogIndex = stored.fogNum + 1;
    switch (stored.type) {
    case BSP_FACE: return R_ParseFace(file, stored, surface);
    case BSP_TRIANGLE_SOUP: return R_ParseTriSurf(file, stored, surface);
    case BSP_FLARE: return R_ParseFlare(stored, surface);
    case BSP_PATCH:
        if (file.shaders[stored.shaderNum].surfaceFlags & SURFACE_NO_DRAW) {
            surface.data = &skippedSurface;
        } else {
            // Both lists grow together to keep their indexes in step. The surface's address stays
            // good because R_LoadSurfaces allocates the whole array before the loop.
            pending.grids.push_back(R_ParseMesh(file, stored));
            pending.surfaces.push_back(&surface);
        }
    }
}

void R_LoadSurfaces(worldData_t& world, const bspFile_t& file)
{
    world.surfaces = R_HunkArray<worldSurface_t>(file.surfaces.size());
    pendingGrids_t pending;
    for (size_t i = 0; i < world.surfaces.size(); i++)
        loadSurface(file, file.surfaces[i], world.surfaces[i], pending);

    // Stitching and the error fix work across patches, so they wait until every surface is loaded
    // and run before the grids leave the zone.
    R_Print("stitched %d LoD cracks\n", R_StitchAllPatches(pending.grids));
    R_FixSharedLodErrors(pending.grids);
    R_MoveGridsToHunk(std::move(pending));

    // Counts what the file holds, so the meshes include patches that were given the skipped
    // surface.
    const auto countOf = [&](bspSurfaceType_t type) {
        return static_cast<int>(std::ranges::count(file.surfaces, type, &bspSurface_t::type));
    };
    R_Print("...loaded %d faces, %i meshes, %i trisurfs, %i flares\n", countOf(BSP_FACE), countOf(BSP_PATCH),
            countOf(BSP_TRIANGLE_SOUP), countOf(BSP_FLARE));
}
