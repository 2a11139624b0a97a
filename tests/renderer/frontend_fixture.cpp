/*
 * Builds a small world, its shaders and its surfaces straight in the renderer's records, and reads
 * back the draw commands that a scene leaves. startWithWorld has to come first, as it boots the
 * engine whose hunk holds most of what is made here and replaces the whole world record. After
 * that, place hangs surfaces in leaves, and render and drawn run a scene and pick out its views.
 */
#include "tests/renderer/frontend_fixture.h"

#include "renderer/imports.h"

// Four leaves need three splits; the leaves follow these nodes in the array.
static constexpr int DECISION_NODES = 3;

void frontEndTest_t::startWithWorld(const std::string& settings)
{
    start(settings);
    // One byte per cluster, with bit n set when cluster n is seen: 0b011 for HOME is clusters 0
    // and 1.
    static constexpr uint8_t VIS[] = {0b011, 0b111, 0b110};
    static constexpr uint8_t NOVIS[] = {0xFF};
    world = {.nodes = R_HunkArray<worldNode_t>(DECISION_NODES + 4),
             .numDecisionNodes = DECISION_NODES,
             .fogs = fogs,
             .numClusters = 3,
             .clusterBytes = 1,
             .vis = VIS,
             .novis = NOVIS};

    const float walls[] = {-400, -200, 200, 400, 600};
    worldNode_t* const leaves = &world.nodes[DECISION_NODES];
    // SOLID is 0, so its cluster becomes -1.
    for (int i = SOLID; i <= YARD; i++)
        leaves[i] = {.bounds = {{walls[i], -200, -200}, {walls[i + 1], 200, 200}}, .cluster = i - 1, .area = i == YARD};

    // The plane lies at the front child's low x. The bounds come from the children, so both must
    // be complete, which is why the root is joined last: it splits at 200, the others at 400 and
    // -200.
    const auto join = [](worldNode_t& node, worldNode_t& front, worldNode_t& back) {
        const clipPlane_t& plane = R_HunkNew<clipPlane_t>() = {{1, 0, 0}, front.bounds.mins.x};
        node = {.contents = NODE_CONTENTS_DECISION,
                .bounds = {back.bounds.mins, front.bounds.maxs},
                .plane = &plane,
                .children = {&front, &back}};
        front.parent = back.parent = &node;
    };
    join(world.nodes[1], leaves[YARD], leaves[HALL]);
    join(world.nodes[2], leaves[HOME], leaves[SOLID]);
    join(world.nodes[0], world.nodes[1], world.nodes[2]);
    worldState.map = &world;
}

shaderRecord_t& frontEndTest_t::addShader(float sort)
{
    shaderRecord_t& shader =
        R_HunkNew<shaderRecord_t>() = {.name = "byHand", .index = shaderRegistry.count, .sort = sort};
    shaderRegistry.byHandle[shader.index] = shaderRegistry.sorted[shader.index] = &shader;

    const auto sorted = std::span(shaderRegistry.sorted).first(++shaderRegistry.count);
    // The new shader stands last and the sort is stable, so it lands behind those of equal sort.
    // Inserting 5 between 3 and 9 moves the 9 from index 1 to 2, so all are renumbered.
    std::ranges::stable_sort(sorted, {}, &shaderRecord_t::sort);
    for (int i = 0; shaderRecord_t* const each : sorted)
        each->sortedIndex = i++;
    return shader;
}

rhandle_t frontEndTest_t::addModel(const modelRecord_t& model)
{
    modelRegistry.byHandle[modelRegistry.count] = &(R_HunkNew<modelRecord_t>() = model);
    return modelRegistry.count++;
}

faceSurface_t& frontEndTest_t::makeFace(const vec3f_t& center, const vec3f_t& normal)
{
    static constexpr int32_t INDEXES[] = {0, 1, 2, 0, 2, 3};
    // Rotating the components of an axis gives another axis: (0, 0, 1) leads to u = (50, 0, 0) and
    // v = (0, -50, 0). A slanted normal need not come out square.
    const vec3f_t u = vec3f_t{normal.z, normal.x, normal.y} * 50;
    const vec3f_t v = Vec3_Cross(u, normal);

    faceSurface_t& face = R_HunkNew<faceSurface_t>();
    face.plane = {normal, Vec3_Dot(normal, center), Plane_TypeForNormal(normal)};
    Plane_SetSignBits(face.plane);
    const facePoint_t points[] = {{center - u - v}, {center + u - v}, {center + u + v}, {center - u + v}};
    face.points = R_HunkCopy(points);
    face.indexes = INDEXES;
    return face;
}

gridSurface_t& frontEndTest_t::makeGrid(const vec3f_t& center)
{
    gridSurface_t& grid = R_HunkNew<gridSurface_t>();
    grid.width = grid.height = 3;
    grid.verts = R_HunkArray<mapVertex_t>(9);
    for (int i = 0; i < 9; i++)
        grid.verts[i].position = center + vec3f_t{i % 3 - 1.0f, static_cast<float>(i / 3 - 1), 0} * 50;
    grid.meshBounds = {grid.verts.front().position, grid.verts.back().position};
    grid.lodOrigin = center;
    // Just over the half diagonal, 50 * 1.414 = 70.7.
    grid.lodRadius = 71;
    return grid;
}

triSurface_t& frontEndTest_t::makeSoup(const bounds_t& bounds)
{
    triSurface_t& soup = R_HunkNew<triSurface_t>();
    soup.bounds = bounds;
    return soup;
}

worldSurface_t& frontEndTest_t::place(surface_t& surface, std::initializer_list<leafName_t> leaves,
                                      const shaderRecord_t* shader)
{
    worldSurface_t& placed = R_HunkNew<worldSurface_t>();
    placed = {.shader = shader ? shader : shaderRegistry.defaultShader, .data = &surface};
    for (const leafName_t leaf : leaves) {
        leafSurfaces[leaf].push_back(&placed);
        // push_back may move the list's storage, so the leaf is handed the list again each time.
        world.nodes[DECISION_NODES + leaf].surfaces = leafSurfaces[leaf];
    }
    return placed;
}

void frontEndTest_t::addFog(const bounds_t& bounds)
{
    // The list starts with one entry, so the first fog added has index 1.
    fogs.push_back({.bounds = bounds});
    world.fogs = fogs;
}

std::vector<rcmdDrawSurfaces_t> frontEndTest_t::render(const sceneView_t& view)
{
    re()->RE_RenderScene(view);
    std::vector<rcmdDrawSurfaces_t> views;
    R_ForEachCommand(R_EndCommandList(), [&]<typename Command>(const Command& command) {
        if constexpr (std::is_same_v<Command, rcmdDrawSurfaces_t>)
            views.push_back(command);
    });
    return views;
}

std::vector<const surface_t*> frontEndTest_t::drawn(const sceneView_t& view)
{
    const std::vector<rcmdDrawSurfaces_t> views = render(view);
    std::vector<const surface_t*> surfaces;
    // With no view the index wraps around and at throws, where back would be undefined.
    for (const drawSurfEntry_t& entry : views.at(views.size() - 1).surfaces)
        surfaces.push_back(entry.surface);
    return surfaces;
}

sceneView_t frontEndTest_t::viewFrom(const vec3f_t& origin)
{
    sceneView_t view = testView();
    view.viewOrigin = origin;
    return view;
}
