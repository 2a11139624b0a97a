/*
 * Loads good and deliberately spoilt map files and checks what comes of them: checksums, model
 * handles, texts or errors. For the broken ones a sound map is compiled once per test, and each
 * case spoils a copy, either in the header of the serialized bytes or in the records before they
 * are serialized. expectFaults then hands the same bytes to the collision loader, which drops with
 * an error, and to BSP_Read for rendering, which fills in a fault text. The two don't check the
 * same records, so each case states a result for both.
 */
#include "core/host.h"
#include "filesystem/md4.h"
#include "tests/collision/fixture.h"

using CollisionLoad = collisionTest_t;
using testing::HasSubstr;

TEST_F(CollisionLoad, AClientReusesOnlyWhatTheServerLoaded)
{
    const bytes_t first = writeMap(twoRoomMap());
    const bytes_t second = writeMap({});
    EXPECT_EQ(load(first), MD4_FoldedChecksum(first));
    engine.putFile("maps/test.bsp", second);
    // The file has changed, but the client's load finds the server's map under the same name and
    // keeps it, so the first checksum comes back. The server's own load reads the file again.
    EXPECT_EQ(CM_LoadMap("maps/test.bsp", true), MD4_FoldedChecksum(first));
    EXPECT_EQ(CM_LoadMap("maps/test.bsp", false), MD4_FoldedChecksum(second));

    CM_UnloadMap();
    // Here the client itself loads the second file. That doesn't count as the server's map, so the
    // client's next load reads the replaced file and gives the first checksum.
    CM_LoadMap("maps/test.bsp", true);
    engine.putFile("maps/test.bsp", first);
    EXPECT_EQ(CM_LoadMap("maps/test.bsp", true), MD4_FoldedChecksum(first));

    EXPECT_EQ(dropText([] { CM_LoadMap("", false); }), "CM_LoadMap: NULL name");
    EXPECT_EQ(dropText([] { CM_LoadMap("maps/none.bsp", false); }), "Couldn't load maps/none.bsp");
}

TEST_F(CollisionLoad, GivesHandlesForItsModels)
{
    load(twoRoomMap());
    EXPECT_EQ(CM_GetModelBounds(CM_InlineModel(1)), (bounds_t{{-5, -33, -1}, {5, 33, 129}}));
    EXPECT_EQ(dropText([] { CM_InlineModel(2); }), "CM_InlineModel: bad number");
    // The map has two models, the world and one more, so only 0 and 1 are loaded. 253 is past them
    // but below the limit of 256, which the message spells out; 256 and -1 are outside the range
    // altogether.
    EXPECT_EQ(dropText([] { CM_GetModelBounds(253); }), "CM_ClipHandleToModel: bad handle 2 < 253 < 256");
    EXPECT_EQ(dropText([] { CM_GetModelBounds(256); }), "CM_ClipHandleToModel: bad handle 256");
    EXPECT_EQ(dropText([] { CM_TraceBox({}, {}, {}, -1, 0, false); }), "CM_ClipHandleToModel: bad handle -1");

    mapDescription_t full = twoRoomMap();
    // Together with the world this makes 256 models, the most a map may have.
    full.models.resize(255, full.models[0]);
    load(full);
    EXPECT_EQ(CM_InlineModelCount(), 256);
    // Even a full map leaves the temporary model a handle of its own: 253 still answers as the
    // map's solid, the temporary box as a body, and number 254 is refused.
    EXPECT_EQ(CM_ContentsAtPoint({}, CM_InlineModel(253)), CONTENTS_SOLID);
    EXPECT_EQ(CM_ContentsAtPoint({}, CM_BoundsToTempModel(PLAYER_BOX, false)), CONTENTS_BODY);
    EXPECT_EQ(dropText([] { CM_InlineModel(254); }), "CM_InlineModel: bad number");
}

