/*
 * Loads a compiled room map through the renderer and checks what it makes of it: surfaces, tree,
 * fog, lightmaps, light grid, shaders, entity text, and the errors for damaged input. A test edits
 * the map description in file and then calls load(), which serializes it, restarts the renderer
 * and loads the result, so map edits and forced cvars must come before that call. Results are read
 * from worldState, from the captured console text and from firstTexel, which a replaced texture
 * upload function fills in.
 */
#include "renderer/resources/world.h"

#include "collision/collision.h"
#include "core/random.h"
#include "core/zone.h"
#include "renderer/resources/model.h"
#include "tests/renderer/fixture.h"
#include "tests/support/printers.h"
#include "tests/support/small_assets.h"

using testing::ElementsAre;
using testing::HasSubstr;

// Of the last image uploaded.
static rgbaBytes_t firstTexel;

// Stands in for glTexImage2D. Each matching upload overwrites the texel before it, so after a load
// the last lightmap uploaded is the one that tests see.
static void VKGL_CALL takeFirstTexel(GLenum, GLint, GLint, GLsizei width, GLsizei, GLint, GLenum, GLenum,
                                     const void* pixels)
{
    // The shader pictures are 2 by 2, so the width keeps them from replacing the lightmap's texel.
    if (width == BSP_LIGHTMAP_SIZE)
        std::memcpy(&firstTexel, pixels, sizeof firstTexel);
}

namespace {

class WorldLoad : public rendererTest_t {
protected:
    void SetUp() override
    {
        for (const char* name : {"wall.tga", "curve.tga", "other.tga"})
            engine.putFile(name, writeTga(solidPicture(2, 2, RED_TEXEL)));
        // The fog colour and the distance of 50 are what the fog test works its expected colour
        // and scale from.
        engine.putFile("scripts/a.shader", "haze { surfaceParm fog fogParms ( 1 0.5 0 ) 50\n}");
        // Set before start(), so that the replacement is in place when the driver gets bound.
        scriptedDisplay.bindDriver = [] { vkglTexImage2D = takeFirstTexel; };
        start();
    }

    // Into a renderer started afresh.
    void loadBytes(const bytes_t& bytes)
    {
        engine.putFile("maps/room.v1.bsp", bytes);
        // A renderer takes one world load between restarts and answers a second with a drop error,
        // so each load needs a fresh start.
        re().restart();
        // Drops what the restart printed, so that a test's own takeOutput() begins with the load.
        scripted.takeOutput();
        re()->RE_LoadWorldMap("maps/room.v1.bsp");
    }

    // Uses file as it stands at the moment of the call. The reference is to the world of this
    // load, so take it anew after another one.
    const worldData_t& load()
    {
        loadBytes(serializeMap(file));
        return *worldState.map;
    }

    // The index serves for the loaded world too, since surfaces keep their order from the file. If
    // the type is absent it is one past the end, so callers must ask for a type that the map has.
    size_t firstOf(bspSurfaceType_t type) const
    {
        return std::ranges::find(file.surfaces, type, &bspSurface_t::type) - file.surfaces.begin();
    }

    // Record is the loaded form expected for the type, and skip counts on from the first surface
    // of that type. The kind is compared with that of a default-made Record before the downcast.
    template <typename Record>
    const Record& loaded(bspSurfaceType_t type, size_t skip = 0) const
    {
        const surface_t& surface = *worldState.map->surfaces[firstOf(type) + skip].data;
        EXPECT_EQ(surface.kind, Record{}.kind);
        return static_cast<const Record&>(surface);
    }

    // Loads the map again on each call, so it shows the effect of cvars and map edits made since
    // the last one.
    const shaderRecord_t& wallShader() { return *load().surfaces[firstOf(BSP_FACE)].shader; }

    // Built anew for each test, as googletest makes a fresh fixture object, so damage done by one
    // test does not reach the next.
    bspFile_t file = compileMap(furnishedRoomMap());
};

} // namespace

