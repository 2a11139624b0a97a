/*
 * Turns the bytes of a map into vectors of records and checks the numbers by which those records
 * refer to each other. BSP_Read loads the lumps, runs the checks for the given use and then the
 * shared ones, and stops at the first fault. Each check reports through refuse, whose exception
 * BSP_Read turns into a text and an empty result. Some checks also rewrite what they read, such as
 * empty ranges, patch vertex counts and incomplete triangles, so the records may differ from the
 * file. What is loaded for one use has not passed the checks of the other.
 */
#include "collision/bsp_file.h"

#include "collision/contents.h"
#include "core/text.h"

namespace {

// Carries a fault from the check that finds it up to BSP_Read.
struct mapFault_t {
    // Held in the fault itself, since the arguments that it was formatted from may be gone when it
    // is caught.
    fixedText_t<MAX_STRING_CHARS> text;
};

} // namespace

// Never returns, so the code behind a failed test can rely on the condition.
PRINTF_LIKE(1) [[noreturn]] static void refuse(const char* format, ...)
{
    mapFault_t fault;
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(fault.text.chars, format, arguments);
    va_end(arguments);
    throw fault;
}

// Takes 64 bits so that a caller can pass a sum that would overflow an int32_t.
template <typename Records>
static bool isIndexOf(const Records& records, int64_t index)
{
    return index >= 0 && index < std::ssize(records);
}

template <typename Records>
static void checkIndex(const Records& records, int32_t index, const char* what)
{
    if (!isIndexOf(records, index))
        refuse("LoadMap: bad %s %i", what, index);
}

// Where an empty range begins means nothing, so it is made to begin at 0.
template <typename Records>
static void checkRange(const Records& records, bspRange_t& range, const char* what)
{
    if (range.count == 0)
        range.first = 0;
    // Subtracting avoids the overflow that first + count could have. With 10 records, 3 from 8 is
    // refused because only 2 are left; a start past the end leaves a negative number, which any
    // count exceeds.
    if (range.first < 0 || range.count < 0 || range.count > std::ssize(records) - range.first)
        refuse("LoadMap: bad %s range (%i from %i)", what, range.count, range.first);
}

namespace {

class lumpReader_t {
public:
    lumpReader_t(byteSpan_t fileBytes, const char* fileName, bspUse_t fileUse)
        : bytes(fileBytes), name(fileName), use(fileUse)
    {
        byteReader_t reader(bytes);
        header = reader.read<bspFileHeader_t>();
        // Tested before any field of the header is used, as a short file leaves nothing to judge.
        if (reader.failed())
            refuse("LoadMap: %s is too short for a map", name);
        if (header.version != BSP_VERSION)
            refuse("%s: %s has wrong version number (%i should be %i)",
                   use == BSP_FOR_COLLISION ? "CM_LoadMap" : "RE_LoadWorldMap", name, header.version, BSP_VERSION);
    }

    byteSpan_t contents(bspLump_t lump) const
    {
        const auto [offset, length] = header.lumps[lump];
        // The offset of an empty lump is ignored, so it may hold anything.
        const auto slice = length == 0 ? byteSpan_t{} : Bytes_Slice(bytes, offset, length);
        if (!slice)
            refuse("LoadMap: lump %i lies outside %s", lump, name);
        return *slice;
    }

    // Given a text for it, an empty lump is a fault.
    template <typename T>
    void read(bspLump_t lump, std::vector<T>& records, const char* whenEmpty = nullptr) const
    {
        const byteSpan_t stored = contents(lump);
        // A lump must hold whole records: 10 bytes of four-byte numbers are refused, not cut to
        // two.
        if (stored.size() % sizeof(T) != 0)
            refuseSize(lump);
        if (stored.empty() && whenEmpty)
            refuse("%s", whenEmpty);
        records = byteReader_t(stored).readArray<T>(static_cast<int64_t>(stored.size() / sizeof(T)));
    }

private:
    [[noreturn]] void refuseSize(bspLump_t lump) const
    {
        if (use == BSP_FOR_RENDERING)
            refuse("LoadMap: funny lump size in %s", name);
        if (lump == LUMP_SHADERS)
            refuse("CMod_LoadShaders: funny lump size");
        if (lump == LUMP_MODELS)
            refuse("CMod_LoadSubmodels: funny lump size");
        refuse("MOD_LoadBmodel: funny lump size");
    }

