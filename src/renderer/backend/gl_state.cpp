/*
 * Remembers OpenGL's bound textures, texture environment, culling and drawing state in glState,
 * and calls the driver only when a request differs from the record. Textures and environments are
 * recorded per unit, so GL_SelectTexture decides which entry GL_Bind and GL_TexEnv act on.
 * GL_State takes a complete set of bits and applies the groups that changed, with applyBlend and
 * applyAlphaTest for those that hold a value instead of a switch.
 */
#include "renderer/backend/gl_state.h"

#include "renderer/backend/backend.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"

#include <utility>

// In the order of the GLSTATE_SRC and GLSTATE_DST values, which start at 1.
static constexpr GLenum SOURCE_FACTORS[] = {
    GL_ZERO,
    GL_ONE,
    GL_DST_COLOR,
    GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_SRC_ALPHA_SATURATE,
};
static constexpr GLenum DESTINATION_FACTORS[] = {
    GL_ZERO,      GL_ONE,
    GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
};

void R_ClearGLStateCache()
{
    // Resets the record without calling OpenGL, so it suits a context with unit 0 selected and no
    // textures bound. CULL_UNKNOWN, and the 0 in texEnv that is no valid mode, make the first
    // request of each kind go through.
    glState = {.faceCulling = CULL_UNKNOWN};
}

// False when it was bound already.
static bool bindTexture(uint32_t texture)
{
    // Tells the callers whether a bind took place, and they mark the image as used in this frame
    // only then.
    if (std::exchange(glState.currentTextures[glState.currentUnit], texture) == texture)
        return false;
    vkglBindTexture(GL_TEXTURE_2D, texture);
    return true;
}

void GL_Bind(imageRecord_t* image)
{
    if (!image) {
        R_Warn("GL_Bind: NULL image\n");
        image = imageRegistry.defaultImage;
    }
    // With r_nobind the dlight image stands in for the others once it exists, but frameUsed is
    // still marked on the image that was asked for.
    const bool redirected = backEnd.settings.r_nobind && imageRegistry.dlightImage;
    if (bindTexture(redirected ? imageRegistry.dlightImage->texNum : image->texNum))
        image->frameUsed = backEnd.settings.frameCount;
}

void GL_BindExactly(imageRecord_t& image)
{
    if (bindTexture(image.texNum))
        image.frameUsed = backEnd.settings.frameCount;
}

void GL_Unbind()
{
    bindTexture(0);
}

void GL_SelectTexture(int unit)
{
    if (unit == glState.currentUnit)
        return;
    // The cache has room for two units, and a number outside them must not become an index into
    // its arrays.
    if (unit != 0 && unit != 1)
        R_DropError("GL_SelectTexture: unit = %i", unit);

    vkglActiveTextureARB(GL_TEXTURE0_ARB + unit);
    GLimp_LogText(unit ? "glActiveTextureARB( GL_TEXTURE1_ARB )\n" : "glActiveTextureARB( GL_TEXTURE0_ARB )\n");
    // OpenGL keeps a separate unit for texture coordinate arrays. Both must move together, or the
    // arrays would be set on one unit and the texture on the other.
    vkglClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    GLimp_LogText(unit ? "glClientActiveTextureARB( GL_TEXTURE1_ARB )\n"
                       : "glClientActiveTextureARB( GL_TEXTURE0_ARB )\n");
    glState.currentUnit = unit;
}

void GL_SetCullMode(cullType_t cullType)
{
    if (std::exchange(glState.faceCulling, cullType) == cullType)
        return;
    if (cullType == CULL_TWOSIDED) {
        vkglDisable(GL_CULL_FACE);
        return;
    }
    vkglEnable(GL_CULL_FACE);
    // A mirror reverses the winding of triangles, so CULL_BACK culls GL_BACK in a plain view and
    // GL_FRONT in a mirrored one. The cached cull type does not hold this, which is why
    // RB_BeginView resets it.
    vkglCullFace((cullType == CULL_BACK) != backEnd.params.isMirror ? GL_BACK : GL_FRONT);
}