TEST_F(CollisionLoad, TerminatesTheTexts)
{
    bspFile_t file = compileMap(twoRoomMap());
    // The length is exactly HUNK_ALIGNMENT, so rounding an allocation up to it leaves no spare
    // byte: the terminator needs room of its own.
    file.entities = std::string(HUNK_ALIGNMENT, 'e');
    // Filling the whole array leaves the name without a terminator. Reading has to give up the
    // last character for one, which leaves 63.
    std::ranges::fill(file.shaders[0].name, 's');
    std::ranges::fill(file.fogs[0].shaderName, 'f');
    load(serializeMap(file));
    EXPECT_EQ(CM_GetEntityString(), file.entities);

    std::string fault;
    const bspFile_t read = BSP_Read(serializeMap(file), "test", BSP_FOR_RENDERING, fault).value();
    EXPECT_EQ(read.shaders[0].name, std::string(63, 's'));
    EXPECT_EQ(read.fogs[0].shaderName, std::string(63, 'f'));
}

// Gives the first surface of the type, by reference so that a case can spoil it in place. The
// search result is used unchecked, so the map must have one.
static bspSurface_t& surfaceOf(bspFile_t& file, bspSurfaceType_t type)
{
    return *std::ranges::find(file.surfaces, type, &bspSurface_t::type);
}

// The first leaf of cluster 0, which must exist as in surfaceOf.
static bspLeaf_t& openLeaf(bspFile_t& file)
{
    return *std::ranges::find(file.leafs, 0, &bspLeaf_t::cluster);
}

// Gives the first patch a new size and 1200 new control points, 64 apart and flat unless heightAt
// is given. That covers 33 x 33 = 1089, the largest grid either loader accepts below. The old
// vertexes.count stays, and a width of 0 must not be passed, as the loop divides by it.
static void resizePatch(bspFile_t& file, int width, int height, float (*heightAt)(int, int) = nullptr)
{
    bspSurface_t& patch = surfaceOf(file, BSP_PATCH);
    // Sizes are stored as given, since some cases need a misleading product: -3 x -3 is 9, just
    // like a good 3 x 3, and 65537 squared is 4295098369, more than 32 bits hold.
    patch.patchWidth = width;
    patch.patchHeight = height;
    patch.vertexes.first = static_cast<int32_t>(file.vertexes.size());
    for (int i = 0; i < 1200; i++) {
        const int column = i % width, row = i / width;
        file.vertexes.push_back(
            {{static_cast<float>(column * 64), static_cast<float>(row * 64), heightAt ? heightAt(column, row) : 0}});
    }
}

// Builds a tree as deep as count: each node's first child is the next node, the last one's a leaf,
// and the second child is leaf 0, since leaf n is written as -1 - n. Many nodes may share a leaf,
// but a node reached twice is an error. 2048 nodes load; 2049 are too deep.
static void chainNodes(bspFile_t& file, int count)
{
    file.nodes.clear();
    for (int i = 1; i <= count; i++)
        file.nodes.push_back({0, {i < count ? i : -1, -1}});
}

namespace {

// What each loader says: part of its error's text, nothing, or the same as the other.
constexpr const char* LOADS = "";
// Null, so that the pointer comparison in expectFaults can't take a real text, not even the empty
// LOADS, for it.
constexpr const char* LIKEWISE = nullptr;

class brokenMapTest_t : public collisionTest_t {
protected:
    // Runs one file through both loaders. An empty expected text means that the loader must
    // succeed.
    void expectFaults(const bytes_t& bytes, const char* collision, const char* rendering)
    {
        const auto expectFault = [](const std::string& fault, std::string_view expected) {
            EXPECT_THAT(fault, HasSubstr(expected));
            // Any string contains the empty one, so HasSubstr alone would let a fault pass where
            // none is expected.
            EXPECT_EQ(fault.empty(), expected.empty()) << fault;
        };
        const std::string dropped = dropText([&] { load(bytes); });
        expectFault(dropped, collision);
        // A load that drops halfway must not leave a file read outstanding.
        EXPECT_EQ(FS_OutstandingReads(), 0);
        EXPECT_EQ(CM_InlineModelCount() == 0, !dropped.empty()) << "a failed load leaves no map";
        // Nothing is asserted of this trace. It runs with or without a map, and has to return both
        // from an odd map that was accepted and from none at all.
        traceWorld({-100, 0, 64}, {300, 90, 0}, PLAYER_BOX);

        std::string fault;
        BSP_Read(bytes, "maps/test.bsp", BSP_FOR_RENDERING, fault);
        expectFault(fault, rendering == LIKEWISE ? collision : rendering);
    }

