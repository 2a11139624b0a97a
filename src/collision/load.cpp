// Turns a checked map file into the collision model's records.
#include "collision/map.h"
#include "collision/patch.h"
#include "core/error.h"
#include "core/hunk.h"
#include "core/numeric.h"
#include "core/print.h"
#include "core/text.h"
#include "filesystem/filesystem.h"
#include "filesystem/md4.h"

#include <numeric>

// A row of a map without visibility has a byte for each cluster, rounded up to this.
constexpr int32_t ALL_VISIBLE_ROW_STEP = 32;

// Of the file read last; it outlives the map.
static int32_t lastChecksum;

template <typename T>
static std::span<T> allocate(size_t count)
{
    // Taken from the high end of the hunk, so nothing here is freed one by one.
    return Hunk_Array<T>(count, HUNK_HIGH);
}

// The spare records at the end are cleared.
template <typename Records, typename Convert = std::identity>
static auto convertToHunk(const Records& stored, Convert convert = {}, size_t spare = 0)
{
    // The record type is whatever convert returns. The call on stored[0] is only looked at for its
    // type and never made, so an empty lump is fine.
    const auto records = allocate<std::remove_cvref_t<decltype(convert(stored[0]))>>(stored.size() + spare);
    std::ranges::transform(stored, records.begin(), convert);
    return records;
}

static void loadTree(collisionMap_t& map, const bspFile_t& file)
{
    // Node and child numbers stay as they are in the file, so a negative child still names the
    // same leaf.
    map.nodes = convertToHunk(file.nodes, [&](const bspNode_t& node) {
        return cmNode_t{BSP_ClipPlane(file.planes[node.planeNum]), {node.children[0], node.children[1]}};
    });
    // The two ranges change places here: the file keeps a leaf's surfaces before its brushes.
    map.leafs = convertToHunk(file.leafs, [](const bspLeaf_t& leaf) {
        return cmLeaf_t{leaf.cluster, leaf.area, leaf.leafBrushes, leaf.leafSurfaces};
    });

    // The areas number one more than the highest that a leaf names. A highest area of 2 gives 3
    // areas and 9 portal counts; if every leaf has -1 there are none of either. The reader has
    // made sure of a leaf, which max needs.
    const auto numAreas = static_cast<size_t>(std::ranges::max(file.leafs, {}, &bspLeaf_t::area).area + 1);
    map.areas = allocate<cmArea_t>(numAreas);
    map.areaPortals = allocate<int32_t>(numAreas * numAreas);
}

static void loadBrushes(collisionMap_t& map, const bspFile_t& file)
{
    // Converted before the brushes, because each brush keeps a span into this array.
    const auto sides = convertToHunk(file.brushSides, [&](const bspBrushSide_t& side) {
        return cmBrushSide_t{BSP_ClipPlane(file.planes[side.planeNum]), file.shaders[side.shaderNum].surfaceFlags};
    });
    const auto convert = [&](const bspBrush_t& brush) {
        return cmBrush_t{.contents = file.shaders[brush.shaderNum].contentFlags,
                         .sides = brush.sides.of(sides),
                         .bounds = BSP_BrushBounds(file, brush)};
    };
    // The spare brush comes last so that the numbers in the leaf lists still fit. It gets six
    // sides of its own, which CM_BuildTempBox fills.
    map.brushes = convertToHunk(file.brushes, convert, 1);
    map.brushes.back().sides = allocate<cmBrushSide_t>(BSP_AXIAL_SIDES);
}

// An inline model is searched as one leaf, so the run of brushes or surfaces that it owns is spelt out as a list.
static std::span<int32_t> loadLeafList(collisionMap_t& map, const bspFile_t& file, const std::vector<int32_t>& stored,
                                       bspRange_t bspModel_t::*owned, bspRange_t cmLeaf_t::*listed, size_t spare)
{
    // Summed in 64 bits, as many runs together may pass what an int32_t holds.
    uint64_t extra = spare;
    for (size_t model = 1; model < file.models.size(); model++)
        extra += static_cast<uint64_t>((file.models[model].*owned).count);
    const auto list = convertToHunk(stored, {}, static_cast<size_t>(std::min<uint64_t>(extra, INT32_MAX)));

    // With 10 stored entries and a model 1 that owns brushes 40 to 42, its leaf gets {10, 3},
    // entries 10 to 12 become 40, 41 and 42, and the next model starts at 13. The spare entries
    // stay behind the last run.
    auto next = static_cast<int32_t>(stored.size());
    for (size_t model = 1; model < file.models.size(); model++) {
        const bspRange_t run = file.models[model].*owned;
        const bspRange_t place = map.subModels[model].leaf.*listed = {next, run.count};
        const auto entries = place.of(list);
        std::iota(entries.begin(), entries.end(), run.first);
        next += run.count;
    }
    return list;
}