void GL_TexEnv(int mode)
{
    // Checked before the exchange, so that a refused mode never enters the cache.
    if (mode != GL_MODULATE && mode != GL_REPLACE && mode != GL_DECAL && mode != GL_ADD)
        R_DropError("GL_TexEnv: invalid env '%d' passed\n", mode);
    if (std::exchange(glState.texEnv[glState.currentUnit], mode) != mode)
        vkglTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(mode));
}

static void applyBlend(glStateBits bits)
{
    // Blending is off only when both fields are zero.
    if (!(bits & GLSTATE_BLEND_BITS)) {
        vkglDisable(GL_BLEND);
        return;
    }
    // Field values start at 1, so a source of 5 gives index 4, GL_SRC_ALPHA. A field left at 0
    // wraps to the largest uint32_t and fails the range check, so source and destination have to
    // be given together.
    const uint32_t source = (bits & GLSTATE_SRC_BITS) - 1;
    const uint32_t destination = ((bits & GLSTATE_DST_BITS) >> 4) - 1;
    if (source >= std::size(SOURCE_FACTORS))
        R_DropError("GL_State: invalid src blend state bits\n");
    if (destination >= std::size(DESTINATION_FACTORS))
        R_DropError("GL_State: invalid dst blend state bits\n");
    vkglEnable(GL_BLEND);
    vkglBlendFunc(SOURCE_FACTORS[source], DESTINATION_FACTORS[destination]);
}

static void applyAlphaTest(glStateBits bits)
{
    const auto enable = [](GLenum comparison, GLclampf reference) {
        vkglEnable(GL_ALPHA_TEST);
        vkglAlphaFunc(comparison, reference);
    };
    // The two tests at one half split the pixels without overlap: an alpha of exactly 0.5 passes
    // GE_HALF and fails LT_HALF.
    switch (bits & GLSTATE_ATEST_BITS) {
    case 0: vkglDisable(GL_ALPHA_TEST); break;
    case GLSTATE_ATEST_GT_0: enable(GL_GREATER, 0); break;
    case GLSTATE_ATEST_LT_HALF: enable(GL_LESS, 0.5f); break;
    case GLSTATE_ATEST_GE_HALF: enable(GL_GEQUAL, 0.5f); break;
    }
}

void GL_State(glStateBits stateBits)
{
    // The exclusive or leaves the bits that flipped. Going from GLSTATE_DEPTHMASK to
    // GLSTATE_DEPTHMASK | GLSTATE_LINES changes the polygon mode and nothing else.
    const glStateBits changed = stateBits ^ glState.stateBits;
    if (!changed)
        return;

    // The one group that can fail comes first, so that an error leaves the cache true.
    if (changed & GLSTATE_BLEND_BITS)
        applyBlend(stateBits);
    // Less-or-equal as the usual test lets a later pass draw over a surface at the same depth.
    if (changed & GLSTATE_DEPTHFUNC_EQUAL)
        vkglDepthFunc(stateBits & GLSTATE_DEPTHFUNC_EQUAL ? GL_EQUAL : GL_LEQUAL);
    if (changed & GLSTATE_DEPTHMASK)
        vkglDepthMask(stateBits & GLSTATE_DEPTHMASK ? GL_TRUE : GL_FALSE);
    if (changed & GLSTATE_LINES)
        vkglPolygonMode(GL_FRONT_AND_BACK, stateBits & GLSTATE_LINES ? GL_LINE : GL_FILL);
    // This bit works the other way round: setting it turns the test off, so a state of 0 has depth
    // testing on.
    if (changed & GLSTATE_NO_DEPTHTEST)
        (stateBits & GLSTATE_NO_DEPTHTEST ? vkglDisable : vkglEnable)(GL_DEPTH_TEST);
    if (changed & GLSTATE_ATEST_BITS)
        applyAlphaTest(stateBits);
    glState.stateBits = stateBits;
}
