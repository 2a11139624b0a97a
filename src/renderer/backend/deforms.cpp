// deformVertexes: moving, or wholly replacing, the batch's vertexes before its stages are drawn.
#include "core/text.h"
#include "renderer/backend/backend.h"
#include "renderer/backend/shade.h"
#include "renderer/backend/shadows.h"
#include "renderer/backend/tessellators.h"
#include "renderer/imports.h"

// A full turn, 2 pi radians, comes to 1024 steps.
static constexpr float TABLE_STEPS_PER_RADIAN = 162.974655f;

// Keeps the vertexes of a regular mesh off the noise's lattice.
static constexpr float NORMAL_NOISE_SCALE = 0.98f;

// From half a square's diagonal to half its side.
static constexpr float HALF_SIDE_PER_RADIUS = 0.707f;

// The font is an image of 16 by 16 glyphs, each drawn three quarters as wide as high.
static constexpr float GLYPH_CELL = 1.0f / 16;
static constexpr float GLYPH_ASPECT = 0.75f;

// Pushes each vertex along its normal by the wave's value. The sum of its coordinates, times the
// spread, shifts the phase, so that the wave runs across the surface: at (10, 20, 30) with a
// spread of 0.01 the shift is 0.6. Normals are not recomputed.
static void RB_DeformWave(const deformRecord_t& deform)
{
    const waveParams_t& wave = deform.wave;
    const waveTable_t& table = TableForFunc(wave.func);
    const float elapsed = tess.shaderTime * wave.frequency;
    const float spread = wave.frequency != 0 ? deform.spread : 0; // a still wave moves all vertexes alike

    for (int i = 0; i < tess.numVertexes; i++) {
        vec3f_t& position = tess.xyz[i].v;
        const float offset = (position.x + position.y + position.z) * spread;
        position += tess.normal[i].v * R_WaveAt(table, wave, offset + wave.phase + elapsed);
    }
}

static void RB_DeformNormals(const deformRecord_t& deform)
{
    const float time = deform.wave.frequency * tess.shaderTime;
    for (int i = 0; i < tess.numVertexes; i++) {
        const vec3f_t at = tess.xyz[i].v * NORMAL_NOISE_SCALE;
        // One noise field serves all three components; reading it 100 and 200 units further along
        // x gives each a value of its own.
        const auto noise = [&](float shift) { return R_Noise4(at.x + shift, at.y, at.z, time); };
        vec3f_t& normal = tess.normal[i].v;
        normal = R_NormalizedFast(normal + deform.wave.amplitude * vec3f_t{noise(0), noise(100), noise(200)});
    }
}

// The wave travels along the s texture coordinate, so the surface's mapping decides where it
// swells. A speed of 3 at a view time of 2000 milliseconds adds 6 radians.
static void RB_DeformBulge(const deformRecord_t& deform)
{
    const float now = deform.bulgeSpeed * static_cast<float>(backEnd.view.time) * 0.001f;
    for (int i = 0; i < tess.numVertexes; i++) {
        const float angle = tess.texCoords[i][0].s * deform.bulgeWidth + now;
        tess.xyz[i].v += tess.normal[i].v * (R_TableSine(angle * TABLE_STEPS_PER_RADIAN) * deform.bulgeHeight);
    }
}

static void RB_DeformMove(const deformRecord_t& deform)
{
    const vec3f_t offset = deform.moveVector * R_EvalWave(deform.wave);
    for (paddedVec3_t& position : tess.used(tess.xyz))
        position.v += offset;
}

// One of the viewer's axes in the current entity's space.
static vec3f_t RB_LocalDirection(const vec3f_t& direction)
{
    const bool isWorld = backEnd.currentEntity == &backEnd.worldEntity;
    return isWorld ? direction : Vec3_MulMatrix(direction, backEnd.orientation.axis);
}

static bool hasOddVertexCount()
{
    return tess.numVertexes % 4 != 0;
}

static bool hasOddIndexCount()
{
    return tess.numVertexes / 4 * 6 != tess.numIndexes;
}

