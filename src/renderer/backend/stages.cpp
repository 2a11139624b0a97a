// The stage iterators: each draws the open batch with its shader's stages, then its dynamic lights and its fog.
#include "collision/contents.h"
#include "core/text.h"
#include "renderer/backend/arrays.h"
#include "renderer/backend/backend.h"
#include "renderer/backend/gl_state.h"
#include "renderer/backend/passes.h"
#include "renderer/backend/shade.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"

// An animation's time is rounded to this many binary places of a frame.
static constexpr int ANIMATION_FRACTION_BITS = 10;

PRINTF_LIKE(1) static void logBatch(const char* format, ...)
{
    if (!backEnd.settings.r_logFile)
        return;
    char line[MAX_OSPATH];
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(line, format, arguments);
    va_end(arguments);
    GLimp_LogText(line);
}

// A 2D picture is mirrored by giving it a negative size, so it is never culled.
static void applyCullMode()
{
    GL_SetCullMode(backEnd.in2D ? CULL_TWOSIDED : tess.shader->cullType);
}

static void RB_BindBundleImage(const texBundle_t& bundle)
{
    if (bundle.isVideoMap) {
        // The upload binds the cinematic's image.
        ri.cinematicRun(bundle.videoMapHandle);
        ri.cinematicUpload(bundle.videoMapHandle);
        return;
    }

    int frame = 0;
    if (bundle.numImageAnimations > 1) {
        const float time = tess.shaderTime * bundle.imageAnimationSpeed * (1 << ANIMATION_FRACTION_BITS);
        frame = std::max(R_RoundToInt(time) >> ANIMATION_FRACTION_BITS, 0) % bundle.numImageAnimations;
    }
    GL_Bind(bundle.images[frame]);
}

static void RB_DrawMultitextureStage(const shaderStage_t& stage)
{
    GL_State(stage.stateBits);
    if (backEnd.params.isPortal)
        vkglPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    RB_BindBundleImage(stage.bundle[0]);

    RB_BeginSecondTexture(tess.shader->multitextureEnv);
    RB_UseTexCoords(tess.stageTexCoords[1].data());
    RB_BindBundleImage(stage.bundle[1]);
    RB_DrawIndexed(tess.usedIndexes());
    RB_EndSecondTexture();
}

// r_lightmap shows light alone, which for a vertex-lit stage is its colours.
static bool showsVertexLightAlone(const texBundle_t& bundle)
{
    const backEndSettings_t& settings = backEnd.settings;
    return bundle.vertexLightmap && settings.r_lightmap &&
           ((settings.r_vertexLight && !settings.r_uifullscreen) || glDriverConfig.cardKind == GLCARD_PERMEDIA2);
}

static void drawSingleTextureStage(const shaderStage_t& stage)
{
    if (showsVertexLightAlone(stage.bundle[0]))
        GL_Bind(imageRegistry.whiteImage);
    else
        RB_BindBundleImage(stage.bundle[0]);
    GL_State(stage.stateBits);
    RB_DrawIndexed(tess.usedIndexes());
}

static void useStageArrays(bool enabled)
{
    RB_UseColors(enabled ? tess.stageColors.data() : nullptr);
    RB_UseTexCoords(enabled ? tess.stageTexCoords[0].data() : nullptr);
}

static void RB_RunStages(bool arraysSetOnce)
{
    for (const shaderStage_t* const stage : tess.shader->stages) {
        if (!stage)
            break;
        RB_StageColors(*stage);
        RB_StageTexCoords(*stage);
        if (!arraysSetOnce)
            useStageArrays(true);

        const auto& [first, second] = stage->bundle;
        if (second.images[0])
            RB_DrawMultitextureStage(*stage);
        else
            drawSingleTextureStage(*stage);

        if (backEnd.settings.r_lightmap && (first.isLightmap || second.isLightmap || first.vertexLightmap))
            break;
    }
}

static void drawLightsAndFog(bool takesLight)
{
    if (takesLight && tess.dlightBits && tess.shader->sort <= SORT_OPAQUE)
        RB_DynamicLightPass();
    if (tess.fogNum && tess.shader->fogPass != FOGPASS_NONE)
        RB_FogVolumePass();
}

void RB_StageIteratorGeneric()
{
    const shaderRecord_t& shader = *tess.shader;
    RB_ApplyDeforms();
    logBatch("--- RB_StageIteratorGeneric( %s ) ---\n", shader.name);
    applyCullMode();
    if (shader.polygonOffset) {
        vkglEnable(GL_POLYGON_OFFSET_FILL);
        vkglPolygonOffset(backEnd.settings.r_offsetfactor, backEnd.settings.r_offsetunits);
    }

    // Arrays that change from stage to stage must be off while the lock is taken.
    const bool arraysSetOnce = shader.numUnfoggedPasses <= 1 && !shader.multitextureEnv;
    useStageArrays(arraysSetOnce);
    const lockedVertexes_t lock;
    RB_RunStages(arraysSetOnce);
    drawLightsAndFog(!(shader.surfaceFlags & (SURFACE_NO_DYNAMIC_LIGHT | SURFACE_SKY)));

    if (shader.polygonOffset)
        vkglDisable(GL_POLYGON_OFFSET_FILL);
}

// The two fast paths take coordinates as the surfaces gave them. They ignore tcMods and the flags that refuse dynamic
// light, and the second one its stage's state as well: content may rely on that.
static void useSurfaceTexCoords(int set)
{
    RB_UseTexCoords(&tess.texCoords[0][set], 2);
}

void RB_StageIteratorVertexLitTexturedUnfogged()
{
    const shaderStage_t& stage = *tess.shader->stages[0];
    RB_DiffuseLighting(tess.used(tess.stageColors));
    logBatch("--- RB_StageIteratorVertexLitTexturedUnfogged( %s ) ---\n", tess.shader->name);
    applyCullMode();

    RB_UseColors(tess.stageColors.data());
    useSurfaceTexCoords(0);
    const lockedVertexes_t lock;
    RB_BindBundleImage(stage.bundle[0]);
    GL_State(stage.stateBits);
    RB_DrawIndexed(tess.usedIndexes());
    drawLightsAndFog(true);
}

void RB_StageIteratorLightmappedMultitexture()
{
    const shaderStage_t& stage = *tess.shader->stages[0];
    logBatch("--- RB_StageIteratorLightmappedMultitexture( %s ) ---\n", tess.shader->name);
    applyCullMode();
    GL_State(GLSTATE_DEPTHMASK);

    RB_UseColors(tess.constantWhite.data());
    RB_BindBundleImage(stage.bundle[0]);
    useSurfaceTexCoords(0);
    RB_BeginSecondTexture(GL_MODULATE);
    RB_BindBundleImage(stage.bundle[1]);
    useSurfaceTexCoords(1);

    const lockedVertexes_t lock;
    RB_DrawIndexed(tess.usedIndexes());
    RB_EndSecondTexture();
    drawLightsAndFog(true);
}