TEST_F(WorldLoad, MakesASurfaceOfEachKind)
{
    // Loading curves borrows from the zone; equal usage afterwards shows that all of it was given
    // back.
    const int zoneBytes = Z_Usage().mainBytes;
    const worldData_t& world = load();
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);
    // The name is cut at the first dot, not the last, or it would be "room.v1".
    EXPECT_STREQ(world.baseName, "room");
    EXPECT_THAT(scripted.takeOutput(), testing::AllOf(HasSubstr("stitched 2 LoD cracks\n...loaded "),
                                                      HasSubstr(" faces, 2 meshes, 1 trisurfs, 1 flares\n")));

    const auto& floor = loaded<faceSurface_t>(BSP_FACE);
    EXPECT_EQ(std::tuple(floor.plane.normal, floor.plane.dist, floor.plane.type),
              std::tuple(vec3f_t{0, 0, 1}, -64, PLANE_Z));
    EXPECT_EQ(floor.indexes.size(), 6u);
    // Two bits brighter would be 40, 80, 400.
    EXPECT_EQ(floor.points[0].color, (rgbaBytes_t{25, 51, 255, 255}));

    const auto& stitched = loaded<gridSurface_t>(BSP_PATCH, 1);
    EXPECT_EQ(std::tuple(stitched.width, stitched.lodOrigin, stitched.lodRadius),
              std::tuple(5, vec3f_t{30, 40, 0}, 50));
    // Neighbours with the same error for each column drop the same columns at a distance, so no
    // gap opens along their common edge.
    EXPECT_TRUE(std::ranges::equal(stitched.widthLodError, loaded<gridSurface_t>(BSP_PATCH).widthLodError));

    const auto& soup = loaded<triSurface_t>(BSP_TRIANGLE_SOUP);
    EXPECT_EQ(std::tuple(soup.bounds, soup.verts[0].color),
              std::tuple(bounds_t{{96, -8, 20}, {96, 8, 40}}, rgbaBytes_t{4, 8, 12, 4}));
    EXPECT_EQ(world.surfaces[firstOf(BSP_TRIANGLE_SOUP)].shader->lightmapIndex, LMI_VERTEX);

    const auto& flare = loaded<flareSurface_t>(BSP_FLARE);
    EXPECT_THAT((std::array{flare.origin, flare.normal, flare.color}),
                ElementsAre(vec3f_t{100, 1, 2}, vec3f_t{-1, 0, 0}, vec3f_t{1, 0.5f, 0}));
    EXPECT_EQ(world.surfaces[firstOf(BSP_FLARE)].shader, shaderRegistry.defaultShader);
}

TEST_F(WorldLoad, LinksTheTreeTheModelsAndTheFog)
{
    // 70 clusters need 70 bits, so 9 bytes a row, and 70 rows of 9 make 630 bytes.
    file.visibility = {70, 9, std::vector<uint8_t>(630, 3)};
    const worldData_t& world = load();
    EXPECT_EQ(std::tuple(world.numClusters, world.vis.size()), std::tuple(70, 630u));
    // 128 is 70 rounded up to a multiple of 64.
    EXPECT_EQ(std::ranges::count(world.novis, 0xFF), 128);

    const vec3f_t point = {100, 0, 30};
    const worldNode_t* node = &world.nodes[0];
    while (!node->isLeaf()) {
        // A point in front of the plane or on it goes to child 0, one behind it to child 1.
        const worldNode_t* child = node->children[Plane_Distance(*node->plane, point) < 0];
        ASSERT_EQ(child->parent, node);
        node = child;
    }
    EXPECT_EQ(std::pair(node->cluster, node->area), std::pair(1, 1));
    // A box without size turns the overlap test into a test that the leaf contains the point.
    EXPECT_TRUE(Bounds_Overlap(node->bounds, {point, point}));
    EXPECT_THAT(node->surfaces, testing::Contains(&world.surfaces[firstOf(BSP_TRIANGLE_SOUP)]));

    const brushModel_t* door = R_GetModelByHandle(re()->RE_RegisterModel("*1")).brushModel;
    ASSERT_TRUE(door);
    EXPECT_EQ(std::tuple(door->bounds, door->surfaces.size()), std::tuple(bounds_t{{64, 70, -8}, {72, 90, 8}}, 6u));

    ASSERT_EQ(world.fogs.size(), 2u);
    const worldFog_t& fog = world.fogs[1];
    EXPECT_EQ(fog.bounds, (bounds_t{{-128, -128, -64}, {128, 128, -32}}));
    // Half of 255 is 127.5, cut to 127. The scale is 1 / (8 * 50), from the distance in the fog's
    // shader.
    EXPECT_EQ(std::tuple(fog.colorInt, fog.tcScale), std::tuple(rgbaBytes_t{255, 127, 0, 255}, 1.0f / 400));
    // The top of the fog is at z = -32. Its plane is kept facing down, so the distance changes
    // sign as well: -1 * -32 = 32.
    EXPECT_EQ(std::tuple(fog.hasSurface, fog.surfaceNormal, fog.surfaceDist), std::tuple(true, vec3f_t{0, 0, -1}, 32));
    EXPECT_EQ(world.surfaces[firstOf(BSP_FACE)].fogIndex, 1);
}

