// The map: a walled square under an open sky. Two arches flank a dais, a terrace lies along the north wall (+y), and a
// mirror is set into the east wall (+x). The first player starts in the west, facing the mirror.
#include "sample/content/content.h"
#include "tools/navigation/navigation_writer.h"

// Builds one map description from boxes, two curved tubes, lights and entities, then has it
// written as a map file and a navigation file for the pack. addMap passes the description to each
// helper in turn, and they only append to it. Brushes and shadow casters are separate lists:
// addBlock feeds both, while sky, lamps and clip boxes go straight to the brushes and so cast no
// shadow. Heights are absolute with the floor at 0, so moving a platform means moving the entities
// on it too.
constexpr float HALF = 512; // from the middle to a wall
constexpr float WALL_HEIGHT = 192, SKY_HEIGHT = 512, THICKNESS = 16;
constexpr float OUTER = HALF + THICKNESS;

static const mapMaterial_t BRICK = {.name = "textures/brick", .repeat = 128};
static const mapMaterial_t PAVING = {.name = "textures/paving", .repeat = 192};
static const mapMaterial_t STONE = {.name = "textures/stone", .repeat = 64};
static const mapMaterial_t PLANKS = {.name = "textures/planks", .repeat = 64};
// The same picture as STONE but marked as detail, for thin ornaments set against walls that are
// already solid.
static const mapMaterial_t TRIM = {.name = "textures/stone", .contents = CONTENTS_DETAIL, .repeat = 64};
static const mapMaterial_t SKY = {.name = "textures/sky", .surfaceFlags = SURFACE_SKY | SURFACE_NO_LIGHTMAP};
static const mapMaterial_t MIRROR = {.name = "textures/mirror", .surfaceFlags = SURFACE_NO_LIGHTMAP};
static const mapMaterial_t LAMP = {
    .name = "textures/lamp", .contents = CONTENTS_DETAIL, .surfaceFlags = SURFACE_NO_LIGHTMAP};
static const mapMaterial_t CLIP = {.name = "clip", .contents = CONTENTS_PLAYER_CLIP, .surfaceFlags = SURFACE_NO_DRAW};

static void addBlock(mapDescription_t& map, const bounds_t& box, const mapMaterial_t& material)
{
    map.world.brushes.push_back({box, material});
    // The caster is half a unit smaller on each face, so a point on the block's own surface lies
    // outside it and is not darkened by it.
    map.lighting.shadowCasters.push_back(Bounds_Widened(box, -0.5f));
}

// By quarter turns about the middle of the map.
static bounds_t turned(bounds_t box, int quarters)
{
    // A turn takes (x, y) to (-y, x), so the new lowest x comes from the old highest y; that keeps
    // mins below maxs. The box x 512 to 528, y -528 to -96 becomes x 96 to 528, y 512 to 528,
    // which is east turned to north.
    while (quarters--)
        box = {{-box.maxs.y, box.mins.x, box.mins.z}, {-box.mins.y, box.maxs.x, box.maxs.z}};
    return box;
}

