/*
 * Compiles a map's description into the records of a map file, and lays such records out as bytes.
 * The world goes first and the inline models follow, all through addModel and into one shared
 * mapBuild_t. That order matters: leafs list the world's brushes by their index in the
 * description, which equals their index in the file only because they are added first and in
 * order. Within the world, brushes and their fogs come before the surfaces that look them up, and
 * the tree before the surfaces that are sorted into it. Leaf lists, light grid, visibility and
 * entities are completed once all models are in.
 */
#include "tools/map/map_build.h"

// The side of a brush that faces +z.
constexpr int32_t TOP_SIDE = 5;

// For an inside from 0 to 100 on each axis and a thickness of 16, floor and ceiling run from -16
// to 116 in x and y. The x walls then have only 0 to 100 left in z, and the y walls 0 to 100 in
// both x and z, so no two slabs overlap.
std::vector<mapBrush_t> roomBrushes(const bounds_t& inside, const mapMaterial_t& material, float thickness)
{
    std::vector<mapBrush_t> brushes;
    // Each pair of slabs takes its share of the corners out of those that follow.
    bounds_t rest = Bounds_Widened(inside, thickness);
    for (const int axis : {2, 0, 1}) {
        mapBrush_t low{rest, material};
        mapBrush_t high{rest, material};
        // Both slabs were copied first, so narrowing the rest here affects only the pairs still to
        // come.
        rest.mins[axis] = low.bounds.maxs[axis] = inside.mins[axis];
        rest.maxs[axis] = high.bounds.mins[axis] = inside.maxs[axis];
        brushes.insert(brushes.end(), {low, high});
    }
    return brushes;
}

// Planes are shared only if normal and distance are exactly equal; the same plane facing the other
// way gets a number of its own. The count is taken before the plane is added, so it is the new
// one's index.
int32_t planeNumber(mapBuild_t& build, const bspPlane_t& plane)
{
    const auto [entry, isNew] = build.planeNumbers.try_emplace(
        {plane.normal.x, plane.normal.y, plane.normal.z, plane.dist}, countOf(build.file.planes));
    if (isNew)
        build.file.planes.push_back(plane);
    return entry->second;
}

// Materials that differ only in repeat or light share a record, since neither is stored in it. The
// name is cut short of the field's last byte, which leaves room for its closing zero.
int32_t shaderNumber(mapBuild_t& build, const mapMaterial_t& material)
{
    bspShader_t shader{.surfaceFlags = material.surfaceFlags, .contentFlags = material.contents};
    material.name.copy(shader.name, sizeof shader.name - 1);

    auto& shaders = build.file.shaders;
    const auto number = static_cast<int32_t>(
        std::ranges::find_if(shaders, [&](auto& known) { return std::memcmp(&known, &shader, sizeof shader) == 0; }) -
        shaders.begin());
    if (number == countOf(shaders))
        shaders.push_back(shader);
    return number;
}

// The order is fixed: TOP_SIDE counts on +z being at index 5. What is kept lies behind each plane,
// so a low side has its distance negated: mins.x = -256 gives the normal (-1, 0, 0) and the
// distance 256.
std::vector<bspPlane_t> brushPlanes(const mapBrush_t& brush)
{
    const auto& [mins, maxs] = brush.bounds;
    std::vector<bspPlane_t> planes = {{{-1, 0, 0}, -mins.x}, {{1, 0, 0}, maxs.x},   {{0, -1, 0}, -mins.y},
                                      {{0, 1, 0}, maxs.y},   {{0, 0, -1}, -mins.z}, {{0, 0, 1}, maxs.z}};
    appendRun(planes, brush.cuts);
    return planes;
}

bounds_t boundsOfPoints(std::span<const vec3f_t> points)
{
    // Starts from the first point, as starting from zero would draw the origin into every box.
    // Without points the box is zero.
    bounds_t bounds = points.empty() ? bounds_t{} : bounds_t{points[0], points[0]};
    for (const vec3f_t& point : points)
        Bounds_AddPoint(bounds, point);
    return bounds;
}

