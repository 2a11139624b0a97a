// Loading the world: its fogs, tree, models, visibility and entity text. Surfaces and light have files of their own.
#include "core/numeric.h"
#include "core/parse.h"
#include "core/path.h"
#include "core/text.h"
#include "renderer/cvars.h"
#include "renderer/imports.h"
#include "renderer/render_thread.h"
#include "renderer/resources/model.h"
#include "renderer/resources/world_load.h"
#include "renderer/state.h"

constexpr vec3f_t DEFAULT_SUN_DIRECTION = {0.45f, 0.3f, 0.9f};
constexpr size_t NOVIS_ALIGNMENT = 64;

// Also clears loadBegun, without which RE_LoadWorldMap refuses to load another map.
void R_ResetWorld()
{
    worldState = {};
}

// Rows without a length cannot be checked against the map, so the loader always copies the map's own.
void RE_SetWorldVisibility(const uint8_t*) {}

// The bytes of the file are released on return, so the result has to stand on its own.
static bspFile_t readMap(const char* path)
{
    const rendererFile_t bytes(path);
    if (!bytes)
        R_DropError("RE_LoadWorldMap: %s not found", path);
    std::string fault;
    std::optional<bspFile_t> file = BSP_Read(bytes.bytes(), path, BSP_FOR_RENDERING, fault);
    if (!file)
        R_DropError("%s", fault.c_str());
    // Dereferencing the optional gives an lvalue, so without the move the whole map would be
    // copied.
    return std::move(*file);
}

static worldFog_t loadFog(const bspFile_t& file, const bspFog_t& stored)
{
    const bspBrush_t& brush = file.brushes[stored.brushNum];
    const shaderRecord_t& shader = R_FindShader(stored.shaderName, LMI_NONE, true);
    // Only the packed colour is scaled by the identity light; the float colour in the record stays
    // as the shader gives it.
    const vec3f_t drawn = shader.fogColor * colorMappings.identityLight;
    // Depths below 1 count as 1 in the scale, which keeps a depth of 0 from dividing by zero. A
    // depth of 256 gives 1 / 2048. The record still keeps the depth unclamped.
    worldFog_t fog = {
        .brushNumber = stored.brushNum,
        .bounds = BSP_BrushBounds(file, brush),
        .colorInt = std::bit_cast<rgbaBytes_t>(Color_PackBytes4(drawn.x, drawn.y, drawn.z, 1)),
        .tcScale = 1 / (std::max(shader.fogDepthForOpaque, 1.0f) * 8),
        .color = shader.fogColor,
        .depthForOpaque = shader.fogDepthForOpaque,
        .hasSurface = stored.visibleSide != -1,
    };
    if (fog.hasSurface) {
        // The visible side counts from the brush's own first side, not from the start of the map's
        // list.
        const bspPlane_t& plane = file.planes[file.brushSides[brush.sides.first + stored.visibleSide].planeNum];
        // Normal and distance are negated together, which keeps the plane in place and turns it
        // round. A top at z = 64 with normal (0, 0, 1) becomes (0, 0, -1) and -64, so a point at z
        // = 0 lies 64 in front, inside the fog.
        fog.surfaceNormal = -plane.normal;
        fog.surfaceDist = -plane.dist;
    }
    return fog;
}

// Fogs that a sort key cannot name are left out; no surface uses them.
static void R_LoadFogs(worldData_t& world, const bspFile_t& file)
{
    // Entry 0 is kept for "no fog", so stored fog 0 becomes entry 1, and a map with 3 fogs gets 4
    // entries.
    world.fogs = R_HunkArray<worldFog_t>(std::min<size_t>(file.fogs.size(), MAX_DRAWN_FOGS) + 1);
    for (size_t i = 1; i < world.fogs.size(); i++)
        world.fogs[i] = loadFog(file, file.fogs[i - 1]);
}

static bounds_t boundsFromIntegers(const int32_t (&mins)[3], const int32_t (&maxs)[3])
{
    bounds_t bounds;
    for (int axis = 0; axis < 3; axis++) {
        bounds.mins[axis] = static_cast<float>(mins[axis]);
        bounds.maxs[axis] = static_cast<float>(maxs[axis]);
    }
    return bounds;
}

// Reads isLeaf, so the contents of all nodes must be filled in first. The recursion goes as deep
// as the tree and ends at the leaves, whose children are not set.
static void R_SetNodeParents(worldNode_t& node, worldNode_t* parent)
{
    node.parent = parent;
    if (node.isLeaf())
        return;
    for (worldNode_t* child : node.children)
        R_SetNodeParents(*child, &node);
}

