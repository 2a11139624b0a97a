// The sky. Its surfaces are never drawn: they only tell which parts of a cube about the viewer can be seen. Those parts
// get the box's images and then the shader's stages as clouds, at the far end of the depth range.
#include "renderer/backend/backend.h"
#include "renderer/backend/gl_state.h"
#include "renderer/backend/tessellators.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"

// +x, -x, +y, -y, +z, -z. The last, below the viewer, has no clouds.
static constexpr int SKY_FACES = 6;
static constexpr int CLOUD_FACES = 5;

// Cells along a face's side. The face's s and t run from -1 to 1, and its grid lines from 0 to SKY_GRID.
static constexpr int SKY_GRID = 8;
static constexpr float HALF_GRID = SKY_GRID / 2.0f;
static_assert(CLOUD_FACES * (SKY_GRID + 1) * (SKY_GRID + 1) < SHADER_MAX_VERTEXES);
static_assert(CLOUD_FACES * SKY_GRID * SKY_GRID * 6 < SHADER_MAX_INDEXES);

static constexpr size_t MAX_CLIP_VERTS = 64;
static constexpr float CLIP_EPSILON = 0.1f;
static constexpr float MIN_FACE_DEPTH = 0.001f;

// A little more than the root of 3, so that the box's corners stay before the far plane.
static constexpr float FAR_DISTANCE_PER_BOX_SIZE = 1.75f;

// The clouds lie on a sphere about the middle of a world of this radius.
static constexpr double WORLD_RADIUS = 4096;

namespace {

struct faceAxes_t {
    vec3f_t s, t, depth;
};

struct skyExtent_t {
    texCoord_t mins = {9999, 9999}, maxs = {-9999, -9999};
};

using skyExtents_t = std::array<skyExtent_t, SKY_FACES>;

// Grid lines, both ends included.
struct cellRange_t {
    int firstColumn, lastColumn, firstRow, lastRow;

    bool empty() const { return firstColumn >= lastColumn || firstRow >= lastRow; }
};

struct clipPolygon_t {
    std::array<vec3f_t, MAX_CLIP_VERTS> points;
    size_t count = 0;

    void add(const vec3f_t& point)
    {
        if (count == points.size() - 2)
            R_DropError("ClipSkyPolygon: MAX_CLIP_VERTS");
        points[count++] = point;
    }
    std::span<const vec3f_t> all() const { return {points.data(), count}; }
};

} // namespace

