// Turning a draft into what the back end draws: defaults, the sort value, merged stages and the stage iterator.
#include "core/text.h"
#include "renderer/backend/tess.h"
#include "renderer/cvars.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"
#include "renderer/resources/shader_draft.h"
#include "renderer/resources/world.h"

// Two ways to say "multiply", and one to say "add".
constexpr glStateBits BLEND_FILTER = GLSTATE_SRC_DST_COLOR | GLSTATE_DST_ZERO;
// Source times zero plus destination times source gives the same product as BLEND_FILTER, so the
// table below treats the two spellings as equals.
constexpr glStateBits BLEND_FILTER_BY_SOURCE = GLSTATE_SRC_ZERO | GLSTATE_DST_SRC_COLOR;
constexpr glStateBits BLEND_ADD = GLSTATE_SRC_ONE | GLSTATE_DST_ONE;

namespace {

// One pair of blends that can be drawn in a single pass: how the second texture unit joins its
// texel to the first, and how the result then meets the picture.
struct collapseRow_t {
    glStateBits firstBlend, secondBlend;
    int environment;
    glStateBits mergedBlend;
};

} // namespace

// The pair must match in order, and a first blend of 0 means an opaque stage. Merging works
// because the sums agree: (picture * a) * b equals picture * (a * b), and (picture + a) + b equals
// picture + (a + b). Adding and then multiplying has no row, so such stages stay two passes.
constexpr collapseRow_t collapseTable[] = {
    {0, BLEND_FILTER_BY_SOURCE, GL_MODULATE, 0},
    {0, BLEND_FILTER, GL_MODULATE, 0},
    {BLEND_FILTER, BLEND_FILTER, GL_MODULATE, BLEND_FILTER},
    {BLEND_FILTER_BY_SOURCE, BLEND_FILTER, GL_MODULATE, BLEND_FILTER},
    {BLEND_FILTER, BLEND_FILTER_BY_SOURCE, GL_MODULATE, BLEND_FILTER},
    {BLEND_FILTER_BY_SOURCE, BLEND_FILTER_BY_SOURCE, GL_MODULATE, BLEND_FILTER},
    {0, BLEND_ADD, GL_ADD, 0},
    {BLEND_ADD, BLEND_ADD, GL_ADD, BLEND_ADD},
};

// The first bundle of each slot points into the draft's own texMods, where the stage parser
// appends. The pointer travels with the bundle when stages are shifted or merged, so the draft
// must outlive its use.
shaderDraft_t::shaderDraft_t(std::string_view name, int lightmapIndex)
{
    VK_strncpyz(shader.name, name);
    shader.lightmapIndex = lightmapIndex;
    for (size_t slot = 0; slot < stages.size(); slot++)
        stages[slot].bundle[0].texMods = texMods[slot].data();
}

// The white image stands in for a lightmap that is not there, since multiplying by white changes
// nothing.
imageRecord_t* shaderDraft_t::lightmapImage() const
{
    const bool exists = shader.lightmapIndex >= 0 && shader.lightmapIndex < std::ssize(worldState.lightmaps);
    return exists ? worldState.lightmaps[shader.lightmapIndex] : imageRegistry.whiteImage;
}

// Gives 0 for an opaque stage. The stage parser also reduces "one, zero" to 0, so callers need not
// test for that pair.
static glStateBits blendOf(const shaderStage_t& stage)
{
    return stage.stateBits & GLSTATE_BLEND_BITS;
}

// Keeps the order of the remaining stages. The last slot is reset because shifting does not clear
// it, and a full list would otherwise end with the same stage twice.
static void removeStage(shaderDraft_t& draft, int slot)
{
    std::shift_left(draft.stages.begin() + slot, draft.stages.end(), 1);
    draft.stages.back() = {};
}

