// Loads a map, asks it everything, and follows what the renderer is promised about the same file.
#include "collision/collision.h"
#include "core/hunk.h"
#include "tests/fuzz/fuzz.h"
#include "tests/support/collision_maps.h"

// Puts each input through two readers of the same map format. The collision loader comes first,
// and only a map that it accepts is questioned with traces, point tests, visibility and area
// portals. Then BSP_Read parses the raw bytes for rendering, whatever the first loader said, and
// the indexes in its result are followed to their targets. The seeds are a map of two rooms and
// one with a curved patch, so that both brushes and patches are covered.
static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.boot();
    // Lightmaps and the grid would be most of the bytes, and nothing in them can be wrong.
    bspFile_t file = compileMap(twoRoomMap());
    file.lightmaps.clear();
    file.lightGrid.clear();
    // A grid of three by three points, flat except for the middle one, which is raised to 200.
    const mapPatch_t dome = heightPatch({{-128, -128, 0}, {128, 128, 0}}, 3, 3,
                                        [](int column, int row) { return column == 1 && row == 1 ? 200.0f : 0.0f; });
    bspFile_t curved = compileMap({.world = {.patches = {dome}}, .lighting = {.gridSize = std::nullopt}});
    curved.lightmaps.clear();
    return {serializeMap(file), serializeMap(curved)};
}

static void askEverything()
{
    constexpr bounds_t SPACE = {{-300, -150, -30}, {300, 150, 150}};
    randomShapes_t random;
    for (int i = 0; i < 24; i++) {
        const vec3f_t start = random.pointIn(SPACE);
        const vec3f_t end = i % 4 == 0 ? start : random.pointIn(SPACE);
        // The remainders mix the cases: round 12 has equal ends and an empty box, round 4 equal
        // ends with the player's box, and round 3 a moving point.
        const bounds_t box = i % 3 == 0 ? bounds_t{} : PLAYER_BOX;
        // The remainder keeps the index in range and goes through the inline models in turn.
        const cmHandle_t model = CM_InlineModel(i % CM_InlineModelCount());
        CM_TraceBox(start, end, box, WORLD_HANDLE, CONTENTS_ANY, i % 5 == 0);
        CM_TraceBoxMoved(start, end, box, model, CONTENTS_ANY, {}, start, i % 5 == 0);
        CM_ContentsAtPoint(start, model);

        int leafs[8];
        const int leaf = CM_LeafForPoint(start);
        const int other = CM_LeavesTouchedByBox(Bounds_Widened({end, end}, 64), leafs).lastLeaf;
        CM_RowHasCluster(CM_ClusterVisRow(CM_LeafCluster(leaf)), CM_LeafCluster(other));
        if (i == 0) {
            uint8_t mask[MAX_AREA_MASK_BYTES] = {};
            CM_AdjustAreaPortalState(CM_LeafArea(leaf), CM_LeafArea(other), true);
            CM_FillAreaMask(mask, CM_LeafArea(leaf));
        }
    }
    // The volatile store keeps the compiler from dropping strlen, which has to read the entity
    // text up to its terminator.
    static volatile size_t length;
    length = length + std::strlen(CM_GetEntityString());
}

// An index out of range throws, which is a finding.
static void followAsTheRendererDoes(const bspFile_t& file)
{
    for (const bspFog_t& fog : file.fogs)
        BSP_BrushBounds(file, file.brushes.at(fog.brushNum));
    for (const bspSurface_t& surface : file.surfaces) {
        if (surface.type != BSP_FACE && surface.type != BSP_TRIANGLE_SOUP)
            continue;
        // Indexes count from the surface's own first vertex: with first at 100, an index of 3
        // means vertex 103.
        for (const int32_t index : surface.indexes.of(file.indexes))
            (void)file.vertexes.at(surface.vertexes.first + index);
    }
    for (const bspLeaf_t& leaf : file.leafs) {
        for (const int32_t surface : leaf.leafSurfaces.of(file.leafSurfaces))
            (void)file.shaders.at(file.surfaces.at(surface).shaderNum);
    }
}

static void run(testEngine_t& engine, std::span<const uint8_t> input)
{
    // Releases what the previous input's map left on the hunk before another is loaded.
    Hunk_Clear();
    engine.putFile("maps/fuzz.bsp", input);
    // An empty text means that no drop error was raised, so there is a loaded map to ask.
    if (dropText([] { CM_LoadMap("maps/fuzz.bsp", false); }).empty())
        askEverything();

    std::string fault;
    if (const auto file = BSP_Read(input, "fuzz", BSP_FOR_RENDERING, fault))
        followAsTheRendererDoes(*file);
}

FUZZ_TARGET(map, setUp, run);
