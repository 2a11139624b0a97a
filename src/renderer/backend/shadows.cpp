/*
 * Draws model shadows in two ways from the open batch. For stencil shadows, each batch is extruded
 * away from its entity's light, the sides of that volume are counted in the stencil buffer, and a
 * later full-view quad darkens the pixels whose count is not zero. The counts must all be in place
 * before that quad is drawn. The flattened kind draws nothing itself: it moves the batch's
 * vertexes along the light onto the shadow plane.
 */
#include "renderer/backend/shadows.h"

#include "renderer/backend/backend.h"
#include "renderer/backend/gl_state.h"
#include "renderer/backend/tess.h"
#include "renderer/gl_device.h"

static constexpr int SHADOW_STENCIL_BITS = 4;
static constexpr float VOLUME_LENGTH = 512;
static constexpr float SHADOW_BRIGHTNESS = 0.6f;

// The far end of each vertex is stored behind the batch's own vertexes.
static constexpr int MAX_SHADOW_VERTEXES = SHADER_MAX_VERTEXES / 2;
// Further edges from the same vertex are dropped without an error.
static constexpr int MAX_EDGES_PER_VERTEX = 32;

// A lower light would throw an endless shadow.
static constexpr float MIN_LIGHT_ELEVATION = 0.5f;

namespace {

struct shadowEdge_t {
    uint16_t to;
    bool facesLight; // its triangle does
};

// Those that start at one vertex.
struct vertexEdges_t {
    std::array<shadowEdge_t, MAX_EDGES_PER_VERTEX> edges;
    size_t count;

    std::span<const shadowEdge_t> all() const { return {edges.data(), count}; }
};

} // namespace

// Indexed by the edge's starting vertex. Only the first tess.numVertexes lists belong to the
// current batch; those behind them may hold edges of an earlier one.
static std::array<vertexEdges_t, MAX_SHADOW_VERTEXES> edgesFrom;

static void collectEdges(const vec3f_t& toLight)
{
    // Resetting the count is enough, since all() never reaches past it.
    for (vertexEdges_t& list : std::span(edgesFrom).first(tess.numVertexes))
        list.count = 0;

    for (int at = 0; at < tess.numIndexes; at += 3) {
        const uint32_t* const corners = &tess.indexes[at];
        const auto side = [&](int corner) { return tess.xyz[corners[corner]].v - tess.xyz[corners[0]].v; };
        // Only the sign matters, so the normal is not normalized. A triangle edge-on to the light
        // gives 0 and counts as facing away.
        const bool facesLight = Vec3_Dot(Vec3_Cross(side(1), side(2)), toLight) > 0;
        for (int i = 0; i < 3; i++)
            if (vertexEdges_t& list = edgesFrom[corners[i]]; list.count < list.edges.size())
                list.edges[list.count++] = {static_cast<uint16_t>(corners[(i + 1) % 3]), facesLight};
    }
}

// It is so when its triangle faces the light and no neighbour across it does.
static bool isSilhouette(int from, const shadowEdge_t& edge)
{
    // Neighbours with the same winding run along a shared edge in opposite directions: 3 to 7 in
    // one triangle is 7 to 3 in the other, so the list of 7 is searched for an edge back to 3. An
    // edge without a neighbour, as on an open mesh, finds none and is a silhouette too.
    return edge.facesLight && std::ranges::none_of(edgesFrom[edge.to].all(), [from](const shadowEdge_t& back) {
               return back.to == from && back.facesLight;
           });
}

static void RB_DrawSilhouetteEdges()
{
    const int count = tess.numVertexes;
    for (int from = 0; from < count; from++) {
        for (const shadowEdge_t& edge : edgesFrom[from].all()) {
            if (!isSilhouette(from, edge))
                continue;
            vkglBegin(GL_TRIANGLE_STRIP);
            // Near and far ends alternate, so the strip's two triangles form one side of the
            // volume.
            for (const int vertex : {from, from + count, int{edge.to}, edge.to + count})
                vkglVertex3fv(&tess.xyz[vertex].v.x);
            vkglEnd();
        }
    }
}