// Brushes count with their whole box, whatever their cuts take away.
static bounds_t modelBounds(const mapModel_t& model)
{
    std::vector<vec3f_t> points;
    for (const mapBrush_t& brush : model.brushes)
        points.insert(points.end(), {brush.bounds.mins, brush.bounds.maxs});
    for (const mapPatch_t& patch : model.patches)
        appendRun(points, patch.points);
    for (const mapSoup_t& soup : model.soups) {
        for (const bspVertex_t& vertex : soup.vertexes)
            points.push_back(vertex.position);
    }
    for (const mapFlare_t& flare : model.flares)
        points.push_back(flare.origin);
    return boundsOfPoints(points);
}

static void addBrush(mapBuild_t& build, const mapBrush_t& brush, bool isWorld)
{
    bspFile_t& file = build.file;
    // The fog's record and its bounds are added together, so that the index addSurface finds in
    // fogBounds is also the index in the file's fogs. Fog brushes of inline models get no such
    // record.
    if (isWorld && (brush.material.contents & CONTENTS_FOG)) {
        bspFog_t fog{.brushNum = countOf(file.brushes), .visibleSide = TOP_SIDE};
        brush.material.name.copy(fog.shaderName, sizeof fog.shaderName - 1);
        file.fogs.push_back(fog);
        build.fogBounds.push_back(brush.bounds);
    }

    const int32_t shaderNum = shaderNumber(build, brush.material);
    std::vector<bspBrushSide_t> sides;
    for (const bspPlane_t& plane : brushPlanes(brush))
        sides.push_back({planeNumber(build, plane), shaderNum});
    file.brushes.push_back({appendRun(file.brushSides, sides), shaderNum});
}

static void addModel(mapBuild_t& build, const mapModel_t& model)
{
    bspFile_t& file = build.file;
    // A model's own record is added last, so the list is empty only while the world is being made.
    const bool isWorld = file.models.empty();
    // How many surfaces there will be is not known yet, as hidden sides make none; the count is
    // filled in after addSurfaces.
    bspModel_t record{modelBounds(model), {countOf(file.surfaces)}, {countOf(file.brushes), countOf(model.brushes)}};
    for (const mapBrush_t& brush : model.brushes)
        addBrush(build, brush, isWorld);
    if (isWorld)
        buildTree(build, record.bounds);
    addSurfaces(build, model, isWorld);
    record.surfaces.count = countOf(file.surfaces) - record.surfaces.first;
    file.models.push_back(record);
}

static bspVisibility_t visibilityOf(const std::vector<mapCluster_t>& clusters)
{
    // Without described clusters the open space is still cluster 0, so there is always one row.
    const int32_t count = std::max(countOf(clusters), 1);
    const int32_t rowBytes = (count + 7) / 8;
    // Begins with everyone seeing everyone; the description only takes away. Nine clusters need
    // rows of two bytes.
    std::vector<uint8_t> rows(static_cast<size_t>(count * rowBytes), 0xFF);
    const auto hide = [&](int from, int to) {
        // Cluster 10 is bit 2 of byte 1 in the row.
        rows.at(from * rowBytes + to / 8) &= static_cast<uint8_t>(~(1 << to % 8));
    };
    for (int cluster = 0; cluster < countOf(clusters); cluster++) {
        // Cleared in both directions, so it is enough for one of the two to name the other.
        for (const int other : clusters[cluster].hidden) {
            hide(cluster, other);
            hide(other, cluster);
        }
    }
    return {count, rowBytes, rows};
}

std::string pointText(const vec3f_t& point)
{
    return std::to_string(point.x) + ' ' + std::to_string(point.y) + ' ' + std::to_string(point.z);
}