TEST_F(WorldLoad, ShiftsLightmapsAndTheGridAlike)
{
    ASSERT_EQ(file.lightmaps.size(), 1u);
    // The stored light is 10, 20, 100. One bit doubles it, minus one halves it, and two bits
    // overflow and are scaled back to 255. A count of 40 is wider than an int, yet must end as two
    // bits do.
    const std::pair<const char*, rgbaBytes_t> cases[] = {
        {"1", {20, 40, 200, 255}}, {"2", {25, 51, 255, 255}}, {"40", {25, 51, 255, 255}}, {"-1", {5, 10, 50, 255}}};
    for (const auto& [bits, color] : cases) {
        Cvar_SetForced("r_mapOverBrightBits", bits);
        EXPECT_THAT(load().lightGridData.back().ambient, ElementsAre(color[0], color[1], color[2]));
        EXPECT_EQ(worldState.lightmaps.size(), 2u);
        EXPECT_EQ(firstTexel, color) << "the lone lightmap's twin, at " << bits;
    }

    // An intensity of 23.3 in 255 is 0.457 of the way from red to yellow.
    Cvar_SetForced("r_lightmap", "2");
    // The bits are still forced to -1, which would halve the light. The 23 reported below shows
    // that the intensity comes from the stored light: halved, it would be about 11.
    load();
    EXPECT_EQ(firstTexel, (rgbaBytes_t{127, 58, 0, 255}));
    EXPECT_THAT(scripted.takeOutput(), HasSubstr("Brightest lightmap value: 23\n"));
}

// The display's ramp doubles what full screen draws, so there the light takes one bit less.
TEST_F(WorldLoad, SaysWhenAWindowChangesTheOverbrightBitsOfWhatIsLit)
{
    // As the GL layer moves the window and gives it the focus back.
    const auto move = [](bool fullscreen) {
        glDriverConfig.fullscreen = fullscreen;
        // True means that the overbright bits no longer match those the loaded world was lit with.
        return R_BuildColorMappings();
    };

    glDriverConfig.hardwareGamma = true;
    load();
    EXPECT_EQ(firstTexel, (rgbaBytes_t{25, 51, 255, 255}));
    EXPECT_FALSE(move(false));
    EXPECT_TRUE(move(true));
    // Two map bits less the display's one leave a single doubling, so 10, 20, 100 becomes 20, 40,
    // 200.
    load(); // as the start that the GL layer then asks for
    EXPECT_EQ(firstTexel, (rgbaBytes_t{20, 40, 200, 255}));
    EXPECT_FALSE(move(true));
    EXPECT_TRUE(move(false));

    // Without a hardware ramp full screen cannot double anything, so the move changes no bits.
    glDriverConfig.hardwareGamma = false;
    load();
    EXPECT_FALSE(move(true));
}

TEST_F(WorldLoad, SettingsChooseHowSurfacesAreLit)
{
    const imageRecord_t* lightmap = wallShader().stages[0]->bundle[1].images[0];
    EXPECT_EQ(lightmap, worldState.lightmaps[0]);
    // The settings pile up from here on: full bright has to win over vertex light, and the single
    // shader over both.
    Cvar_SetForced("r_vertexLight", "1");
    EXPECT_EQ(wallShader().lightmapIndex, LMI_VERTEX);
    EXPECT_TRUE(worldState.lightmaps.empty());
    Cvar_SetForced("r_fullbright", "1");
    EXPECT_EQ(wallShader().lightmapIndex, LMI_WHITE);
    Cvar_SetForced("r_singleShader", "1");
    EXPECT_EQ(wallShader().index, 0);
}