static void countVolumeSides(cullType_t culled, GLenum operation)
{
    GL_SetCullMode(culled);
    // The operation applies only where the depth test passes, so parts of a side hidden behind the
    // scene leave the count alone.
    vkglStencilOp(GL_KEEP, GL_KEEP, operation);
    RB_DrawSilhouetteEdges();
}

void RB_BuildStencilShadow()
{
    // Staying below half the buffer leaves room for the far ends and keeps them off the last slot,
    // which checkLastSlots() reads as an overflow mark.
    if (tess.numVertexes >= MAX_SHADOW_VERTEXES || glDriverConfig.stencilBits < SHADOW_STENCIL_BITS)
        return;

    const vec3f_t toLight = backEnd.currentEntity->lightDirection;
    for (int i = 0; i < tess.numVertexes; i++)
        tess.xyz[i + tess.numVertexes].v = tess.xyz[i].v - toLight * VOLUME_LENGTH;
    collectEdges(toLight);

    GL_Bind(imageRegistry.whiteImage);
    GL_State(GLSTATE_SRC_ONE | GLSTATE_DST_ZERO);
    vkglColor3f(0.2f, 0.2f, 0.2f);
    // The sides must leave counts in the stencil buffer but no colour on the screen.
    vkglColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    vkglEnable(GL_STENCIL_TEST);
    vkglStencilFunc(GL_ALWAYS, 1, 255);

    // The count stops at zero, so entering a volume is counted before leaving it.
    countVolumeSides(CULL_BACK, GL_INCR);
    countVolumeSides(CULL_FRONT, GL_DECR);
    vkglColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void RB_StencilShadowFinish()
{
    if (backEnd.settings.cg_shadows != SHADOWS_STENCIL || glDriverConfig.stencilBits < SHADOW_STENCIL_BITS)
        return;

    vkglEnable(GL_STENCIL_TEST);
    vkglStencilFunc(GL_NOTEQUAL, 0, 255);
    // The quad below is given in eye space, where an enabled clip plane could still cut it.
    vkglDisable(GL_CLIP_PLANE0);
    GL_SetCullMode(CULL_TWOSIDED);
    GL_Bind(imageRegistry.whiteImage);
    vkglLoadIdentity();
    vkglColor3f(SHADOW_BRIGHTNESS, SHADOW_BRIGHTNESS, SHADOW_BRIGHTNESS);
    // The quad's colour is multiplied by what is on the screen, so a channel of 200 becomes 120 at
    // a brightness of 0.6. A pixel inside several volumes is still darkened once.
    GL_State(GLSTATE_DEPTHMASK | GLSTATE_SRC_DST_COLOR | GLSTATE_DST_ZERO);

    // In eye space, close enough and large enough to cover the view.
    vkglBegin(GL_QUADS);
    vkglVertex3f(-100, 100, -10);
    vkglVertex3f(100, 100, -10);
    vkglVertex3f(100, -100, -10);
    vkglVertex3f(-100, -100, -10);
    vkglEnd();

    vkglColor4f(1, 1, 1, 1);
    vkglDisable(GL_STENCIL_TEST);
}

void RB_FlattenToShadowPlane()
{
    const orientation_t& space = backEnd.orientation;
    // The third row of the transpose holds the z of each model axis, which is the world's up
    // direction in model space.
    const vec3f_t up = Mat3_Transpose(space.axis)[2];
    const float originHeight = space.origin.z - backEnd.currentEntity->shadowPlaneHeight;

    vec3f_t toLight = backEnd.currentEntity->lightDirection;
    // An elevation of 0.2 gets 0.3 of up added and becomes 0.5, which also keeps the division
    // below away from zero.
    if (const float elevation = Vec3_Dot(toLight, up); elevation < MIN_LIGHT_ELEVATION)
        toLight += (MIN_LIGHT_ELEVATION - elevation) * up;
    // Scaled to rise by exactly 1 along up, so multiplying by a vertex's height above the plane
    // gives the full move down to it.
    const vec3f_t shiftPerHeight = toLight * (1 / Vec3_Dot(toLight, up));

    for (paddedVec3_t& position : tess.used(tess.xyz))
        position.v -= (Vec3_Dot(position.v, up) + originHeight) * shiftPerHeight;
}