    byteSpan_t bytes;
    const char* name;
    bspUse_t use;
    bspFileHeader_t header;
};

} // namespace

// A map without this lump gives nullopt, which is not the same as zero clusters: checkLeafs and
// BSP_ClusterCount then go by other limits.
static std::optional<bspVisibility_t> readVisibility(byteSpan_t lump)
{
    if (lump.empty())
        return std::nullopt;
    byteReader_t reader(lump);
    bspVisibility_t visibility;
    visibility.numClusters = reader.read<int32_t>();
    visibility.clusterBytes = reader.read<int32_t>();
    // Multiplied in 64 bits, since both numbers come straight from the file. Their signs are
    // judged below, after the read.
    visibility.rows = reader.readArray<uint8_t>(int64_t{visibility.numClusters} * visibility.clusterBytes);
    // A row has one bit for each cluster: 20 clusters need 3 bytes, as 2 would give only 16 bits.
    // A negative row size fails this test too.
    if (reader.failed() || visibility.numClusters < 0 || int64_t{visibility.clusterBytes} * 8 < visibility.numClusters)
        refuse("LoadMap: visibility is too short for %i clusters", visibility.numClusters);
    return visibility;
}

static bspFile_t readLumps(const lumpReader_t& lumps, bspUse_t use)
{
    bspFile_t file;
    lumps.read(LUMP_SHADERS, file.shaders, "Map with no shaders");
    lumps.read(LUMP_LEAFS, file.leafs, "Map with no leafs");
    // Stays empty for rendering, so checkLeafs must not test the leafs' brush ranges then.
    if (use == BSP_FOR_COLLISION)
        lumps.read(LUMP_LEAF_BRUSHES, file.leafBrushes);
    lumps.read(LUMP_LEAF_SURFACES, file.leafSurfaces);
    lumps.read(LUMP_PLANES, file.planes, "Map with no planes");
    lumps.read(LUMP_BRUSH_SIDES, file.brushSides);
    lumps.read(LUMP_BRUSHES, file.brushes);
    lumps.read(LUMP_MODELS, file.models, "Map with no models");
    lumps.read(LUMP_NODES, file.nodes, "Map has no nodes");
    const byteSpan_t entities = lumps.contents(LUMP_ENTITIES);
    file.entities.assign(entities.begin(), entities.end());
    file.visibility = readVisibility(lumps.contents(LUMP_VISIBILITY));
    lumps.read(LUMP_SURFACES, file.surfaces);
    lumps.read(LUMP_VERTEXES, file.vertexes);
    if (use == BSP_FOR_RENDERING) {
        lumps.read(LUMP_INDEXES, file.indexes);
        lumps.read(LUMP_FOGS, file.fogs);
        lumps.read(LUMP_LIGHTMAPS, file.lightmaps);
        // A grid of the wrong size costs the map only its grid.
        if (lumps.contents(LUMP_LIGHT_GRID).size() % sizeof(bspGridPoint_t) == 0)
            lumps.read(LUMP_LIGHT_GRID, file.lightGrid);
    }

    // A name that fills its whole field has no terminator, so the last character is given up for
    // one.
    for (bspShader_t& shader : file.shaders)
        shader.name[MAX_VKPATH - 1] = '\0';
    for (bspFog_t& fog : file.fogs)
        fog.shaderName[MAX_VKPATH - 1] = '\0';
    return file;
}