TEST_F(WorldLoad, TheLightGridMustFitItsSize)
{
    // The world reaches 144 across and 80 up and down.
    const struct {
        const char* gridSize;
        size_t points;
        // Nothing means that the grid is refused. Otherwise an axis has a point at each multiple
        // of the spacing inside the world: 64 across gives -128 to 128, so 256 / 64 + 1 = 5, while
        // 128 up and down leaves only 0, so 1. In "128 x 64" reading stops at the x, and the other
        // two axes keep 64 and 128.
        std::optional<std::array<int, 3>> bounds;
    } cases[] = {
        {"", 25, {{5, 5, 1}}}, {"32 128 64", 81, {{9, 3, 3}}}, {"128 x 64", 15, {{3, 5, 1}}}, {"64 64 128", 24, {}},
        {"64 64 128", 0, {}},  {"0 64 128", 25, {}},           {"-64 -64 128", 49, {}},       {"1e-30 1 1", 25, {}},
    };
    for (const auto& [gridSize, points, bounds] : cases) {
        file.entities = std::string("{ GridSize \"") + gridSize + "\" }";
        file.lightGrid.resize(points);
        const worldData_t& world = load();
        // A refused grid is emptied and warned about, but the load itself goes on.
        EXPECT_EQ(world.lightGridData.size(), bounds ? points : 0) << gridSize;
        EXPECT_EQ(scripted.takeOutput().ends_with("WARNING: light grid mismatch\n"), !bounds) << gridSize;
        if (bounds) {
            EXPECT_EQ(world.lightGridBounds, *bounds);
            EXPECT_EQ(world.lightGridOrigin.x, -128);
        }
    }
}

TEST_F(WorldLoad, TheFirstEntityRemapsShaders)
{
    // The key is matched by its beginning, so remapshader2 works too. The vertex form counts only
    // under vertex light, a second entity is not read, and a value without a semicolon ends the
    // search, so the good pair after it has no effect.
    const struct {
        const char *entities, *vertexLight, *drawn, *warning = "";
    } cases[] = {
        {"{ remapshader2 wall;other }", "0", "other"},
        {"{ vertexremapshader wall;other }", "0", "wall"},
        {"{ vertexremapshader wall;other }", "1", "other"},
        {"{ a b } { remapshader wall;other }", "0", "wall"},
        {"{ remapshader x remapshader wall;other }", "0", "wall", "WARNING: no semi colon in shaderremap 'x'\n"},
        {"{ vertexremapshader x }", "0", "wall", "WARNING: no semi colon in vertexshaderremap 'x'\n"},
    };
    for (const auto& [entities, vertexLight, drawn, warning] : cases) {
        file.entities = entities;
        Cvar_SetForced("r_vertexLight", vertexLight);
        // The surface keeps its own shader; drawn() follows the remap to the one used in its
        // place.
        const shaderRecord_t& shader = wallShader().drawn();
        ASSERT_TRUE(shader.stages[0]) << entities;
        EXPECT_EQ(shader.stages[0]->bundle[0].images[0]->name, std::string(drawn) + ".tga") << entities;
        EXPECT_THAT(scripted.takeOutput(), HasSubstr(warning));
    }
}

TEST_F(WorldLoad, EntityTokensComeRoundAgain)
{
    std::array<char, 4> token;
    EXPECT_FALSE(re()->RE_NextEntityToken(token));
    file.entities = "{\n\"classname\"\n}";
    load();
    std::vector<std::string> tokens;
    // Four characters hold three letters and the terminator, hence "cla". The call after the last
    // token reports the end and rewinds, so the fifth gives the first token again.
    for (int i = 0; i < 5; i++)
        tokens.push_back(re()->RE_NextEntityToken(token) ? token.data() : "end");
    EXPECT_THAT(tokens, ElementsAre("{", "cla", "}", "end", "{"));
}

TEST_F(WorldLoad, CutsALargeFaceAndSkipsAnUndrawnPatch)
{
    bspSurface_t& face = file.surfaces[firstOf(BSP_FACE)];
    face.vertexes = {0, 70};
    // Must be taken before the insertion below, as the new indexes start at the present end.
    face.indexes = {static_cast<int32_t>(file.indexes.size()), 9};
    file.vertexes.resize(std::max<size_t>(file.vertexes.size(), 70));
    file.indexes.insert(file.indexes.end(), {0, 1, 2, 0, 64, 63, 0, 62, 63});
    file.shaders[file.surfaces[firstOf(BSP_PATCH)].shaderNum].surfaceFlags |= SURFACE_NO_DRAW;

    EXPECT_EQ(wallShader().index, 0);
    EXPECT_THAT(scripted.takeOutput(), HasSubstr("WARNING: MAX_FACE_POINTS exceeded: 70\n"));
    EXPECT_EQ(loaded<faceSurface_t>(BSP_FACE).points.size(), 64u);
    // Only points 0 to 63 are kept, so the triangle that uses point 64 is dropped whole, while the
    // one that uses 63 stays.
    EXPECT_THAT(loaded<faceSurface_t>(BSP_FACE).indexes, ElementsAre(0, 1, 2, 0, 62, 63));
    // The patch keeps its place in the list, so the indexes of the surfaces after it still hold.
    EXPECT_EQ(worldState.map->surfaces[firstOf(BSP_PATCH)].data->kind, SURF_SKIP);
}