// Described as the east side; the others are that one turned.
static void addSide(mapDescription_t& map, int side)
{
    constexpr float BAY = 96, BAY_HEIGHT = 144;
    const auto add = [&](const bounds_t& box, const mapMaterial_t& material) {
        addBlock(map, turned(box, side), material);
    };
    // One quarter of the floor; the four turns together cover the square.
    add({{0, 0, -THICKNESS}, {HALF, HALF, 0}}, PAVING);
    // The wall is in four pieces around a bay 192 wide and 144 high, so that the bay can have a
    // material of its own. The pieces reach to OUTER and overlap the neighbouring walls, which
    // leaves no gap at the corners.
    add({{HALF, -OUTER, -THICKNESS}, {OUTER, -BAY, WALL_HEIGHT}}, BRICK);
    add({{HALF, BAY, -THICKNESS}, {OUTER, OUTER, WALL_HEIGHT}}, BRICK);
    add({{HALF, -BAY, BAY_HEIGHT}, {OUTER, BAY, WALL_HEIGHT}}, BRICK);
    add({{HALF, -BAY, -THICKNESS}, {OUTER, BAY, BAY_HEIGHT}}, side == 0 ? MIRROR : BRICK);
    // Starts 12 short of one corner because the neighbouring side's trim, which runs the full way
    // to its other end, fills that square. Without this the two would overlap.
    add({{HALF - 12, -HALF + 12, WALL_HEIGHT - 16}, {HALF, HALF, WALL_HEIGHT}}, TRIM);
    // Not a shadow caster, or the sun, which stands outside the walls, could not light the yard.
    map.world.brushes.push_back({turned({{HALF, -OUTER, WALL_HEIGHT}, {OUTER, OUTER, SKY_HEIGHT}}, side), SKY});

    for (const float y : {-BAY - 12, BAY + 12})
        add({{HALF - 6, y - 12, 0}, {HALF, y + 12, WALL_HEIGHT - 16}}, TRIM);
    for (const float y : {-300.0f, 300.0f}) {
        const bounds_t lamp = turned({{HALF - 8, y - 5, 112}, {HALF, y + 5, 132}}, side);
        // A box without size serves to turn a point. The light hangs 32 units in front of the
        // lamp's face, clear of the wall.
        const vec3f_t before = turned({{HALF - 40, y, 120}, {HALF - 40, y, 120}}, side).mins;
        map.world.brushes.push_back({lamp, LAMP});
        map.lighting.lights.push_back({before, {62, 42, 18}, 230});
    }
}