// When no node has two parents and the root has none, what hangs from the root is a tree: a walk meets neither a cycle
// nor a shared branch, which could double its work at every level.
static void checkNodes(const bspFile_t& file)
{
    std::vector<bool> isPlaced(file.nodes.size());
    // Needs at least one node, which readLumps has made sure of. The root counts as placed, so a
    // child that points back to it is refused.
    isPlaced[0] = true;
    for (const bspNode_t& node : file.nodes) {
        checkIndex(file.planes, node.planeNum, "node plane");
        for (const int32_t child : node.children) {
            // Negative numbers stand for leafs. Several nodes may share a leaf, as only nodes are
            // marked.
            if (child < 0) {
                checkIndex(file.leafs, BSP_ChildLeaf(child), "child leaf");
                continue;
            }
            checkIndex(file.nodes, child, "child node");
            if (isPlaced[child])
                refuse("LoadMap: node %i is reached twice", child);
            isPlaced[child] = true;
        }
    }
}

// Must run after checkNodes, which has checked the child numbers that are followed here and ruled
// out shared branches. The root is at depth 1, and a leaf adds no depth.
static void checkDepth(const bspFile_t& file, int32_t node, int depth)
{
    if (node < 0)
        return;
    if (depth > BSP_MAX_TREE_DEPTH)
        refuse("LoadMap: the tree is deeper than %i nodes", BSP_MAX_TREE_DEPTH);
    for (const int32_t child : file.nodes[node].children)
        checkDepth(file, child, depth + 1);
}

static void checkLeafs(bspFile_t& file, bspUse_t use)
{
    // With 16 clusters, -1 to 15 are accepted; -1 is a leaf in no cluster.
    const int32_t clusterLimit = file.visibility ? file.visibility->numClusters : BSP_MAX_CLUSTERS;
    for (bspLeaf_t& leaf : file.leafs) {
        if (leaf.cluster < -1 || leaf.cluster >= clusterLimit)
            refuse("LoadMap: bad leaf cluster %i", leaf.cluster);
        // When drawing, a leaf in a cluster needs an area with a bit in the area mask, so -1 is
        // refused for it and the mask's size is the limit. Other leafs may have area -1.
        const bool needsMaskBit = use == BSP_FOR_RENDERING && leaf.cluster != -1;
        if (leaf.area < (needsMaskBit ? 0 : -1) ||
            leaf.area >= (needsMaskBit ? MAX_AREA_MASK_BYTES * 8 : BSP_MAX_AREAS))
            refuse("LoadMap: bad leaf area %i", leaf.area);
        checkRange(file.leafSurfaces, leaf.leafSurfaces, "leaf surface");
        if (use == BSP_FOR_COLLISION)
            checkRange(file.leafBrushes, leaf.leafBrushes, "leaf brush");
    }
    // The ranges above only prove that the entries exist; the numbers stored in them are checked
    // here, once each however many leafs share them.
    for (const int32_t surface : file.leafSurfaces)
        checkIndex(file.surfaces, surface, "leaf surface");
    for (const int32_t brush : file.leafBrushes)
        checkIndex(file.brushes, brush, "leaf brush");
}

static void checkModels(bspFile_t& file)
{
    for (bspModel_t& model : file.models) {
        // A NaN makes every ordered comparison false, so it would slip through later tests on the
        // bounds unnoticed.
        if (!Vec3_IsFinite(model.bounds.mins) || !Vec3_IsFinite(model.bounds.maxs))
            refuse("LoadMap: a model's bounds are not finite");
        checkRange(file.surfaces, model.surfaces, "model surface");
        checkRange(file.brushes, model.brushes, "model brush");
    }
}

static void checkPlanes(const bspFile_t& file)
{
    for (const bspPlane_t& plane : file.planes) {
        if (!Vec3_IsFinite(plane.normal) || !std::isfinite(plane.dist))
            refuse("LoadMap: a plane is not finite");
    }
    // Done for both uses, since BSP_BrushBounds follows these numbers without a test.
    for (const bspBrushSide_t& side : file.brushSides)
        checkIndex(file.planes, side.planeNum, "brush side plane");
}

