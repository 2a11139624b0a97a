/*
 * Draws extra passes over the batch in tess: dynamic lights, fog, and the debug lines for
 * triangles and normals. For a light, projectLight works out coordinates, colours and side bits
 * for each vertex, trianglesInLight uses the bits to drop triangles, and drawLight blends the rest
 * over the surface. The fog pass draws the whole batch again and reuses the stage arrays in tess,
 * so it must come after the stages. The debug views narrow the depth range and restore it before
 * they return.
 */
#include "renderer/backend/passes.h"

#include "renderer/backend/arrays.h"
#include "renderer/backend/backend.h"
#include "renderer/backend/gl_state.h"
#include "renderer/backend/shade.h"
#include "renderer/gl_device.h"

static constexpr float SHOWN_NORMAL_LENGTH = 2;

namespace {

// A light is its image, projected along z and fading with height. GL keeps pointing at these arrays after the pass.
struct lightProjection_t {
    perVertex_t<texCoord_t> texCoords;
    perVertex_t<rgbaBytes_t> colors;
    perVertex_t<uint8_t> sidesBeyond; // a bit for each side of the light's box
    std::array<uint32_t, SHADER_MAX_INDEXES> indexes;
};

} // namespace

static lightProjection_t projection;

static int sideBeyond(float value, float low, float high)
{
    // Bit 0 means below and bit 1 above, never both; a value on the border counts as inside. For 0
    // to 1, -0.2 gives 1 and 1.3 gives 2.
    return int{value < low} | int{value > high} << 1;
}

static void projectLight(const dynamicLight_t& light)
{
    const float radius = light.radius;
    // The radius must be above zero, as everything below is scaled by its inverse.
    const float scale = 1 / radius;
    const vec3f_t origin = light.transformed;
    const vec3f_t color = light.color * 255;

    for (int i = 0, count = tess.numVertexes; i < count; i++) {
        const vec3f_t toLight = origin - tess.xyz[i].v;
        // The image is one radius wide with the light at its middle: for a radius of 200, a
        // toLight.x of 100 gives s = 1, the edge.
        const texCoord_t st = {0.5f + toLight.x * scale, 0.5f + toLight.y * scale};
        const float height = std::abs(toLight.z);
        // Full up to half the radius, then falling evenly to nothing: with a radius of 200, a
        // height of 150 gives 2 * 50 / 200 = 0.5.
        const float strength = height > radius ? 0 : height < radius * 0.5f ? 1 : 2 * (radius - height) * scale;
        // The result goes into a byte, so the light's colour is expected to lie between 0 and 1.
        const auto channel = [strength](float full) { return static_cast<uint8_t>(R_RoundToInt(full * strength)); };

        projection.texCoords[i] = st;
        projection.colors[i] = {channel(color.x), channel(color.y), channel(color.z), 255};
        // Two bits for each axis: s in bits 0 and 1, t in 2 and 3, z in 4 and 5.
        projection.sidesBeyond[i] = static_cast<uint8_t>(sideBeyond(st.s, 0, 1) | sideBeyond(st.t, 0, 1) << 2 |
                                                         sideBeyond(toLight.z, -radius, radius) << 4);
    }
    backEnd.counters.dlightVertexes += tess.numVertexes;
}

static std::span<const uint32_t> trianglesInLight()
{
    const auto& beyond = projection.sidesBeyond;
    size_t kept = 0;
    for (int at = 0, count = tess.numIndexes; at < count; at += 3) {
        const uint32_t* const corners = &tess.indexes[at];
        // Drops a triangle only if all three corners lie beyond the same side. Corners with 1, 2
        // and 1 give 0 and are kept, since such a triangle can cross the light with no corner
        // inside it.
        if (beyond[corners[0]] & beyond[corners[1]] & beyond[corners[2]])
            continue;
        std::copy_n(corners, 3, &projection.indexes[kept]);
        kept += 3;
    }
    // The span points into the shared array, so it holds only until the next light is projected.
    return std::span(projection.indexes).first(kept);
}

static void drawLight(const dynamicLight_t& light)
{
    projectLight(light);
    const auto indexes = trianglesInLight();
    if (indexes.empty())
        return;

    RB_UseTexCoords(projection.texCoords.data());
    RB_UseColors(projection.colors.data());
    // An additive light is added as it is, any other is first multiplied by the colour already
    // drawn: 0.5 on a pixel of 0.4 gives 0.9 or 0.6.
    GL_Bind(imageRegistry.dlightImage);
    // Equal depth keeps the light off the holes of an alpha-tested surface.
    GL_State(GLSTATE_DEPTHFUNC_EQUAL | (light.additive ? GLSTATE_SRC_ONE : GLSTATE_SRC_DST_COLOR) | GLSTATE_DST_ONE);
    RB_DrawIndexed(indexes);

    backEnd.counters.totalIndexes += static_cast<int>(indexes.size());
    backEnd.counters.dlightIndexes += static_cast<int>(indexes.size());
}

void RB_DynamicLightPass()
{
    // Bit i stands for light i of the view: a mask of 5 draws lights 0 and 2.
    for (size_t i = 0; i < backEnd.view.dlights.size(); i++)
        if (tess.dlightBits >> i & 1)
            drawLight(backEnd.view.dlights[i]);
}

void RB_FogVolumePass()
{
    std::ranges::fill(tess.used(tess.stageColors), RB_CurrentFog().colorInt);
    RB_FogTexCoords(tess.used(tess.stageTexCoords[0]));
    RB_UseColors(tess.stageColors.data());
    RB_UseTexCoords(tess.stageTexCoords[0].data());

    constexpr glStateBits BLEND = GLSTATE_SRC_SRC_ALPHA | GLSTATE_DST_ONE_MINUS_SRC_ALPHA;
    GL_Bind(imageRegistry.fogImage);
    // FOGPASS_EQUAL fogs only pixels whose depth the batch itself set. Neither choice writes
    // depth.
    GL_State(tess.shader->fogPass == FOGPASS_EQUAL ? BLEND | GLSTATE_DEPTHFUNC_EQUAL : BLEND);
    RB_DrawIndexed(tess.usedIndexes());
}

static void beginDebugLines()
{
    GL_Bind(imageRegistry.whiteImage);
    vkglColor3f(1, 1, 1);
    GL_State(GLSTATE_LINES | GLSTATE_DEPTHMASK);
    // Puts all lines at the nearest depth, so nothing hides them. The caller has to restore the
    // range.
    vkglDepthRange(0, 0);
}

void RB_ShowTriangles()
{
    beginDebugLines();
    RB_UseColors(nullptr);
    RB_UseTexCoords(nullptr);
    const lockedVertexes_t lock;
    RB_DrawIndexed(tess.usedIndexes());
    // Line mode needs no undoing here, because it is in the state cache and ends with the next
    // GL_State that lacks it.
    vkglDepthRange(0, 1);
}

void RB_ShowNormals()
{
    beginDebugLines();
    vkglBegin(GL_LINES);
    for (int i = 0; i < tess.numVertexes; i++) {
        // The line is twice as long as the normal, so a normal that is not of unit length shows by
        // its size.
        const vec3f_t tip = tess.xyz[i].v + tess.normal[i].v * SHOWN_NORMAL_LENGTH;
        vkglVertex3fv(&tess.xyz[i].v.x);
        vkglVertex3fv(&tip.x);
    }
    vkglEnd();
    vkglDepthRange(0, 1);
}