// Replaces every four vertexes with a square that faces the viewer, keeping the middle and taking
// the first corner's colour. The counts are checked until the first warning, and then no more for
// any shader. Vertexes beyond the last whole four are dropped: 10 make two quads.
static void RB_DeformAutosprite()
{
    static bool warned;
    if (!warned) {
        if (hasOddVertexCount())
            R_Warn("Autosprite shader %s had odd vertex count\n", tess.shader->name);
        if (hasOddIndexCount())
            R_Warn("Autosprite shader %s had odd index count\n", tess.shader->name);
        warned = hasOddVertexCount() || hasOddIndexCount();
    }

    const axis3_t& viewAxis = backEnd.params.viewer.axis;
    // A mirrored view swaps left and right, so left is negated to keep the quads' winding.
    const vec3f_t left = RB_LocalDirection(backEnd.params.isMirror ? -viewAxis[1] : viewAxis[1]);
    const vec3f_t up = RB_LocalDirection(viewAxis[2]);
    float scale = 1;
    // Axes of length 2 give a scale of 0.5, which takes the entity's scaling out of left and up. A
    // length of zero collapses the quad instead of dividing by zero.
    if (backEnd.currentEntity->scaledAxes) {
        const float length = Vec3_Length(backEnd.currentEntity->axes[0]);
        scale = length != 0 ? 1 / length : 0;
    }

    // Each new quad takes the place of the one it is made from.
    const int quads = tess.numVertexes / 4;
    tess.numVertexes = tess.numIndexes = 0;
    for (int first = 0; first < quads * 4; first += 4) {
        const paddedVec3_t* const corners = &tess.xyz[first];
        const vec3f_t middle = (corners[1].v + corners[0].v + corners[2].v + corners[3].v) * 0.25f;
        // For a square with side 2, 1.414 * 0.707 gives 1, half the side. This and the middle are
        // worked out before RB_AddQuad writes over the corners.
        const float radius = Vec3_Distance(corners[0].v, middle) * HALF_SIDE_PER_RADIUS;
        RB_AddQuad(middle, left * radius * scale, up * radius * scale, tess.vertexColors[first]);
    }
}

namespace {

struct quadEdge_t {
    uint32_t from, to;
    float lengthSquared;

    vec3f_t middle() const { return (tess.xyz[from].v + tess.xyz[to].v) * 0.5f; }
};

} // namespace