// A round tube that rises from the floor, bends over the x axis and comes down again.
static void addArch(mapDescription_t& map, float x)
{
    constexpr float SPAN = 112, SPRING = 96, RADIUS = 16;
    // Control points of a closed curve, so the first is repeated at the end. The corner entries
    // pull the curve round and do not lie on it.
    constexpr float RING[][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    constexpr struct {
        vec3f_t outward;
        float height;
    } ROWS[] = {{{0, 1, 0}, 0},       {{0, 1, 0}, SPRING / 2},  {{0, 1, 0}, SPRING},
                {{0, 1, 1}, SPRING},  {{0, 0, 1}, SPRING},      {{0, -1, 1}, SPRING},
                {{0, -1, 0}, SPRING}, {{0, -1, 0}, SPRING / 2}, {{0, -1, 0}, 0}};

    mapPatch_t tube = {std::ssize(RING), std::ssize(ROWS), {}, {.name = "textures/arch"}};
    for (const auto& [outward, height] : ROWS) {
        // The points go in ring by ring, from one foot to the other, matching the width and height
        // given to the patch above.
        for (const auto& [along, out] : RING)
            tube.points.push_back(vec3f_t{x + along * RADIUS, 0, height} + outward * (SPAN + out * RADIUS));
    }
    map.world.patches.push_back(tube);

    // Bots and shadows know only boxes.
    for (const float y : {-SPAN, SPAN}) {
        const vec3f_t foot = {x, y, 0}, reach = {RADIUS + 4, RADIUS + 4, 0};
        addBlock(map, {foot - reach, foot + reach + vec3f_t{0, 0, 24}}, STONE);
        // Keeps players out of the whole column up to 192, although the visible stone base is only
        // 24 high.
        map.world.brushes.push_back({{foot - reach, foot + reach + vec3f_t{0, 0, 2 * SPRING}}, CLIP});
        // A half-width of 11.2 puts the square's corners 15.8 from the middle, just within the
        // tube's radius of 16, so the shadow is no wider than the tube.
        map.lighting.shadowCasters.push_back(Bounds_Widened({foot, foot + vec3f_t{0, 0, SPRING}}, RADIUS * 0.7f));
    }
    for (float along = 0; along <= 1; along += 0.125f) {
        for (const float side : {-SPAN, SPAN}) {
            // The same curve that the patch's control points describe. Halfway, at 0.5, it gives y
            // = 84 and z = 96 + 112 * 0.75 = 180. The step of 0.125 is exact in binary, so the
            // loop does reach 1, the top at 208.
            const vec3f_t middle = {x, side * (1 - along * along), SPRING + SPAN * along * (2 - along)};
            map.lighting.shadowCasters.push_back(Bounds_Widened({middle, middle}, RADIUS * 0.6f));
        }
    }
}

static void addFurniture(mapDescription_t& map)
{
    addBlock(map, {{-132, -132, 0}, {132, 132, 16}}, STONE);
    addBlock(map, {{-92, -92, 16}, {92, 92, 32}}, STONE);
    // Three steps of 16, each set back 40 from the one below; the last is the terrace itself, at
    // height 48.
    for (const float step : {0.0f, 1.0f, 2.0f})
        addBlock(map, {{-HALF, 288 + 40 * step, 16 * step}, {HALF, HALF, 16 * step + 16}}, step < 2 ? STONE : PAVING);
    addBlock(map, {{92, -400, 0}, {156, -336, 64}}, PLANKS);
    addBlock(map, {{156, -400, 0}, {220, -336, 32}}, PLANKS);
    addArch(map, -200);
    addArch(map, 200);
}

static void addEntities(mapDescription_t& map)
{
    const auto add = [&](const char* className, const vec3f_t& origin, mapEntity_t keys = {}) {
        keys.insert({{"classname", className}, {"origin", pointText(origin)}});
        map.entities.push_back(keys);
    };
    // A player's box reaches 24 below its origin, so 25 stands it one unit above the floor, and 73
    // one unit above the terrace at 48.
    const std::pair<vec3f_t, int> spawnPoints[] = {
        {{-448, 0, 25}, 0},     {{-64, -224, 25}, 135}, {{320, 192, 25}, 200},  {{0, 448, 73}, 270},
        {{400, -400, 25}, 135}, {{-400, -400, 25}, 45}, {{-400, 448, 73}, 315}, {{400, 448, 73}, 225}};
    for (const auto& [origin, yaw] : spawnPoints)
        add("spawn_point", origin, {{"angle", std::to_string(yaw)}});
    for (const vec3f_t& origin :
         {vec3f_t{0, 0, 48}, {-256, 432, 64}, {256, 432, 64}, {400, -192, 16}, {-288, -256, 16}, {-288, 192, 16}})
        add("gem", origin);
    for (const vec3f_t& origin : {vec3f_t{448, 48, 16}, {0, -448, 16}})
        add("item_botroam", origin, {{"weight", "1"}});
    add("beacon", {0, 0, 112});
    // Eight units in front of the mirror's face and within the height of the bay.
    add("mirror", {HALF - 8, 0, 64});
}

void addMap(packWriter_t& pack, const bytes_t& linkedNavigation)
{
    mapDescription_t map = {.lighting = {.ambient = {21, 23, 31}, .tileSize = 64}};
    // The lid over the sky walls. With it the floor, walls and sky enclose the yard completely.
    map.world.brushes.push_back({{{-OUTER, -OUTER, SKY_HEIGHT}, {OUTER, OUTER, SKY_HEIGHT + THICKNESS}}, SKY});
    for (int side = 0; side < 4; side++)
        addSide(map, side);
    addFurniture(map);
    addEntities(map);

    // The sun is several lights, which softens the edges of its shadows.
    for (const vec3f_t& offset : {vec3f_t{60, -60, 0}, {-60, 60, 0}, {40, 40, 60}, {-40, -40, -60}})
        map.lighting.lights.push_back({vec3f_t{-1800, -2600, 2600} + offset, {15, 12.5f, 8}, 100000});

    const navigableMap_t files = writeNavigableMap(map);
    pack.add("maps/sample.bsp", files.bsp);
    // A linked file replaces the fresh one whole, so it has to come from this same geometry; after
    // a change to the map, pack without one first and link again.
    pack.add("maps/sample.aas", linkedNavigation.empty() ? files.aas : linkedNavigation);
}