// The channels whose fading makes the blend leave the picture as it is.
static fogAdjust_t fogAdjustFor(glStateBits blend)
{
    // Adding black or multiplying by one minus black changes nothing, so there colour fades. In
    // source * alpha + picture * (1 - alpha) it is enough that alpha reaches 0, while the
    // premultiplied form needs both at 0. A filter gets no adjustment, because fading its colour
    // to black would darken the picture.
    switch (blend) {
    case BLEND_ADD:
    case GLSTATE_SRC_ZERO | GLSTATE_DST_ONE_MINUS_SRC_COLOR: return FOGADJUST_RGB;
    case GLSTATE_SRC_ONE | GLSTATE_DST_ONE_MINUS_SRC_ALPHA: return FOGADJUST_RGBA;
    case GLSTATE_SRC_SRC_ALPHA | GLSTATE_DST_ONE_MINUS_SRC_ALPHA: return FOGADJUST_ALPHA;
    default: return FOGADJUST_NONE;
    }
}

static void completeStage(shaderDraft_t& draft, shaderStage_t& stage, bool& hasLightmapStage)
{
    texBundle_t& bundle = stage.bundle[0];
    hasLightmapStage |= bundle.isLightmap;
    // A tcGen given in the script wins; this fills in the gap for stages that named none.
    if (bundle.tcGen == TCGEN_BAD)
        bundle.tcGen = bundle.isLightmap ? TCGEN_LIGHTMAP : TCGEN_TEXTURE;

    // Over an opaque first stage a fog pass covers everything, and the sort stays opaque.
    if (!blendOf(stage) || !blendOf(draft.stages[0]))
        return;
    stage.fogAdjust = fogAdjustFor(blendOf(stage));
    // The first blended stage decides, because later ones no longer find SORT_BAD. One that still
    // writes depth can be sorted earlier as see-through, the others as blends.
    if (draft.shader.sort == SORT_BAD)
        draft.shader.sort = stage.stateBits & GLSTATE_DEPTHMASK ? SORT_SEE_THROUGH : SORT_BLEND;
}

// Returns their count, which includes those that were switched off for lack of an image.
static int completeStages(shaderDraft_t& draft, bool& hasLightmapStage)
{
    int slot = 0;
    while (slot < STAGES_PER_SHADER && draft.stages[slot].active) {
        shaderStage_t& stage = draft.stages[slot];
        // A videoMap whose cinematic got no usable handle or an animMap without names can arrive
        // here without an image. The stage is switched off in place, so the loop goes on to the
        // stages behind it.
        if (!stage.bundle[0].images[0]) {
            R_Warn("Shader %s has a stage with no image\n", draft.shader.name);
            stage.active = false;
        } else if (stage.isDetail && !rcvars.r_detailtextures->integer && slot < STAGES_PER_SHADER - 1) {
            // The next stage has now moved into this slot, so the slot is looked at again without
            // counting up.
            removeStage(draft, slot);
            continue;
        } else {
            // Stage 0 is settled before a later stage compares itself with it, because a detail
            // stage there has been removed by now.
            completeStage(draft, stage, hasLightmapStage);
        }
        slot++;
    }
    return slot;
}

// One pass has one colour for each vertex and one depth and alpha test.
static bool canShareAPass(const shaderStage_t& first, const shaderStage_t& second)
{
    // The exclusive or leaves the bits in which the stages differ. Blends may differ, as the table
    // merges them, and so may depth writing, where the first stage's choice is kept. Wave
    // parameters count only if the generator is a wave.
    return ((first.stateBits ^ second.stateBits) & ~(GLSTATE_BLEND_BITS | GLSTATE_DEPTHMASK)) == 0 &&
           first.rgbGen == second.rgbGen && first.alphaGen == second.alphaGen &&
           (first.rgbGen != RGBGEN_WAVE || first.rgbWave == second.rgbWave) &&
           (first.alphaGen != ALPHAGEN_WAVE || first.alphaWave == second.alphaWave);
}