// The stored vertex count is not used: the patch's size decides. Its caller has limited that size.
static void checkControlPoints(const bspFile_t& file, bspSurface_t& patch)
{
    // Each side is raised to 0 first, or -3 by -3 would pass for 9 vertexes. A patch of 3 by 5 has
    // 15.
    patch.vertexes.count = std::max(patch.patchWidth, 0) * std::max(patch.patchHeight, 0);
    checkRange(file.vertexes, patch.vertexes, "patch vertex");
    for (const bspVertex_t& vertex : patch.vertexes.of(file.vertexes)) {
        if (!Vec3_IsFinite(vertex.position))
            refuse("LoadMap: a patch's control point is not finite");
    }
}

static void checkForCollision(bspFile_t& file)
{
    for (const bspBrushSide_t& side : file.brushSides) {
        if (!isIndexOf(file.shaders, side.shaderNum))
            refuse("CMod_LoadBrushSides: bad shaderNum: %i", side.shaderNum);
    }
    for (bspBrush_t& brush : file.brushes) {
        if (!isIndexOf(file.shaders, brush.shaderNum))
            refuse("CMod_LoadBrushes: bad shaderNum: %i", brush.shaderNum);
        checkRange(file.brushSides, brush.sides, "brush side");
        // BSP_BrushBounds reads the first six sides of a brush without looking at the count.
        if (brush.sides.count < BSP_AXIAL_SIDES)
            refuse("LoadMap: a brush has only %i sides", brush.sides.count);
    }
    if (std::ssize(file.models) > MAX_SUBMODELS)
        refuse("MAX_SUBMODELS exceeded");
    for (bspSurface_t& surface : file.surfaces) {
        // Only patches are checked for this use. The shader, vertex and index numbers of other
        // surfaces are as the file has them and must not be followed.
        if (surface.type != BSP_PATCH)
            continue;
        // Has to come before checkControlPoints, which multiplies the same sides in 32 bits.
        if (int64_t{surface.patchWidth} * surface.patchHeight > MAX_PATCH_VERTS)
            refuse("ParseMesh: MAX_PATCH_VERTS");
        checkIndex(file.shaders, surface.shaderNum, "patch shader");
        checkControlPoints(file, surface);
    }
}

static void checkFog(const bspFile_t& file, const bspFog_t& fog)
{
    if (!isIndexOf(file.brushes, fog.brushNum))
        refuse("fog brushNumber out of range");
    const bspRange_t sides = file.brushes[fog.brushNum].sides;
    // Brush ranges are not checked when rendering, so the sides of a fog's brush are tested here.
    // The sum is 64 bits wide because first may be close to the top of its range.
    if (sides.first < 0 || !isIndexOf(file.brushSides, int64_t{sides.first} + BSP_AXIAL_SIDES - 1))
        refuse("fog brush sideNumber out of range");
    if (fog.visibleSide == -1)
        return;
    // The count is unchecked as well, so the side must lie both within the brush and within the
    // lump: side 7 from 100 is refused when there are 106 sides, even if the brush claims 10.
    if (fog.visibleSide < 0 || fog.visibleSide >= sides.count ||
        !isIndexOf(file.brushSides, int64_t{sides.first} + fog.visibleSide))
        refuse("LoadMap: bad visible side %i of a fog", fog.visibleSide);
}

static void checkTriangles(const bspFile_t& file, bspSurface_t& surface)
{
    checkRange(file.vertexes, surface.vertexes, "surface vertex");
    checkRange(file.indexes, surface.indexes, "surface index");
    for (const int32_t index : surface.indexes.of(file.indexes)) {
        // Indexes count from the surface's own first vertex, so a surface with 4 vertexes allows 0
        // to 3.
        if (index >= 0 && index < surface.vertexes.count)
            continue;
        if (surface.type == BSP_TRIANGLE_SOUP)
            refuse("Bad index in triangle surface");
        refuse("LoadMap: bad index %i in a face", index);
    }
    // Drops a last triangle that is not complete: 8 indexes become 6.
    surface.indexes.count -= surface.indexes.count % 3;
}