static void loadModels(collisionMap_t& map, const bspFile_t& file)
{
    // The models must exist before the lists are built, since loadLeafList writes each run's place
    // into its model's leaf.
    map.subModels = convertToHunk(
        file.models, [](const bspModel_t& model) { return cmModel_t{.bounds = Bounds_Widened(model.bounds, 1)}; });
    map.leafBrushes = loadLeafList(map, file, file.leafBrushes, &bspModel_t::brushes, &cmLeaf_t::leafBrushes, 1);
    map.leafSurfaces = loadLeafList(map, file, file.leafSurfaces, &bspModel_t::surfaces, &cmLeaf_t::leafSurfaces, 0);
}

static void loadVisibility(collisionMap_t& map, const bspFile_t& file)
{
    map.numClusters = BSP_ClusterCount(file);
    // A visibility lump that counts no clusters is treated like a missing one.
    map.hasVisibility = file.visibility && map.numClusters > 0;
    if (map.hasVisibility) {
        map.clusterBytes = file.visibility->clusterBytes;
        map.visibility = convertToHunk(file.visibility->rows);
    } else {
        // One row of set bits serves for all clusters: 40 clusters give 64 bytes.
        map.clusterBytes = Math_AlignUp(map.numClusters, ALL_VISIBLE_ROW_STEP);
        map.visibility = allocate<uint8_t>(static_cast<size_t>(map.clusterBytes));
        std::ranges::fill(map.visibility, 0xFF);
    }
}

// Relies on the reader's checks that a patch has a shader and exactly width times height points,
// since nothing is tested here.
static cmPatch_t* ParseMesh(const bspFile_t& file, const bspSurface_t& surface)
{
    std::vector<vec3f_t> points;
    for (const bspVertex_t& vertex : surface.vertexes.of(file.vertexes))
        points.push_back(vertex.position);

    const bspShader_t& shader = file.shaders[surface.shaderNum];
    cmPatch_t* patch = allocate<cmPatch_t>(1).data();
    patch->contents = shader.contentFlags;
    patch->surfaceFlags = shader.surfaceFlags;
    patch->collision = CM_GeneratePatchFacets(surface.patchWidth, surface.patchHeight, points);
    return patch;
}

static bspFile_t readMapFile(const char* name)
{
    const fileBuffer_t buffer = FS_LoadFile(name);
    if (!buffer)
        Com_RaiseError(ERRLVL_DROP, "Couldn't load %s", name);
    // Taken before the file is checked, so a rejected map changes it too. That does no harm,
    // because CM_LoadMap has by then emptied the name that a client's load is compared with.
    lastChecksum = MD4_FoldedChecksum(buffer.bytes());

    std::string fault;
    std::optional<bspFile_t> file = BSP_Read(buffer.bytes(), name, BSP_FOR_COLLISION, fault);
    if (!file)
        Com_RaiseError(ERRLVL_DROP, "%s", fault.c_str());
    // Moved out, since returning *file would copy every lump.
    return std::move(*file);
}

// Built aside, so that an error on the way leaves no half of a map to be asked.
static collisionMap_t buildMap(const bspFile_t& file)
{
    collisionMap_t map{};
    loadTree(map, file);
    loadBrushes(map, file);
    loadModels(map, file);
    // The spare byte is the terminator, which the lump need not have.
    map.entityString = convertToHunk(file.entities, {}, 1).data();
    loadVisibility(map, file);
    // Every surface keeps a slot, so the numbers in leafSurfaces index this array directly.
    map.surfaces = convertToHunk(file.surfaces, [&](const bspSurface_t& surface) {
        return surface.type == BSP_PATCH ? ParseMesh(file, surface) : nullptr;
    });
    return map;
}

void CM_RegisterCvars()
{
    cm_noAreas = Cvar_Get("cm_noAreas", "0", CVF_CHEAT);
    cm_noCurves = Cvar_Get("cm_noCurves", "0", CVF_CHEAT);
    cm_playerCurveClip = Cvar_Get("cm_playerCurveClip", "1", CVF_SAVE | CVF_CHEAT);
}

int32_t CM_LoadMap(const char* name, bool clientLoad)
{
    if (!name || !name[0])
        Com_RaiseError(ERRLVL_DROP, "CM_LoadMap: NULL name");

    CM_RegisterCvars();
    Com_DevPrint("CM_LoadMap( %s, %i )\n", name, clientLoad);

    // The name is set only by a server's load, and any later load clears it, so a match means that
    // lastChecksum belongs to this very map.
    if (clientLoad && std::string_view(name) == cm.name)
        return lastChecksum;

    // The old map goes first, so a load that fails leaves no map rather than the previous one.
    CM_UnloadMap();
    cm = buildMap(readMapFile(name));
    // This and the flood work on the global map, so they must wait until it has been assigned.
    CM_BuildTempBox();
    CM_RefloodAreas();
    if (!clientLoad)
        VK_strncpyz(cm.name, name);
    return lastChecksum;
}

void CM_UnloadMap()
{
    // The trace and flood counters go back to zero along with the records that are compared with
    // them.
    cm = {};
    CM_ForgetDebugPatch();
}

const char* CM_GetEntityString()
{
    return cm.entityString ? cm.entityString : "";
}