// Merges the first two stages, if two texture units can draw them at once.
static bool R_CollapseMultitexture(shaderDraft_t& draft)
{
    shaderStage_t& first = draft.stages[0];
    const shaderStage_t& second = draft.stages[1];
    // Both stages must be active before their images are followed below, since an inactive one may
    // have no image.
    if (!vkglActiveTextureARB || !first.active || !second.active || !canShareAPass(first, second))
        return false;
    // That driver keeps each texture in the memory of one unit.
    if (glDriverConfig.driverKind == GLDRIVER_3DFX && first.bundle[0].images[0]->tmu == second.bundle[0].images[0]->tmu)
        return false;

    const auto row = std::ranges::find_if(collapseTable, [&](const collapseRow_t& candidate) {
        return candidate.firstBlend == blendOf(first) && candidate.secondBlend == blendOf(second);
    });
    if (row == std::end(collapseTable))
        return false;
    // Adding in the second unit leaves its texel untinted. With colour 0.5 and texels of 0.4, two
    // passes add 0.2 + 0.2, but one pass would give 0.2 + 0.4. With identity colour the results
    // agree.
    if (row->environment == GL_ADD && (!glDriverConfig.texEnvAdd || first.rgbGen != RGBGEN_IDENTITY))
        return false;

    // This has to come before removeStage, after which the reference "second" names the stage that
    // followed.
    first.bundle[1] = second.bundle[0];
    // The lightmap goes to the second unit, where R_ChooseStageIterator looks for it. Swapping is
    // harmless because both products and sums ignore order.
    if (first.bundle[0].isLightmap)
        std::swap(first.bundle[0], first.bundle[1]);
    first.stateBits = (first.stateBits & ~GLSTATE_BLEND_BITS) | row->mergedBlend;
    draft.shader.multitextureEnv = row->environment;
    removeStage(draft, 1);
    return true;
}

// How well a stage alone would stand for the whole shader.
static int vertexLightRank(const shaderStage_t& stage)
{
    // The lowest possible rank lets an active stage win over an empty slot.
    if (!stage.active)
        return INT32_MIN;
    const texBundle_t& bundle = stage.bundle[0];
    const bool isColored = stage.rgbGen != RGBGEN_IDENTITY && stage.rgbGen != RGBGEN_IDENTITY_LIGHTING;
    // A plain uncoloured texture scores 0, an environment map with a wave colour -5 - 3 = -8, and
    // a lightmap with its own coordinates -100 - 5 = -105.
    return -100 * bundle.isLightmap - 5 * (bundle.tcGen != TCGEN_TEXTURE) - 5 * (bundle.numTexMods > 0) - 3 * isColored;
}

static bool isCrossFade(const shaderStage_t& a, const shaderStage_t& b)
{
    if (a.rgbGen == RGBGEN_ONE_MINUS_ENTITY || b.rgbGen == RGBGEN_ONE_MINUS_ENTITY)
        return true;
    // Sorting the two functions makes the order of the stages irrelevant. It relies on
    // WAVE_SAWTOOTH having the lower enum value.
    const auto [lower, higher] = std::minmax(a.rgbWave.func, b.rgbWave.func);
    return a.rgbGen == RGBGEN_WAVE && b.rgbGen == RGBGEN_WAVE && lower == WAVE_SAWTOOTH &&
           higher == WAVE_INVERSE_SAWTOOTH;
}