    // Stays unspoilt: cases work on copies, so no damage carries over to the next one.
    const bspFile_t sound = compileMap(twoRoomMap());
};

} // namespace

using BrokenMap = brokenMapTest_t;

TEST_F(BrokenMap, HasItsHeaderChecked)
{
    using header_t = bspFileHeader_t;
    constexpr const char* FUNNY = "LoadMap: funny lump size in maps/test.bsp";
    // Neither loader minds a wrong identifier or an odd length of the light grid. The lightmaps
    // concern rendering alone, so a bad offset there doesn't stop the collision loader.
    const struct {
        void (*spoil)(header_t&);
        const char *collision, *rendering;
    } cases[] = {
        {[](header_t& h) { h.identifier[0] = '?'; }, LOADS, LOADS},
        {[](header_t& h) { h.version = 47; }, "CM_LoadMap: maps/test.bsp has wrong version number (47 should be 46)",
         "RE_LoadWorldMap: maps/test.bsp has wrong version number (47 should be 46)"},
        {[](header_t& h) { h.lumps[LUMP_PLANES].offset = -16; }, "lump 2 lies outside", LIKEWISE},
        {[](header_t& h) { h.lumps[LUMP_NODES].length = -36; }, "lump 3 lies outside", LIKEWISE},
        {[](header_t& h) {
             // Offset and length are each in range for an int32_t but their sum isn't; wrapped to
             // 32 bits it would be -2 and seem to lie inside the file.
             h.lumps[LUMP_ENTITIES] = {INT32_MAX, INT32_MAX};
         },
         "lump 0 lies outside", LIKEWISE},
        {[](header_t& h) { h.lumps[LUMP_LIGHTMAPS].offset = 1 << 30; }, LOADS, "lump 14 lies outside"},
        {[](header_t& h) { h.lumps[LUMP_SHADERS].length--; }, "CMod_LoadShaders: funny lump size", FUNNY},
        {[](header_t& h) { h.lumps[LUMP_MODELS].length--; }, "CMod_LoadSubmodels: funny lump size", FUNNY},
        {[](header_t& h) { h.lumps[LUMP_VERTEXES].length--; }, "MOD_LoadBmodel: funny lump size", FUNNY},
        {[](header_t& h) { h.lumps[LUMP_LIGHT_GRID].length--; }, LOADS, LOADS},
        {[](header_t& h) { h.lumps[LUMP_VISIBILITY].length = 7; }, "visibility is too short", LIKEWISE},
    };
    for (const auto& broken : cases) {
        // The distance between the pointers is the case's index, the only name it has.
        SCOPED_TRACE(&broken - cases);
        bytes_t bytes = serializeMap(sound);
        auto header = byteReader_t(bytes).read<header_t>();
        broken.spoil(header);
        // Only the header is replaced; the lumps behind it stay where the sound header put them.
        patchRecord(bytes, 0, header);
        expectFaults(bytes, broken.collision, broken.rendering);
    }
    expectFaults(bytes_t(sizeof(header_t) - 1), "maps/test.bsp is too short", LIKEWISE);
    expectFaults({}, "maps/test.bsp is too short", LIKEWISE);
}