// Takes addresses in the planes and surfaces of the world, so both arrays must have been allocated
// before.
static void R_LoadNodesAndLeafs(worldData_t& world, const bspFile_t& file)
{
    world.leafSurfaces = R_HunkArray<worldSurface_t*>(file.leafSurfaces.size());
    std::ranges::transform(file.leafSurfaces, world.leafSurfaces.begin(),
                           [&](int32_t surface) { return &world.surfaces[surface]; });

    // Nodes and leaves share one array, leaves last: with 10 decision nodes, leaf 0 is entry 10. A
    // map without decision nodes has its first leaf as the root.
    world.nodes = R_HunkArray<worldNode_t>(file.nodes.size() + file.leafs.size());
    world.numDecisionNodes = static_cast<int>(file.nodes.size());
    const auto leafs = world.nodes.last(file.leafs.size());
    // A child number of 0 or more is a decision node; a negative one encodes a leaf. The address
    // may be taken before the entry is filled, because the array does not move.
    const auto nodeFor = [&](int32_t child) { return child >= 0 ? &world.nodes[child] : &leafs[BSP_ChildLeaf(child)]; };
    std::ranges::transform(file.nodes, world.nodes.begin(), [&](const bspNode_t& node) {
        return worldNode_t{.contents = NODE_CONTENTS_DECISION,
                           .bounds = boundsFromIntegers(node.mins, node.maxs),
                           .plane = &world.planes[node.planeNum],
                           .children = {nodeFor(node.children[0]), nodeFor(node.children[1])}};
    });
    // The contents are left out and so become 0, which is what marks the entry as a leaf.
    std::ranges::transform(file.leafs, leafs.begin(), [&](const bspLeaf_t& leaf) {
        return worldNode_t{.bounds = boundsFromIntegers(leaf.mins, leaf.maxs),
                           .cluster = leaf.cluster,
                           .area = leaf.area,
                           .surfaces = leaf.leafSurfaces.of(world.leafSurfaces)};
    });
    R_SetNodeParents(world.nodes.front(), nullptr);
}

// Gives each inline model a view of its part of the world's surfaces and a model record named by
// its number, so model 3 is "*3".
static void R_LoadSubmodels(worldData_t& world, const bspFile_t& file)
{
    world.brushModels = R_HunkArray<brushModel_t>(file.models.size());
    for (int number = 0; number < std::ssize(file.models); number++) {
        const bspModel_t& stored = file.models[number];
        world.brushModels[number] = {stored.bounds, stored.surfaces.of(world.surfaces)};

        modelRecord_t* const model = R_AllocModel();
        if (!model)
            R_DropError("LoadMap: no room for model %i of %s", number, world.name);
        Com_sprintf(model->name, "*%d", number);
        model->type = MODEL_BRUSH;
        model->brushModel = &world.brushModels[number];
    }
}

static void R_LoadVisibility(worldData_t& world, const bspFile_t& file)
{
    world.numClusters = BSP_ClusterCount(file);
    // One byte for each cluster, rounded up, is more than the single bit needed: 100 clusters give
    // 128 bytes. With all bits set, the row shows every cluster as visible.
    const auto novis = R_HunkArray<uint8_t>(Math_AlignUp(static_cast<size_t>(world.numClusters), NOVIS_ALIGNMENT));
    std::ranges::fill(novis, 0xFF);
    world.novis = novis;
    if (file.visibility) {
        world.clusterBytes = file.visibility->clusterBytes;
        world.vis = R_HunkCopy(file.visibility->rows);
    }
}

// The value is "old;new", split at the separator.
static void remapShaderPair(const char* value, const char* separator)
{
    // The separator must point into the value. For "a;b" the string takes the characters before
    // it, "a", and the text behind it, "b", is used in place.
    R_RemapShader(std::string(value, separator).c_str(), separator + 1, "0");
}

// The sizes from the first that is not a number on stay as they were.
static void readGridSize(const char* text, vec3f_t& size)
{
    for (int axis = 0; axis < 3; axis++) {
        const char* word = COM_NextToken(text);
        // Signs and points are skipped to look for a digit, so "-.5" passes. For "128 128 x" the
        // first two sizes change and the third keeps its value; at the end of the text the empty
        // word stops the loop too.
        if (!VK_isdigit(word[std::strspn(word, "+-.")]))
            return;
        size[axis] = static_cast<float>(VK_atof(word));
    }
}