static void checkDrawnPatch(const bspFile_t& file, bspSurface_t& patch)
{
    // A patch that is not drawn keeps its size and vertex range unchecked, so neither may be used
    // later.
    if (file.shaders[patch.shaderNum].surfaceFlags & SURFACE_NO_DRAW)
        return;
    for (const int32_t side : {patch.patchWidth, patch.patchHeight}) {
        // Sides must be odd and at least 3, so 3, 5 and 7 pass and 4 does not. The upper limit
        // also keeps the product in checkControlPoints small.
        if (side < 3 || side > MAX_DRAWN_PATCH_SIDE || side % 2 == 0)
            refuse("LoadMap: bad patch size %i x %i", patch.patchWidth, patch.patchHeight);
    }
    checkControlPoints(file, patch);
}

static void checkDrawnSurface(const bspFile_t& file, bspSurface_t& surface)
{
    if (surface.type < BSP_FACE || surface.type > BSP_FLARE)
        refuse("Bad surfaceType");
    // Must come before checkDrawnPatch, which looks up the shader by this number.
    if (!isIndexOf(file.shaders, surface.shaderNum))
        refuse("ShaderForShaderNum: bad num %i", surface.shaderNum);
    // -1 means no fog. A fog that the file does have is still refused from MAX_DRAWN_FOGS on.
    if (surface.fogNum != -1 && (!isIndexOf(file.fogs, surface.fogNum) || surface.fogNum >= MAX_DRAWN_FOGS))
        refuse("LoadMap: bad surface fog %i", surface.fogNum);

    // Soups and flares are lit by their vertexes, whatever the number says.
    if (surface.type == BSP_TRIANGLE_SOUP || surface.type == BSP_FLARE)
        surface.lightmapNum = std::max(surface.lightmapNum, BSP_LOWEST_LIGHTMAP);
    // Can only fail for faces and patches, as the other two types have just been raised to the
    // limit.
    if (surface.lightmapNum < BSP_LOWEST_LIGHTMAP)
        refuse("LoadMap: bad surface lightmap %i", surface.lightmapNum);

    // Flares have neither their vertex nor their index range checked.
    if (surface.type == BSP_PATCH)
        checkDrawnPatch(file, surface);
    else if (surface.type != BSP_FLARE)
        checkTriangles(file, surface);
}

static void checkForRendering(bspFile_t& file)
{
    for (const bspFog_t& fog : file.fogs)
        checkFog(file, fog);
    for (bspSurface_t& surface : file.surfaces)
        checkDrawnSurface(file, surface);
}

// The fault is written only when the result is empty. Exceptions other than mapFault_t, such as a
// failed allocation, pass through to the caller.
std::optional<bspFile_t> BSP_Read(byteSpan_t bytes, const char* name, bspUse_t use, std::string& fault)
{
    try {
        bspFile_t file = readLumps(lumpReader_t(bytes, name, use), use);
        if (use == BSP_FOR_COLLISION)
            checkForCollision(file);
        else
            checkForRendering(file);
        checkPlanes(file);
        checkModels(file);
        checkLeafs(file, use);
        checkNodes(file);
        checkDepth(file, 0, 1);
        return file;
    } catch (const mapFault_t& found) {
        fault = found.text.view();
        return std::nullopt;
    }
}

int32_t BSP_ClusterCount(const bspFile_t& file)
{
    if (file.visibility)
        return file.visibility->numClusters;
    // Without visibility the leafs decide: clusters -1, 0 and 4 give 5, and a map with only -1
    // gives 0. The search needs at least one leaf, which readLumps insists on.
    return std::ranges::max(file.leafs, {}, &bspLeaf_t::cluster).cluster + 1;
}

bounds_t BSP_BrushBounds(const bspFile_t& file, const bspBrush_t& brush)
{
    // The first six sides come in pairs for x, y and z, the lower one first. The lower side faces
    // the negative direction, so its distance is negated: a brush from 16 to 64 in x is stored as
    // -16 and 64. The file must have been read for collision, which checks the range and number of
    // the sides.
    const auto distOf = [&](int side) { return file.planes[file.brushSides[brush.sides.first + side].planeNum].dist; };
    return {{-distOf(0), -distOf(2), -distOf(4)}, {distOf(1), distOf(3), distOf(5)}};
}