// Compares all six pairs of corners, sides and diagonals alike, so the order of the corners does
// not matter. For a quad of 1 by 4 the squares are 1, 1, 16, 16, 17 and 17, and the two of 1 are
// returned: the equal one fails the first test and is caught by the second.
static std::array<quadEdge_t, 2> twoShortestEdges(uint32_t first)
{
    static constexpr uint32_t autosprite2Edges[][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

    quadEdge_t shortest = {first, first + 1, 999999};
    quadEdge_t second = shortest;
    for (const auto& [from, to] : autosprite2Edges) {
        const quadEdge_t edge = {first + from, first + to,
                                 Vec3_LengthSquared(tess.xyz[first + from].v - tess.xyz[first + to].v)};
        if (edge.lengthSquared < shortest.lengthSquared) {
            second = shortest;
            shortest = edge;
        } else if (edge.lengthSquared < second.lengthSquared) {
            second = edge;
        }
    }
    return {shortest, second};
}

// Turns the quad's two short edges about its long axis, each so that the triangles keep their winding.
static void turnQuadToward(const vec3f_t& forward, uint32_t first, std::span<const uint32_t> indexes)
{
    const auto edges = twoShortestEdges(first);
    // Both are taken before the loop moves a corner, as middle() reads the live positions in tess.
    const vec3f_t middles[] = {edges[0].middle(), edges[1].middle()};
    const vec3f_t across = Vec3_Normalized(Vec3_Cross(middles[1] - middles[0], forward));

    for (int i = 0; i < 2; i++) {
        const quadEdge_t& edge = edges[i];
        // Where the indexes name `from` directly before `to`, the edge is laid along `across`,
        // otherwise against it. An edge of length 4 puts its ends 2 to each side of the middle, so
        // the length is kept.
        const bool runsForward = !std::ranges::search(indexes, std::array{edge.from, edge.to}).empty();
        const vec3f_t half = across * ((runsForward ? 0.5f : -0.5f) * std::sqrt(edge.lengthSquared));
        tess.xyz[edge.from].v = middles[i] - half;
        tess.xyz[edge.to].v = middles[i] + half;
    }
}

static void RB_DeformAutosprite2()
{
    static bool warned;
    if (!warned) {
        if (hasOddVertexCount())
            R_Warn("Autosprite2 shader %s had odd vertex count\n", tess.shader->name);
        if (hasOddIndexCount())
            R_Warn("Autosprite2 shader %s had odd index count\n", tess.shader->name);
        warned = hasOddVertexCount() || hasOddIndexCount();
    }

    const vec3f_t forward = RB_LocalDirection(backEnd.params.viewer.axis[0]);
    // The smaller count keeps both the vertexes and the six indexes of each quad in range: 9
    // vertexes and 12 indexes give 2.
    const auto quads = static_cast<uint32_t>(std::min(tess.numVertexes / 4, tess.numIndexes / 6));
    for (uint32_t quad = 0; quad < quads; quad++)
        turnQuadToward(forward, quad * 4, tess.usedIndexes().subspan(quad * 6, 6));
}

// Puts a line of glyphs in place of the batch's first quad, centred on it and as high as it is.
static void RB_DeformText(std::string_view text)
{
    const auto corners = tess.used(tess.xyz).first(std::min(tess.numVertexes, 4));
    if (corners.empty())
        return;
    vec3f_t sum{};
    for (const paddedVec3_t& corner : corners)
        sum += corner.v;
    const auto [lowest, highest] = std::ranges::minmax(corners, {}, [](const paddedVec3_t& p) { return p.v.z; });

    const vec3f_t height = {0, 0, (highest.v.z - lowest.v.z) * 0.5f};
    // With a level unit normal and a quad 16 high, height is 8 long and width 6. Both are half
    // sizes, so a glyph is 12 by 16.
    const vec3f_t width = Vec3_Cross(tess.normal[0].v, {0, 0, -1}) * (height.z * -GLYPH_ASPECT);
    // Starts at one end: three glyphs sit at +2, 0 and -2 widths from the centre.
    vec3f_t origin = sum * (1 / static_cast<float>(corners.size())) + width * (static_cast<float>(text.size()) - 1);

    tess.numVertexes = tess.numIndexes = 0;
    for (const char character : text) {
        // Made unsigned first, as a plain char may be negative. 'A' is 65: column 1, row 4, so its
        // cell begins at (0.0625, 0.25).
        const auto code = static_cast<uint8_t>(character);
        const texCoord_t cell = {static_cast<float>(code & 15) * GLYPH_CELL,
                                 static_cast<float>(code >> 4) * GLYPH_CELL};
        if (character != ' ')
            RB_AddQuadTexCoords(origin, width, height, OPAQUE_WHITE, cell, {cell.s + GLYPH_CELL, cell.t + GLYPH_CELL});
        origin -= width * 2;
    }
}

// Runs the shader's deforms in their listed order, each on what the one before left in tess, so a
// change of order can change the result. A kind that has no case and lies outside the text range
// does nothing.
void RB_ApplyDeforms()
{
    for (const deformRecord_t& deform : std::span(tess.shader->deforms).first(tess.shader->numDeforms)) {
        switch (deform.kind) {
        case DEFORM_WAVE: RB_DeformWave(deform); break;
        case DEFORM_NORMALS: RB_DeformNormals(deform); break;
        case DEFORM_BULGE: RB_DeformBulge(deform); break;
        case DEFORM_MOVE: RB_DeformMove(deform); break;
        case DEFORM_PROJECTION_SHADOW: RB_FlattenToShadowPlane(); break;
        case DEFORM_AUTOSPRITE: RB_DeformAutosprite(); break;
        case DEFORM_AUTOSPRITE2: RB_DeformAutosprite2(); break;
        default:
            if (const int text = deform.kind - DEFORM_TEXT0; text >= 0 && text < DEFORM_TEXT_COUNT)
                RB_DeformText(VK_FieldText(backEnd.view.deformText[text]));
        }
    }
}