static constexpr faceAxes_t skyFaceAxes[SKY_FACES] = {
    {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
};

// Each face's place in a skyBox_t.
static constexpr int skyFaceImageOrder[SKY_FACES] = {0, 2, 1, 3, 4, 5};

// The planes through the viewer that part the faces.
static constexpr vec3f_t skyClipNormals[] = {{1, 1, 0}, {1, -1, 0}, {0, -1, 1}, {0, 1, 1}, {1, 0, 1}, {-1, 0, 1}};

static texCoord_t cloudTexCoords[CLOUD_FACES][SKY_GRID + 1][SKY_GRID + 1];

// A tie goes to the top or the bottom.
static int faceToward(const vec3f_t& direction)
{
    const float x = std::abs(direction.x), y = std::abs(direction.y), z = std::abs(direction.z);
    const int axis = x > y && x > z ? 0 : y > z && y > x ? 1 : 2;
    return axis * 2 + (direction[axis] < 0);
}

// For a polygon that lies within one face.
static void RB_AddSkyExtent(skyExtents_t& extents, std::span<const vec3f_t> points)
{
    vec3f_t sum{};
    for (const vec3f_t& point : points)
        sum += point;
    const int face = faceToward(sum);
    const faceAxes_t& axes = skyFaceAxes[face];
    auto& [mins, maxs] = extents[face];

    for (const vec3f_t& point : points) {
        const float depth = Vec3_Dot(point, axes.depth);
        if (depth < MIN_FACE_DEPTH)
            continue;
        const float s = Vec3_Dot(point, axes.s) / depth;
        const float t = Vec3_Dot(point, axes.t) / depth;
        mins = {std::min(mins.s, s), std::min(mins.t, t)};
        maxs = {std::max(maxs.s, s), std::max(maxs.t, t)};
    }
}

// 1 in front, -1 behind, 0 on the plane.
static int sideOf(float distance)
{
    return int{distance > CLIP_EPSILON} - int{distance < -CLIP_EPSILON};
}

static bool crossesPlane(std::span<const vec3f_t> points, const vec3f_t& normal)
{
    const auto anyOn = [&](int side) {
        return std::ranges::any_of(points,
                                   [&](const vec3f_t& point) { return sideOf(Vec3_Dot(point, normal)) == side; });
    };
    return anyOn(1) && anyOn(-1);
}

static void splitPolygon(std::span<const vec3f_t> points, const vec3f_t& normal, clipPolygon_t& front,
                         clipPolygon_t& back)
{
    for (size_t i = 0; i < points.size(); i++) {
        const vec3f_t& point = points[i];
        const vec3f_t& next = points[(i + 1) % points.size()];
        const float distance = Vec3_Dot(point, normal);
        const float nextDistance = Vec3_Dot(next, normal);
        if (sideOf(distance) >= 0)
            front.add(point);
        if (sideOf(distance) <= 0)
            back.add(point);
        if (sideOf(distance) * sideOf(nextDistance) < 0) {
            const vec3f_t crossing = point + distance / (distance - nextDistance) * (next - point);
            front.add(crossing);
            back.add(crossing);
        }
    }
}

// Splits by each plane from this one on.
static void ClipSkyPolygon(skyExtents_t& extents, std::span<const vec3f_t> points, size_t plane)
{
    while (plane < std::size(skyClipNormals) && !crossesPlane(points, skyClipNormals[plane]))
        plane++;
    if (plane == std::size(skyClipNormals)) {
        RB_AddSkyExtent(extents, points);
        return;
    }
    clipPolygon_t front, back;
    splitPolygon(points, skyClipNormals[plane], front, back);
    ClipSkyPolygon(extents, front.all(), plane + 1);
    ClipSkyPolygon(extents, back.all(), plane + 1);
}

static skyExtents_t RB_ClipSkyTriangles()
{
    skyExtents_t extents;
    for (int at = 0; at < tess.numIndexes; at += 3) {
        const auto corner = [at](int i) { return tess.xyz[tess.indexes[at + i]].v - backEnd.params.viewer.origin; };
        ClipSkyPolygon(extents, std::array{corner(0), corner(1), corner(2)}, 0);
    }
    return extents;
}

static cellRange_t cellsCovering(const skyExtent_t& extent)
{
    const auto line = [](float fromMiddle) {
        return static_cast<int>(std::clamp(fromMiddle, -HALF_GRID, HALF_GRID) + HALF_GRID);
    };
    return {line(std::floor(extent.mins.s * HALF_GRID)), line(std::ceil(extent.maxs.s * HALF_GRID)),
            line(std::floor(extent.mins.t * HALF_GRID)), line(std::ceil(extent.maxs.t * HALF_GRID))};
}

// On the cube that reaches 1 from the viewer.
static vec3f_t gridDirection(int face, int column, int row)
{
    const faceAxes_t& axes = skyFaceAxes[face];
    const auto coordinate = [](int line) { return static_cast<float>(line) / HALF_GRID - 1; };
    return axes.s * coordinate(column) + axes.t * coordinate(row) + axes.depth;
}

// Relative to the viewer.
static vec3f_t RB_SkyVertex(int face, int column, int row)
{
    return gridDirection(face, column, row) * (backEnd.params.zFar / FAR_DISTANCE_PER_BOX_SIZE);
}

static void RB_DrawSkyFace(int face, imageRecord_t* image, const cellRange_t& cells)
{
    const auto emit = [face](int column, int row) {
        const texCoord_t st = {static_cast<float>(column) / SKY_GRID, 1 - static_cast<float>(row) / SKY_GRID};
        const vec3f_t position = RB_SkyVertex(face, column, row);
        vkglTexCoord2fv(&st.s);
        vkglVertex3fv(&position.x);
    };

    GL_Bind(image);
    for (int row = cells.firstRow; row < cells.lastRow; row++) {
        vkglBegin(GL_TRIANGLE_STRIP);
        for (int column = cells.firstColumn; column <= cells.lastColumn; column++) {
            emit(column, row);
            emit(column, row + 1);
        }
        vkglEnd();
    }
}

static void RB_DrawSkyBox(const skyBox_t& box, const skyExtents_t& extents)
{
    const float light = colorMappings.identityLight;
    const vec3f_t& eye = backEnd.params.viewer.origin;
    vkglColor3f(light, light, light);
    GL_State(0);
    GL_SetCullMode(CULL_TWOSIDED); // whatever the last batch left, perhaps in a view that wound the other way

    vkglPushMatrix();
    vkglTranslatef(eye.x, eye.y, eye.z);
    for (int face = 0; face < SKY_FACES; face++)
        if (const cellRange_t cells = cellsCovering(extents[face]); !cells.empty())
            RB_DrawSkyFace(face, box[skyFaceImageOrder[face]], cells);
    vkglPopMatrix();
}

static void FillCloudySkySide(int face, const cellRange_t& cells)
{
    const int first = tess.numVertexes;
    for (int row = cells.firstRow; row <= cells.lastRow; row++) {
        for (int column = cells.firstColumn; column <= cells.lastColumn; column++) {
            tess.xyz[tess.numVertexes].v = RB_SkyVertex(face, column, row) + backEnd.params.viewer.origin;
            tess.texCoords[tess.numVertexes++][0] = cloudTexCoords[face][row][column];
        }
    }
    RB_AppendCellIndexes(first, cells.lastColumn - cells.firstColumn + 1, cells.lastRow - cells.firstRow + 1);
}

// Replaces the batch's triangles. All stages draw the one copy.
static void RB_BuildCloudGeometry(const skyExtents_t& extents)
{
    tess.numIndexes = tess.numVertexes = 0;
    if (tess.shader->cloudHeight == 0 || !tess.shader->stages[0])
        return;
    for (int face = 0; face < CLOUD_FACES; face++)
        if (const cellRange_t cells = cellsCovering(extents[face]); !cells.empty())
            FillCloudySkySide(face, cells);
}

void RB_StageIteratorSky()
{
    if (backEnd.settings.r_fastsky)
        return;
    const skyExtents_t extents = RB_ClipSkyTriangles();
    const double depth = backEnd.settings.r_showsky ? 0 : 1;
    vkglDepthRange(depth, depth);

    const skyBox_t& box = tess.shader->outerBox;
    if (box[0] && box[0] != imageRegistry.defaultImage)
        RB_DrawSkyBox(box, extents);
    RB_BuildCloudGeometry(extents);
    if (tess.numIndexes > 0)
        RB_StageIteratorGeneric();

    vkglDepthRange(0, 1);
    backEnd.skyDrawn = true;
}

// Where a ray from the world's surface meets the cloud sphere, as a direction from the world's middle.
static vec3f_t cloudDirection(const vec3f_t& ray, double height)
{
    const double lengthSquared = Vec3_LengthSquared(ray);
    const double rise = ray.z * WORLD_RADIUS;
    const double reach =
        (std::sqrt(rise * rise + lengthSquared * height * (2 * WORLD_RADIUS + height)) - rise) / lengthSquared;
    return Vec3_Normalized(ray * static_cast<float>(reach) + vec3f_t{0, 0, WORLD_RADIUS});
}

void R_InitCloudTexCoords(float cloudHeight)
{
    for (int face = 0; face < CLOUD_FACES; face++) {
        for (int row = 0; row <= SKY_GRID; row++) {
            for (int column = 0; column <= SKY_GRID; column++) {
                const vec3f_t direction = cloudDirection(gridDirection(face, column, row), cloudHeight);
                cloudTexCoords[face][row][column] = {Com_ClampedAcos(direction.x), Com_ClampedAcos(direction.y)};
            }
        }
    }
}