// False ends the reading of keys.
static bool applyWorldKey(worldData_t& world, std::string_view key, const char* value)
{
    // Matching by prefix lets a map number its keys, as in "vertexremapshader2".
    if (key.starts_with("vertexremapshader")) {
        const char* const separator = std::strchr(value, ';');
        if (!separator)
            R_Warn("WARNING: no semi colon in vertexshaderremap '%s'\n", value);
        else if (rcvars.r_vertexLight->integer)
            remapShaderPair(value, separator);
        // A missing separator ends the reading even when vertex lighting is off, and keys that
        // come later are not applied.
        return separator != nullptr;
    }
    if (key.starts_with("remapshader")) {
        const char* const separator = std::strchr(value, ';');
        if (!separator)
            R_Warn("WARNING: no semi colon in shaderremap '%s'\n", value);
        else
            remapShaderPair(value, separator);
        return separator != nullptr;
    }
    if (VK_EqualNoCase(key, "gridsize"))
        readGridSize(value, world.lightGridSize);
    return true;
}

// Only the first entity, which is the world itself, has keys for the renderer.
static void R_LoadEntityKeys(worldData_t& world, const bspFile_t& file)
{
    // Set before any parsing, so it holds when the text has no entity, no such key or an early
    // end.
    world.lightGridSize = BSP_DEFAULT_GRID_SIZE;
    // The file's text goes away with the load, so the world needs its own copy; the extra
    // character is the terminator.
    const char* cursor = R_HunkCopy(std::span(file.entities.c_str(), file.entities.size() + 1)).data();
    // Reading goes on with the local cursor, so RE_NextEntityToken still starts at the beginning
    // of the text.
    world.entityString = world.entityParsePoint = cursor;
    if (std::strcmp(COM_NextToken(cursor), "{") != 0)
        return;

    const auto readWord = [&](std::string& word) {
        word = COM_NextToken(cursor);
        return !word.empty() && word != "}";
    };
    std::string key, value;
    // Stops at the closing brace, at an empty word or when applyWorldKey returns false. The key is
    // held in its own string while the value is read.
    while (readWord(key) && readWord(value) && applyWorldKey(world, key, value.c_str())) {
    }
}

void RE_LoadWorldMap(const char* path)
{
    if (!renderer.registered)
        return;
    // The flag stays set after a load, failed or not, until R_ResetWorld clears it.
    if (worldState.loadBegun)
        R_DropError("ERROR: attempted to redundantly load world map\n");
    worldState.loadBegun = true;
    // The constant has a length of 1.05, so the stored direction is about (0.43, 0.29, 0.86).
    worldState.sunDirection = Vec3_Normalized(DEFAULT_SUN_DIRECTION);

    const bspFile_t file = readMap(path);
    // Taken after the map is read, so that the data size counts only what the steps from here to
    // the light grid take from the hunk.
    const int freeAtStart = Hunk_FreeSpace();
    worldData_t& world = R_HunkNew<worldData_t>();
    VK_strncpyz(world.name, path);
    VK_strncpyz(world.baseName, COM_DropExtension(COM_FileNamePart(world.name)));

    R_LoadLightmaps(file);
    // Planes and surfaces come before the nodes, which point into both. The entity keys come
    // before the light grid, so that the map's own grid size is in place by then.
    world.planes = R_HunkArray<clipPlane_t>(file.planes.size());
    std::ranges::transform(file.planes, world.planes.begin(), BSP_ClipPlane);
    R_LoadFogs(world, file);
    R_LoadSurfaces(world, file);
    R_LoadNodesAndLeafs(world, file);
    R_LoadSubmodels(world, file);
    R_LoadVisibility(world, file);
    R_LoadEntityKeys(world, file);
    R_LoadLightGrid(world, file);
    world.dataSize = freeAtStart - Hunk_FreeSpace();

    R_WaitRenderThreadIdle();
    // Published last, once the render thread is idle; until then the map is null and
    // RE_NextEntityToken returns false.
    worldState.map = &world;
}

bool RE_NextEntityToken(std::span<char> buffer)
{
    worldData_t* const world = worldState.map;
    // Without a map the token is empty, which gives false. Otherwise the read moves the world's
    // parse point on, so successive calls walk through the text.
    const char* const token = world ? COM_NextToken(world->entityParsePoint) : "";
    // An empty buffer receives nothing, but the token still counts as read.
    if (!buffer.empty())
        VK_strncpyz(buffer, token);
    // At the end of the text the parse point goes back to the start, so the call after the one
    // that returned false begins again with the first token.
    if (world && !*token)
        world->entityParsePoint = world->entityString;
    return *token;
}