TEST_F(BrokenMap, HasItsRecordsChecked)
{
    using file_t = bspFile_t;
    // Each loader checks what it uses. Leaf brushes and brush shaders matter to collision alone,
    // fogs and the indexes of faces to rendering alone, while the tree, planes and visibility
    // matter to both.
    const struct {
        void (*spoil)(file_t&);
        const char *collision, *rendering;
    } cases[] = {
        {[](file_t& f) { f.shaders.clear(); }, "Map with no shaders", LIKEWISE},
        {[](file_t& f) { f.leafs.clear(); }, "Map with no leafs", LIKEWISE},
        {[](file_t& f) { f.planes.clear(); }, "Map with no planes", LIKEWISE},
        {[](file_t& f) { f.models.clear(); }, "Map with no models", LIKEWISE},
        {[](file_t& f) { f.nodes.clear(); }, "Map has no nodes", LIKEWISE},
        {[](file_t& f) { f.planes[0].dist = NAN; }, "a plane is not finite", LIKEWISE},

        {[](file_t& f) { f.nodes[1].planeNum = -1; }, "bad node plane -1", LIKEWISE},
        {[](file_t& f) { f.nodes[1].children[0] = 9999; }, "bad child node 9999", LIKEWISE},
        {[](file_t& f) { f.nodes[1].children[1] = INT32_MIN; }, "bad child leaf 2147483647", LIKEWISE},
        {[](file_t& f) { f.nodes.back().children[1] = 0; }, "node 0 is reached twice", LIKEWISE},
        {[](file_t& f) { f.nodes[0].children[1] = 1; }, "node 1 is reached twice", LIKEWISE},
        {[](file_t& f) { chainNodes(f, 2048); }, LOADS, LOADS},
        {[](file_t& f) { chainNodes(f, 2049); }, "the tree is deeper than", LIKEWISE},

        {[](file_t& f) { f.leafs[0].cluster = 3; }, "bad leaf cluster 3", LIKEWISE},
        {[](file_t& f) { f.leafs[0].cluster = -2; }, "bad leaf cluster -2", LIKEWISE},
        {[](file_t& f) { f.visibility.reset(), f.leafs[0].cluster = INT32_MAX; }, "bad leaf cluster", LIKEWISE},
        {[](file_t& f) { f.leafs[0].area = 65536; }, "bad leaf area 65536", LIKEWISE},
        {[](file_t& f) { openLeaf(f).area = 256; }, LOADS, "bad leaf area 256"},
        {[](file_t& f) { openLeaf(f).area = -1; }, LOADS, "bad leaf area -1"},
        {[](file_t& f) {
             // 1 + INT32_MAX doesn't fit in an int32_t, so the end of the range can't be found by
             // a plain 32-bit sum.
             f.leafs[0].leafBrushes = {1, INT32_MAX};
         },
         "bad leaf brush range", LOADS},
        {[](file_t& f) {
             // The range ends at 1, which is a good end; only its start is bad.
             f.leafs[0].leafSurfaces = {-1, 2};
         },
         "bad leaf surface range", LIKEWISE},
        {[](file_t& f) {
             // With a count of 0 nothing is read through the range, so its bad start is let pass.
             openLeaf(f).leafSurfaces = {-1, 0};
         },
         LOADS, LOADS},
        {[](file_t& f) { f.leafBrushes[0] = static_cast<int32_t>(f.brushes.size()); }, "bad leaf brush", LOADS},
        {[](file_t& f) { f.leafSurfaces[0] = -1; }, "bad leaf surface -1", LIKEWISE},

        {[](file_t& f) { f.visibility->rows.pop_back(); }, "visibility is too short for 3", LIKEWISE},
        {[](file_t& f) {
             // Nine clusters need nine bits a row, which is two bytes. One byte a row is too few,
             // even though the nine bytes present match 9 * 1.
             f.visibility = {9, 1, bytes_t(9)};
         },
         "visibility is too short for 9", LIKEWISE},
        {[](file_t& f) {
             // 65536 * 65536 is 2^32, which is 0 in 32 bits and would make the missing rows look
             // complete.
             f.visibility = {65536, 65536};
         },
         "visibility is too short", LIKEWISE},
        {[](file_t& f) {
             // -1 * -1 is 1, the very number of bytes present, so the signs have to be checked and
             // not just the product.
             f.visibility = {-1, -1, bytes_t(1)};
         },
         "visibility is too short", LIKEWISE},

        {[](file_t& f) { f.models.resize(257); }, "MAX_SUBMODELS exceeded", LOADS},
        {[](file_t& f) { f.models[1].brushes.count++; }, "bad model brush range", LIKEWISE},
        {[](file_t& f) { f.models[1].surfaces.count = -1; }, "bad model surface range", LIKEWISE},
        {[](file_t& f) { f.models[0].bounds.maxs.x = INFINITY; }, "bounds are not finite", LIKEWISE},

        {[](file_t& f) { f.brushSides[0].shaderNum = 99; }, "CMod_LoadBrushSides: bad shaderNum: 99", LOADS},
        {[](file_t& f) { f.brushSides[0].planeNum = 9999; }, "bad brush side plane 9999", LIKEWISE},
        {[](file_t& f) { f.brushes[0].shaderNum = -1; }, "CMod_LoadBrushes: bad shaderNum: -1", LOADS},
        {[](file_t& f) { f.brushes[0].sides.count = 5; }, "a brush has only 5 sides", LOADS},
        {[](file_t& f) { f.brushes.back().sides.first++; }, "bad brush side range", LOADS},

        {[](file_t& f) { f.fogs[0].brushNum = -1; }, LOADS, "fog brushNumber out of range"},
        {[](file_t& f) { f.brushes[f.fogs[0].brushNum].sides.first = INT32_MAX; }, "bad brush side range",
         "fog brush sideNumber out of range"},
        {[](file_t& f) { f.fogs[0].visibleSide = 6; }, LOADS, "bad visible side 6"},
        {[](file_t& f) { f.surfaces[0].fogNum = 1; }, LOADS, "bad surface fog 1"},
        {[](file_t& f) { f.fogs.resize(32), f.surfaces[0].fogNum = 31; }, LOADS, "bad surface fog 31"},

        {[](file_t& f) { f.surfaces[0].type = {}; }, LOADS, "Bad surfaceType"},
        {[](file_t& f) { f.surfaces[0].lightmapNum = -5; }, LOADS, "bad surface lightmap -5"},
        {[](file_t& f) { f.surfaces[0].vertexes.first = 9999; }, LOADS, "bad surface vertex range"},
        {[](file_t& f) { f.surfaces[0].indexes.count = 9999; }, LOADS, "bad surface index range"},
        {[](file_t& f) { f.indexes[0] = 4; }, LOADS, "bad index 4 in a face"},
        {[](file_t& f) { surfaceOf(f, BSP_TRIANGLE_SOUP).vertexes.count--; }, LOADS, "Bad index in triangle surface"},

        {[](file_t& f) { surfaceOf(f, BSP_PATCH).shaderNum = 99; }, "bad patch shader 99",
         "ShaderForShaderNum: bad num 99"},
        {[](file_t& f) {
             // Unlike a leaf's empty surface range, a count of 0 doesn't excuse a bad start here.
             surfaceOf(f, BSP_PATCH).vertexes = {9999, 0};
         },
         "bad patch vertex range", LIKEWISE},
        {[](file_t& f) { resizePatch(f, 31, 33); }, LOADS, LOADS},
        {[](file_t& f) { resizePatch(f, 33, 33); }, "ParseMesh: MAX_PATCH_VERTS", LOADS},
        {[](file_t& f) { resizePatch(f, 65537, 65537); }, "ParseMesh: MAX_PATCH_VERTS", "bad patch size"},
        {[](file_t& f) { resizePatch(f, 2, 3); }, "CM_GeneratePatchFacets: bad parameters: (2, 3, ", "bad patch size"},
        {[](file_t& f) { resizePatch(f, -3, -3); }, "bad parameters: (-3, -3, ", "bad patch size"},
        {[](file_t& f) { resizePatch(f, 4, 5); }, "even sizes are invalid", "bad patch size 4 x 5"},
        {[](file_t& f) { resizePatch(f, 129, 3); }, LOADS, "bad patch size 129 x 3"},
        {[](file_t& f) { resizePatch(f, 131, 3); }, "source is > MAX_GRID_SIZE", "bad patch size"},
        {[](file_t& f) { resizePatch(f, 3, 3, [](int, int) { return NAN; }); }, "point is not finite", LIKEWISE},
        {[](file_t& f) { resizePatch(f, 3, 3, [](int x, int) { return x == 1 ? 1e7f : 0; }); },
         "more than MAX_GRID_SIZE", LOADS},
        {[](file_t& f) {
             // The irregular heights give so many different slopes that the planes run out before
             // the facets do.
             resizePatch(f, 31, 33, [](int x, int y) { return static_cast<float>((x * x * 31 + y * y * y) % 199); });
         },
         "MAX_PATCH_PLANES", LOADS},
        {[](file_t& f) {
             // Only the heights 0, 160 and 320 occur, in a repeating pattern, so here the facets
             // run out before the planes.
             resizePatch(f, 31, 31, [](int x, int y) { return static_cast<float>((x % 2 + y % 2) * 160); });
         },
         "MAX_FACETS", LOADS},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(&broken - cases);
        // spoil changes the map in place, so each case starts from a fresh copy.
        bspFile_t file = sound;
        broken.spoil(file);
        expectFaults(serializeMap(file), broken.collision, broken.rendering);
    }
}
