/*
 * Feeds the batch in tess to GL. Callers set colour and texture coordinate arrays, which go to GL
 * and are also remembered in `arrays`, and a lockedVertexes_t supplies the positions.
 * RB_DrawIndexed then sends the triangles as one element list or as strips, and strips go out by
 * array element or value by value. Only the last way reads `arrays`, so the remembered pointers
 * must stay valid until the draw is done. Texture coordinates belong to the unit that is current,
 * so select the unit first.
 */
#include "renderer/backend/arrays.h"

#include "renderer/backend/backend.h"
#include "renderer/backend/gl_state.h"
#include "renderer/gl_device.h"

namespace {

enum primitiveMode_t { PRIMITIVES_BEST, PRIMITIVES_ARRAY_STRIPS, PRIMITIVES_ELEMENTS, PRIMITIVES_IMMEDIATE };

struct texCoordArray_t {
    const texCoord_t* first;
    int step;

    // With a step of 2, vertex 3 reads first[6].
    const texCoord_t& operator[](GLint vertex) const { return first[vertex * step]; }
};

// What GL's arrays point at, so that immediate mode sends the same values.
struct arraysInUse_t {
    const rgbaBytes_t* colors;
    texCoordArray_t texCoords[2];
};

} // namespace

static arraysInUse_t arrays;

void RB_UseColors(const rgbaBytes_t* colors)
{
    arrays.colors = colors;
    if (!colors) {
        vkglDisableClientState(GL_COLOR_ARRAY);
        return;
    }
    vkglEnableClientState(GL_COLOR_ARRAY);
    vkglColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
}

void RB_UseTexCoords(const texCoord_t* texCoords, int step)
{
    arrays.texCoords[glState.currentUnit] = {texCoords, step};
    if (!texCoords) {
        vkglDisableClientState(GL_TEXTURE_COORD_ARRAY);
        return;
    }
    vkglEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // GL wants the stride in bytes and takes 0 for tightly packed pairs.
    vkglTexCoordPointer(2, GL_FLOAT, step == 1 ? 0 : step * int{sizeof(texCoord_t)}, texCoords);
}

void RB_BeginSecondTexture(int environment)
{
    GL_SelectTexture(1);
    vkglEnable(GL_TEXTURE_2D);
    GL_TexEnv(backEnd.settings.r_lightmap ? GL_REPLACE : environment);
}

void RB_EndSecondTexture()
{
    vkglDisable(GL_TEXTURE_2D);
    // Has to come before unit 0 is selected again, as it clears the array of the current unit.
    RB_UseTexCoords(nullptr);
    GL_SelectTexture(0);
}

// Locking no vertexes is a GL error.
lockedVertexes_t::lockedVertexes_t() : locked(vkglLockArraysEXT && tess.numVertexes > 0)
{
    vkglVertexPointer(3, GL_FLOAT, sizeof(paddedVec3_t), tess.xyz.data());
    if (locked) {
        vkglLockArraysEXT(0, tess.numVertexes);
        GLimp_LogText("glLockArraysEXT\n");
    }
}

lockedVertexes_t::~lockedVertexes_t()
{
    if (locked) {
        vkglUnlockArraysEXT();
        GLimp_LogText("glUnlockArraysEXT\n");
    }
}

static void VKGL_CALL RB_EmitVertexImmediate(GLint vertex)
{
    const auto& [first, second] = arrays.texCoords;
    if (arrays.colors)
        vkglColor4ubv(arrays.colors[vertex].data());
    if (glState.currentUnit != 0) {
        vkglMultiTexCoord2fARB(GL_TEXTURE0_ARB, first[vertex].s, first[vertex].t);
        vkglMultiTexCoord2fARB(GL_TEXTURE1_ARB, second[vertex].s, second[vertex].t);
    } else if (first.first) {
        vkglTexCoord2fv(&first[vertex].s);
    }
    // Comes last, since glVertex emits the vertex with the colour and coordinates set before it.
    vkglVertex3fv(&tess.xyz[vertex].v.x);
}

// A strip goes on while each triangle takes over the edge that GL would use: the two kinds of edge alternate.
static void RB_DrawIndexedAsStrips(std::span<const uint32_t> indexes, decltype(vkglArrayElement) emit)
{
    // Without a triangle no glBegin is issued, and the glEnd below would be a GL error.
    if (indexes.empty())
        return;

    const uint32_t* last = nullptr;
    bool even = true;
    for (size_t at = 0; at < indexes.size(); at += 3) {
        const uint32_t* const next = &indexes[at];
        // 0 1 2, 2 1 3, 2 3 4 makes one strip: the second triangle passes the even test and sends
        // only 3, the third passes the odd test and sends only 4. A triangle that fails its test
        // ends the strip and starts another with all three vertexes.
        if (last && (even ? next[0] == last[2] && next[1] == last[1] : next[0] == last[0] && next[1] == last[2])) {
            even = !even;
        } else {
            if (last)
                vkglEnd();
            vkglBegin(GL_TRIANGLE_STRIP);
            emit(static_cast<GLint>(next[0]));
            emit(static_cast<GLint>(next[1]));
            even = true;
        }
        emit(static_cast<GLint>(next[2]));
        last = next;
    }
    vkglEnd();
}

void RB_DrawIndexed(std::span<const uint32_t> indexes)
{
    int mode = backEnd.settings.r_primitives;
    if (mode == PRIMITIVES_BEST)
        mode = vkglLockArraysEXT ? PRIMITIVES_ELEMENTS : PRIMITIVES_ARRAY_STRIPS;

    if (mode == PRIMITIVES_ELEMENTS)
        vkglDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexes.size()), GL_UNSIGNED_INT, indexes.data());
    else if (mode == PRIMITIVES_ARRAY_STRIPS)
        RB_DrawIndexedAsStrips(indexes, vkglArrayElement);
    else if (mode == PRIMITIVES_IMMEDIATE)
        RB_DrawIndexedAsStrips(indexes, RB_EmitVertexImmediate);
}
