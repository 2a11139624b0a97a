// Bakes a map's ambient colour and point lights into its lightmaps, its vertexes and its light grid.
#include "tools/common/angles.h"
#include "tools/map/map_build.h"

namespace {

// What one light sends to a point: its colour weakened by distance, but not yet by the angle of a
// surface.
struct arrivingLight_t {
    mapColor_t color;
    vec3f_t direction; // toward the light
};

} // namespace

static arrivingLight_t lightAt(const mapLight_t& light, const vec3f_t& position)
{
    vec3f_t direction = light.origin - position;
    // Makes the direction a unit vector and returns its former length. The light fades linearly:
    // at 50 units from a light of radius 200, 0.75 of it is left, and from the radius on nothing.
    const float distance = Vec3_Normalize(direction);
    return {light.color * std::max(1 - distance / light.radius, 0.0f), direction};
}

static void storeColor(const mapColor_t& color, uint8_t* bytes)
{
    for (int channel = 0; channel < 3; channel++)
        bytes[channel] = static_cast<uint8_t>(std::lround(std::clamp(color[channel], 0.0f, 255.0f)));
}

static bool crosses(const bounds_t& box, const vec3f_t& start, const vec3f_t& end)
{
    // The part of the line inside the box so far, as fractions of its length. Each axis narrows
    // it, and the line misses once enter passes leave. From 0 to 10, a box from 4 to 6 leaves 0.4
    // to 0.6. Touching counts as crossing.
    float enter = 0, leave = 1;
    for (int axis = 0; axis < 3 && enter <= leave; axis++) {
        // A line that does not move along this axis would divide by zero. The tiny run gives huge
        // fractions instead: of opposite signs between the two faces, which narrows nothing, and
        // of equal sign outside them, which rules the box out.
        const float run = end[axis] != start[axis] ? end[axis] - start[axis] : 1e-6f;
        const float low = (box.mins[axis] - start[axis]) / run, high = (box.maxs[axis] - start[axis]) / run;
        enter = std::max(enter, std::min(low, high));
        leave = std::min(leave, std::max(low, high));
    }
    return enter <= leave;
}

static mapColor_t surfaceLight(const mapLighting_t& lighting, const mapMaterial_t& material,
                               const surfacePoint_t& point)
{
    // A material with its own light ignores the ambient colour, the lights and the shadows.
    if (material.light)
        return *material.light;
    mapColor_t sum = lighting.ambient;
    for (const mapLight_t& light : lighting.lights) {
        const auto [color, direction] = lightAt(light, point.position);
        const mapColor_t share = color * std::max(Vec3_Dot(direction, point.normal), 0.0f);
        const auto shades = [&](const bounds_t& box) {
            // Starts off the surface, along its normal, because a face of a shadow caster would
            // otherwise touch its own box and be in shadow.
            return crosses(box, point.position + point.normal, light.origin);
        };
        // Lights that are out of reach or behind the surface add nothing, so their boxes are not
        // searched.
        if (share != mapColor_t{} && std::ranges::none_of(lighting.shadowCasters, shades))
            sum += share;
    }
    return sum;
}

static void takeTile(mapBuild_t& build, bspSurface_t& surface)
{
    const int size = build.description.lighting.tileSize;
    // The tile size must not exceed the lightmap's, or this is 0 and the divisions below fail.
    // With eight tiles across, tile 70 goes to lightmap 1, column 6, row 0.
    const int across = BSP_LIGHTMAP_SIZE / size;
    const int tile = build.tilesUsed++;
    surface.lightmapNum = tile / (across * across);
    surface.lightmapX = tile % across * size;
    surface.lightmapY = tile / across % across * size;
    surface.lightmapWidth = surface.lightmapHeight = size;
    // Tile numbers only grow, so the new tile's lightmap is the last one, which lightSurface()
    // relies on.
    build.file.lightmaps.resize(static_cast<size_t>(surface.lightmapNum) + 1);
}