// Leaves one stage, which does without the lightmap.
static void R_CollapseForVertexLight(shaderDraft_t& draft)
{
    shaderStage_t& kept = draft.stages[0];
    if (draft.shader.sort == SORT_OPAQUE) {
        // On a tie the earlier stage wins, as max_element returns the first of equals.
        kept.bundle[0] = std::ranges::max_element(draft.stages, {}, vertexLightRank)->bundle[0];
        kept.stateBits = (kept.stateBits & ~GLSTATE_BLEND_BITS) | GLSTATE_DEPTHMASK;
        // This reads lightmapIndex while it still holds the original value; R_FinishShader resets
        // it to LMI_NONE afterwards.
        kept.rgbGen = draft.shader.lightmapIndex == LMI_NONE ? RGBGEN_LIGHTING_DIFFUSE : RGBGEN_EXACT_VERTEX;
        kept.alphaGen = ALPHAGEN_SKIP;
    } else {
        if (kept.bundle[0].isLightmap)
            kept = draft.stages[1];
        // Half of a cross-fade would blink.
        if (isCrossFade(kept, draft.stages[1]))
            kept.rgbGen = RGBGEN_IDENTITY_LIGHTING;
    }
    std::fill(draft.stages.begin() + 1, draft.stages.end(), shaderStage_t{});
}

static stageIterator_t R_ChooseStageIterator(const shaderDraft_t& draft)
{
    const shaderRecord_t& shader = draft.shader;
    if (shader.isSky)
        return RB_StageIteratorSky;

    const shaderStage_t& stage = draft.stages[0];
    // numUnfoggedPasses must already be set, and it counts passes after merging, so two merged
    // stages qualify as one.
    const bool isPlain = !rcvars.r_ignoreFastPath->integer && shader.numUnfoggedPasses == 1 && stage.active &&
                         stage.alphaGen == ALPHAGEN_IDENTITY && stage.bundle[0].tcGen == TCGEN_TEXTURE &&
                         !shader.polygonOffset && shader.numDeforms == 0;
    if (isPlain && stage.rgbGen == RGBGEN_LIGHTING_DIFFUSE && !shader.multitextureEnv)
        return RB_StageIteratorVertexLitTexturedUnfogged;
    // This combination arises from R_CollapseMultitexture, which put the lightmap in the second
    // bundle.
    if (isPlain && stage.rgbGen == RGBGEN_IDENTITY && stage.bundle[1].tcGen == TCGEN_LIGHTMAP && shader.multitextureEnv)
        return RB_StageIteratorLightmappedMultitexture;
    return RB_StageIteratorGeneric;
}

static bool drawsOneStageOnly()
{
    return (rcvars.r_vertexLight->integer && !rcvars.r_uifullscreen->integer) ||
           glDriverConfig.cardKind == GLCARD_PERMEDIA2;
}

// The order of steps matters: sorts that follow from the shader itself come before completeStages,
// which fills in just a missing one, and the opaque default comes after it but before
// R_CollapseForVertexLight, which asks for it.
shaderRecord_t& R_FinishShader(shaderDraft_t& draft)
{
    shaderRecord_t& shader = draft.shader;
    if (shader.isSky)
        shader.sort = SORT_SKY;
    if (shader.polygonOffset && shader.sort == SORT_BAD)
        shader.sort = SORT_DECAL;

    bool hasLightmapStage = false;
    int stageCount = completeStages(draft, hasLightmapStage);
    if (shader.sort == SORT_BAD)
        shader.sort = SORT_OPAQUE;

    if (stageCount > 1 && drawsOneStageOnly()) {
        R_CollapseForVertexLight(draft);
        stageCount = 1;
        // The lightmap is gone from the remaining stage, so the check below also clears the
        // shader's lightmap index.
        hasLightmapStage = false;
    } else if (stageCount > 1 && R_CollapseMultitexture(draft)) {
        stageCount--;
    }

    if (shader.lightmapIndex >= 0 && !hasLightmapStage) {
        R_DevPrint("WARNING: shader '%s' has lightmap but no lightmap stage!\n", shader.name);
        shader.lightmapIndex = LMI_NONE;
    }
    // R_ChooseStageIterator reads this count, so it has to be stored first.
    shader.numUnfoggedPasses = stageCount;
    if (stageCount == 0)
        shader.sort = SORT_FOG;
    shader.stageIterator = R_ChooseStageIterator(draft);
    return GeneratePermanentShader(draft);
}