static std::string entityText(const mapEntity_t& entity)
{
    std::string text = "{\n";
    for (const auto& [key, value] : entity)
        text.append(1, '"').append(key).append("\" \"").append(value).append("\"\n");
    return text + "}\n";
}

static std::string entitiesText(const mapDescription_t& map)
{
    mapEntity_t world = map.worldKeys;
    // Since emplace leaves existing keys alone, a class name or grid size in worldKeys wins over
    // these.
    world.emplace("classname", "worldspawn");
    if (const vec3f_t size = map.lighting.gridSize.value_or(BSP_DEFAULT_GRID_SIZE); size != BSP_DEFAULT_GRID_SIZE)
        world.emplace("gridsize", pointText(size));

    std::string text = entityText(world);
    for (const mapEntity_t& entity : map.entities)
        text += entityText(entity);
    // The closing zero is part of the string and so is counted in the lump's length.
    return text + '\0';
}

bspFile_t compileMap(const mapDescription_t& map)
{
    mapBuild_t build{map};
    bspFile_t& file = build.file;
    addModel(build, map.world);
    for (const mapModel_t& model : map.models)
        addModel(build, model);
    // A map that draws nothing and has no brushes still gets one shader, that of the default
    // material.
    if (file.shaders.empty())
        shaderNumber(build, {});
    // Surfaces reach the leafs in mixed order, so their lists are gathered apart and joined here,
    // where each leaf can have one unbroken run.
    for (size_t leaf = 0; leaf < file.leafs.size(); leaf++)
        file.leafs[leaf].leafSurfaces = appendRun(file.leafSurfaces, build.leafSurfaces[leaf]);
    buildLightGrid(build);
    file.visibility = visibilityOf(map.clusters);
    file.entities = entitiesText(map);
    // The file is a reference to a member, which a plain return would copy.
    return std::move(file);
}

bytes_t serializeMap(const bspFile_t& file)
{
    bytes_t visibility;
    if (file.visibility) {
        appendRecord(visibility, file.visibility->numClusters);
        appendRecord(visibility, file.visibility->clusterBytes);
        appendBytes(visibility, file.visibility->rows);
    }

    bspFileHeader_t header{{'B', 'M', 'A', 'P'}, BSP_VERSION};
    // Leaves room for the header, which is complete only when each lump has been put and is then
    // written over these bytes.
    bytes_t out(sizeof header);
    const auto put = [&](bspLump_t lump, const auto& records) {
        const byteSpan_t bytes(reinterpret_cast<const uint8_t*>(records.data()), std::span(records).size_bytes());
        // The length is noted before padding: a lump of 5 bytes is recorded as 5, and the next one
        // starts 8 bytes after it.
        header.lumps[lump] = {countOf(out), countOf(bytes)};
        appendBytes(out, bytes);
        out.resize((out.size() + 3) / 4 * 4);
    };
    put(LUMP_ENTITIES, file.entities);
    put(LUMP_SHADERS, file.shaders);
    put(LUMP_PLANES, file.planes);
    put(LUMP_NODES, file.nodes);
    put(LUMP_LEAFS, file.leafs);
    put(LUMP_LEAF_SURFACES, file.leafSurfaces);
    put(LUMP_LEAF_BRUSHES, file.leafBrushes);
    put(LUMP_MODELS, file.models);
    put(LUMP_BRUSHES, file.brushes);
    put(LUMP_BRUSH_SIDES, file.brushSides);
    put(LUMP_VERTEXES, file.vertexes);
    put(LUMP_INDEXES, file.indexes);
    put(LUMP_FOGS, file.fogs);
    put(LUMP_SURFACES, file.surfaces);
    put(LUMP_LIGHTMAPS, file.lightmaps);
    put(LUMP_LIGHT_GRID, file.lightGrid);
    put(LUMP_VISIBILITY, visibility);
    patchRecord(out, 0, header);
    return out;
}