void lightSurface(mapBuild_t& build, bspSurface_t& surface, const mapMaterial_t& material, const surfaceShape_t& shape)
{
    const mapLighting_t& lighting = build.description.lighting;
    // Points into the file's vertexes, so that list must not grow while this function runs.
    const std::span<bspVertex_t> vertexes = surface.vertexes.of(build.file.vertexes);
    for (bspVertex_t& vertex : vertexes) {
        storeColor(surfaceLight(lighting, material, {vertex.position, vertex.normal}), vertex.color);
        vertex.color[3] = 255;
    }
    // Such a surface already has its vertex colours, and takes no tile.
    if (material.surfaceFlags & SURFACE_NO_LIGHTMAP)
        return;

    // The surface's edges run through the middles of the outer texels, so filtering never reaches the next tile.
    takeTile(build, surface);
    // Makes the first and last texels fall on 0 and 1, so a tile needs at least two texels a side.
    const auto last = static_cast<float>(lighting.tileSize - 1);
    for (int y = 0; y < lighting.tileSize; y++) {
        for (int x = 0; x < lighting.tileSize; x++) {
            const surfacePoint_t point = shape(static_cast<float>(x) / last, static_cast<float>(y) / last);
            const int texel = (surface.lightmapY + y) * BSP_LIGHTMAP_SIZE + surface.lightmapX + x;
            storeColor(surfaceLight(lighting, material, point), build.file.lightmaps.back().texels[texel]);
        }
    }
    // Replaces the 0 to 1 coordinates in place, so a surface may pass here only once. In a tile of
    // 16 that starts at 16, u = 1 becomes texel 31.5, the middle of the last one.
    for (bspVertex_t& vertex : vertexes) {
        auto& [u, v] = vertex.lightmapSt;
        u = (static_cast<float>(surface.lightmapX) + 0.5f + u * last) / BSP_LIGHTMAP_SIZE;
        v = (static_cast<float>(surface.lightmapY) + 0.5f + v * last) / BSP_LIGHTMAP_SIZE;
    }
}

static bspGridPoint_t gridPoint(const mapLighting_t& lighting, const vec3f_t& position)
{
    mapColor_t directed{};
    vec3f_t toward{};
    for (const mapLight_t& light : lighting.lights) {
        const auto [color, direction] = lightAt(light, position);
        directed += color;
        // Weighted by strength, so the stronger lights decide the direction. Shadows are not
        // considered here.
        toward += direction * Vec3_Length(color);
    }
    // The polar byte is 0 for light from straight above, 64 from the side and 128 from below.
    // Without any light both angles come out as 0.
    bspGridPoint_t point{.polar = angleByte(std::atan2(std::hypot(toward.x, toward.y), toward.z)),
                         .azimuth = angleByte(std::atan2(toward.y, toward.x))};
    storeColor(lighting.ambient, point.ambient);
    storeColor(directed, point.directed);
    return point;
}

// The points are the multiples of the grid's size inside the world's bounds.
void buildLightGrid(mapBuild_t& build)
{
    const mapLighting_t& lighting = build.description.lighting;
    if (!lighting.gridSize)
        return;
    // The world's model must be in the file, with its bounds, before this runs.
    const bounds_t& world = build.file.models[0].bounds;
    std::vector<float> steps[3];
    for (int axis = 0; axis < 3; axis++) {
        const float size = (*lighting.gridSize)[axis];
        // Counts in whole grid steps, so no rounding error builds up. From -100 to 130 with a size
        // of 64, the steps -1 to 2 give -64, 0, 64 and 128.
        for (float step = std::ceil(world.mins[axis] / size); step <= std::floor(world.maxs[axis] / size); step++)
            steps[axis].push_back(step * size);
    }
    // x runs fastest, then y, then z, and a reader must index the list in that order. An axis
    // without a multiple in its range leaves the grid empty.
    for (const float z : steps[2]) {
        for (const float y : steps[1]) {
            for (const float x : steps[0])
                build.file.lightGrid.push_back(gridPoint(lighting, {x, y, z}));
        }
    }
}