TEST_F(WorldLoad, AFaultIsADropErrorThatLeavesNoWorld)
{
    EXPECT_EQ(dropText([&] { re()->RE_LoadWorldMap("absent"); }), "RE_LoadWorldMap: absent not found");
    // Even a failed load uses up the renderer's one load until it is restarted.
    EXPECT_EQ(dropText([&] { re()->RE_LoadWorldMap("absent"); }), "ERROR: attempted to redundantly load world map\n");

    const bspFile_t sound = file;
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { file.surfaces[0].type = {}; }, "Bad surfaceType"},
        {[&] { file.surfaces[firstOf(BSP_PATCH)].patchWidth = 129; }, "LoadMap: bad patch size 129 x 3"},
        {[&] { file.models.resize(1024); }, "LoadMap: no room for model 1023 of maps/room.v1.bsp"},
        {[&] {
             // Each is subdivided as far as it can be.
             bspSurface_t patch = file.surfaces[firstOf(BSP_PATCH)];
             // One control point pulled a million units away bends the curve enough to force the
             // finest subdivision.
             file.vertexes[patch.vertexes.first + 4].position.z = 1e6;
             file.surfaces.insert(file.surfaces.end(), 200, patch);
         },
         "LoadMap: the curved surfaces do not fit in the zone"},
    };
    // Leaves about a million bytes free, so that the 200 curves run out of room. The block is held
    // to the end of the test.
    const auto mostOfTheZone = Z_NewArray<char>(Z_FreeSpace() - 1'000'000);
    const int zoneBytes = Z_Usage().mainBytes;
    for (const auto& [damage, error] : cases) {
        file = sound;
        damage();
        EXPECT_EQ(dropText([&] { load(); }), error);
        EXPECT_FALSE(worldState.map);
    }
    file = sound;
    EXPECT_EQ(load().brushModels.size(), 2u);
    EXPECT_LT(Z_Usage().mainBytes - zoneBytes, 1000); // the last error's text
}

TEST_F(WorldLoad, OnePointSeesAnotherByTheCollisionModelsRowOfTheFirst)
{
    // Row 0 has only bit 0, row 1 has both: cluster 1 sees cluster 0 but not the other way round,
    // so swapping the two points shows which row is read.
    file.visibility = {2, 1, {0b01, 0b11}};
    const worldData_t& world = load();
    CM_LoadMap("maps/room.v1.bsp", false);
    const auto pointIn = [&](int cluster) {
        // The leaves follow the decision nodes in the same array.
        const auto leaves = world.nodes.subspan(world.numDecisionNodes);
        const bounds_t& box = std::ranges::find(leaves, cluster, &worldNode_t::cluster)->bounds;
        return (box.mins + box.maxs) * 0.5f;
    };
    EXPECT_TRUE(re()->RE_PointsInSamePVS(pointIn(0), pointIn(0)));
    EXPECT_FALSE(re()->RE_PointsInSamePVS(pointIn(0), pointIn(1)));
    EXPECT_TRUE(re()->RE_PointsInSamePVS(pointIn(1), pointIn(0)));
    EXPECT_FALSE(re()->RE_PointsInSamePVS(pointIn(1), pointIn(-1)));
}

TEST_F(WorldLoad, AGoodMapLoadsAfterDamagedOnes)
{
    file.lightmaps.clear(); // they would take most of the damage
    const bytes_t sound = serializeMap(file);
    randomSource_t random;
    // The factor keeps the product under the limit even for a fraction of 1.
    const auto below = [&](size_t limit) { return static_cast<size_t>(random.nextFraction() * 0.999f * limit); };
    int refused = 0;
    for (int round = 0; round < 60; round++) {
        bytes_t damaged = sound;
        for (const int32_t value : {-1, 1000, INT32_MAX})
            patchRecord(damaged, below(sound.size() / 4) * 4, value);
        // Cut only after the patching, whose offsets are drawn from the full size. Six of the 60
        // rounds are cut short.
        damaged.resize(round % 10 == 0 ? below(sound.size()) : sound.size());
        refused += !dropText([&] {
                        loadBytes(damaged);
                        // Damage that the loader lets through must also survive being drawn.
                        re().frame([&] { re()->RE_RenderScene(testView()); });
                    }).empty();
    }
    // More than 6 means that changed values are refused too, not just short files; fewer than 60
    // means that some damaged maps get as far as drawing.
    EXPECT_TRUE(refused > 6 && refused < 60) << refused;
    EXPECT_EQ(load().surfaces.size(), file.surfaces.size());
}
