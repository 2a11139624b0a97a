// The registry of shaders: finding and creating them by name, their sort order, remapping, and the listing.
#include "collision/contents.h"
#include "core/numeric.h"
#include "core/parse.h"
#include "core/path.h"
#include "core/print.h"
#include "core/system.h"
#include "core/text.h"
#include "renderer/backend/tess.h"
#include "renderer/commands.h"
#include "renderer/cvars.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"
#include "renderer/resources/shader_draft.h"
#include "renderer/resources/shader_texts.h"
#include "renderer/resources/world.h"
#include "renderer/state.h"

#include <utility>

// Maps names to shader records and hands out their indexes as handles. A lookup walks the hash
// chain of the name; on a miss R_FindShader fills a draft from a script or an image, and
// R_FinishShader ends in GeneratePermanentShader, which copies the draft to the hunk and enters it
// in the handle table, the sorted list and the chain. The render thread may read the same records,
// so creating and remapping wait for it first. R_InitShaders has to run before the lookups,
// because they fall back on the default shader that it makes.
constexpr size_t SHADER_HASH_SIZE = 1024;

// Shaders that differ only in their lightmap share a chain, the newest first.
static std::array<shaderRecord_t*, SHADER_HASH_SIZE> shaderHash;

// Gives the slot itself, so that a caller can replace the head of the chain as well as walk from
// it.
static shaderRecord_t*& chainOf(std::string_view name)
{
    return shaderHash[R_ShaderNameHash(name, SHADER_HASH_SIZE)];
}

// As a record holds it.
static std::string_view storedName(const char* name)
{
    // Leaves room for the closing zero. Lookups must cut a name as the records do, or an overlong
    // one would not match its own record and would be created again.
    return COM_DropExtension(name).substr(0, MAX_VKPATH - 1);
}

// Without the render thread nothing reads a shader before the frame's list is run. The cvar does not say whether
// there is one: a module that registers r_smp applies its latched value.
static void waitForShaderReaders()
{
    if (glDriverConfig.renderThreadActive)
        R_WaitRenderThreadIdle();
}

static shaderStage_t* copyStage(const shaderStage_t& source)
{
    shaderStage_t& stage = R_HunkNew<shaderStage_t>() = source;
    // The copied bundles still point at lists inside the draft, which dies after registration, so
    // each list gets its own hunk copy.
    for (texBundle_t& bundle : stage.bundle)
        bundle.texMods = bundle.numTexMods ? R_HunkCopy(std::span(bundle.texMods, bundle.numTexMods)).data() : nullptr;
    return &stage;
}

// Equal sorts keep the order of their creation.
static void R_InsertSortedShader(shaderRecord_t& shader)
{
    auto& sorted = shaderRegistry.sorted;
    // The new shader's index equals the number already sorted, so the search starts at the free
    // slot behind them. With sorts 3, 3, 9 and a new 3, the 9 moves to slot 3 and the new shader
    // takes slot 2.
    int place = shader.index;
    for (; place > 0 && sorted[place - 1]->sort > shader.sort; place--) {
        sorted[place] = sorted[place - 1];
        sorted[place]->sortedIndex = place;
    }
    // The shaders behind this place have each moved up by one, so sorted indexes noted before are
    // out of date from here on.
    R_ShiftSortedIndexes(place);
    sorted[place] = &shader;
    shader.sortedIndex = place;
}

shaderRecord_t& GeneratePermanentShader(const shaderDraft_t& draft)
{
    // When the table is full nothing is registered, and the caller still gets a usable record.
    if (shaderRegistry.count == MAX_SHADERS) {
        R_Warn("WARNING: GeneratePermanentShader - MAX_SHADERS hit\n");
        return *shaderRegistry.defaultShader;
    }

    shaderRecord_t& shader = R_HunkNew<shaderRecord_t>() = draft.shader;
    // A sort above SORT_OPAQUE without CONTENTS_FOG keeps the fogPass that the draft had.
    if (shader.sort <= SORT_OPAQUE)
        shader.fogPass = FOGPASS_EQUAL;
    else if (shader.contentFlags & CONTENTS_FOG)
        shader.fogPass = FOGPASS_LEQUAL;
    for (int slot = 0; slot < shader.numUnfoggedPasses && draft.stages[slot].active; slot++) {
        shader.stages[slot] = copyStage(draft.stages[slot]);
        shader.hasVideoMap |= std::ranges::any_of(draft.stages[slot].bundle, &texBundle_t::isVideoMap);
    }

    // The index must be set before the sorted insert, which starts from it.
    shader.index = shaderRegistry.count++;
    shaderRegistry.byHandle[shader.index] = &shader;
    R_InsertSortedShader(shader);
    // Makes the record the head of its chain and links it to the former head. A search by name
    // alone therefore meets the latest variant first.
    shader.hashLink = std::exchange(chainOf(shader.name), &shader);
    return shader;
}

static void setStage(shaderStage_t& stage, imageRecord_t* image, rgbGen_t rgbGen, alphaGen_t alphaGen,
                     glStateBits stateBits)
{
    stage.active = true;
    stage.bundle[0].images[0] = image;
    stage.rgbGen = rgbGen;
    stage.alphaGen = alphaGen;
    stage.stateBits = stateBits;
}

// For a name without a script: the image, lit in the way that the lightmap index asks for.
static void setImplicitStages(shaderDraft_t& draft, imageRecord_t* image)
{
    shaderStage_t& first = draft.stages[0];
    switch (draft.shader.lightmapIndex) {
    case LMI_NONE: return setStage(first, image, RGBGEN_LIGHTING_DIFFUSE, ALPHAGEN_IDENTITY, GLSTATE_DEPTHMASK);
    case LMI_VERTEX: return setStage(first, image, RGBGEN_EXACT_VERTEX, ALPHAGEN_SKIP, GLSTATE_DEPTHMASK);
    case LMI_2D:
        return setStage(first, image, RGBGEN_VERTEX, ALPHAGEN_VERTEX,
                        GLSTATE_NO_DEPTHTEST | GLSTATE_SRC_SRC_ALPHA | GLSTATE_DST_ONE_MINUS_SRC_ALPHA);
    case LMI_WHITE:
        // This case and the lightmap one leave the switch to get the second stage below; the
        // others return with a single stage.
        setStage(first, imageRegistry.whiteImage, RGBGEN_IDENTITY_LIGHTING, ALPHAGEN_IDENTITY, GLSTATE_DEPTHMASK);
        break;
    default:
        setStage(first, draft.lightmapImage(), RGBGEN_IDENTITY, ALPHAGEN_IDENTITY, GLSTATE_DEPTHMASK);
        first.bundle[0].isLightmap = true;
    }
    // Multiplies the image with what the first stage drew: a light of 0.5 and a texel of 0.8 give
    // 0.4.
    setStage(draft.stages[1], image, RGBGEN_IDENTITY, ALPHAGEN_IDENTITY, GLSTATE_SRC_DST_COLOR | GLSTATE_DST_ZERO);
}

// False when the name has neither a sound script nor an image.
static bool fillDraft(shaderDraft_t& draft, const char* name, bool mipmap)
{
    if (const char* text = R_FindShaderText(draft.shader.name)) {
        if (rcvars.r_printShaders->integer)
            R_Print("*SHADER* %s\n", name);
        // A script that fails to parse makes the shader a default one; the image of that name is
        // not tried instead.
        return R_ParseShaderBody(draft, text);
    }

    fixedText_t<MAX_VKPATH> path(name);
    COM_AddMissingExtension(path.chars, ".tga");
    // The one flag also picks the wrapping: mipmapped images repeat, the others clamp at their
    // edges.
    imageRecord_t* const image = R_FindImageFile(path.c_str(), mipmap, mipmap, mipmap ? GL_REPEAT : GL_CLAMP);
    if (image)
        setImplicitStages(draft, image);
    else
        R_DevPrint("Couldn't find image for shader %s\n", name);
    return image != nullptr;
}

shaderRecord_t& R_FindShader(const char* name, int lightmapIndex, bool mipmap)
{
    if (!name || !*name)
        return *shaderRegistry.defaultShader;
    // With 4 lightmaps, 3 is kept and 4 becomes LMI_VERTEX, while the negative LMI values pass
    // unchanged. This has to precede the search, which compares the index.
    if (lightmapIndex >= worldState.numLightmaps)
        lightmapIndex = LMI_VERTEX;

    // A name that failed once fails for every lightmap.
    const std::string_view wanted = storedName(name);
    for (shaderRecord_t* shader = chainOf(wanted); shader; shader = shader->hashLink) {
        // The mipmap flag is not compared, so the first registration of a name and lightmap
        // decides it for later callers.
        if ((shader->lightmapIndex == lightmapIndex || shader->defaultShader) && VK_EqualNoCase(shader->name, wanted))
            return *shader;
    }

    // Only a miss waits, so looking up a known shader does not stall on the render thread.
    waitForShaderReaders();
    shaderDraft_t draft(wanted, lightmapIndex);
    // A failure is registered too, which spares later lookups of the name another search for its
    // script and image.
    draft.shader.defaultShader = !fillDraft(draft, name, mipmap);
    return R_FinishShader(draft);
}

static rhandle_t registerShader(const char* name, int lightmapIndex, bool mipmap)
{
    if (!renderer.registered)
        return 0;
    // Refused here rather than cut, unlike in R_FindShader, which shortens the name.
    if (name && std::strlen(name) >= MAX_VKPATH) {
        Com_Print("Shader name exceeds MAX_VKPATH\n");
        return 0;
    }
    const shaderRecord_t& shader = R_FindShader(name, lightmapIndex, mipmap);
    // A failed name has a record with an index of its own, but the caller gets 0, the handle of
    // the default shader.
    return shader.defaultShader ? 0 : shader.index;
}

rhandle_t RE_RegisterShaderLightMap(const char* name, int lightmapIndex)
{
    return registerShader(name, lightmapIndex, true);
}

rhandle_t RE_RegisterShaderMipmapped(const char* name)
{
    return registerShader(name, LMI_2D, true);
}

rhandle_t RE_RegisterShaderUnmipped(const char* name)
{
    return registerShader(name, LMI_2D, false);
}

shaderRecord_t& R_GetShaderByHandle(rhandle_t handle)
{
    if (handle >= 0 && handle < shaderRegistry.count)
        return *shaderRegistry.byHandle[handle];
    R_Warn("R_GetShaderByHandle: out of range hShader '%d'\n", handle);
    return *shaderRegistry.defaultShader;
}

// Whatever its lightmap; the default shader when there is none.
static shaderRecord_t& R_ShaderByName(const char* name)
{
    const std::string_view wanted = storedName(name);
    for (shaderRecord_t* shader = chainOf(wanted); shader && *name; shader = shader->hashLink) {
        if (VK_EqualNoCase(shader->name, wanted))
            return *shader;
    }
    return *shaderRegistry.defaultShader;
}

// Null when it cannot be had.
static shaderRecord_t* findForRemap(const char* name)
{
    shaderRecord_t* shader = &R_ShaderByName(name);
    // An unknown name is registered as for lightmap 0, which R_FindShader turns into LMI_VERTEX
    // when the world has no lightmaps. A failed registration gives handle 0, hence the default
    // shader and a null result.
    if (shader == shaderRegistry.defaultShader)
        shader = &R_GetShaderByHandle(RE_RegisterShaderLightMap(name, 0));
    return shader != shaderRegistry.defaultShader ? shader : nullptr;
}

void R_RemapShader(const char* oldName, const char* newName, const char* timeOffset)
{
    if (!renderer.registered)
        return;
    const shaderRecord_t* const old = findForRemap(oldName);
    if (!old) {
        R_Warn("WARNING: R_RemapShader: shader %s not found\n", oldName);
        return;
    }
    shaderRecord_t* const replacement = findForRemap(newName);
    if (!replacement) {
        R_Warn("WARNING: R_RemapShader: new shader %s not found\n", newName);
        return;
    }

    // Needed even after the lookups above, as they do not wait when both shaders already exist.
    waitForShaderReaders();
    // Variants for other lightmaps are remapped too. They share this chain because the hash takes
    // only the name.
    for (shaderRecord_t* shader = chainOf(old->name); shader; shader = shader->hashLink) {
        // The replacement must not point to itself; it gets null, which also ends an earlier remap
        // of that record.
        if (VK_EqualNoCase(shader->name, old->name))
            shader->remappedShader = shader != replacement ? replacement : nullptr;
    }
    if (timeOffset)
        replacement->timeOffset = static_cast<float>(VK_atof(timeOffset));
}

static shaderRecord_t* makeInternalShader(const char* name, float sort)
{
    shaderDraft_t draft(name, LMI_NONE);
    // Set before finishing, because registration places the shader by its sort.
    draft.shader.sort = sort;
    setStage(draft.stages[0], imageRegistry.defaultImage, RGBGEN_BAD, ALPHAGEN_IDENTITY, GLSTATE_DEPTHMASK);
    return &R_FinishShader(draft);
}

static void R_MakeInternalShaders()
{
    // Emptied so that lookups cannot reach records from an earlier start.
    shaderHash = {};
    shaderRegistry.count = 0;
    // Must be the first one made: it gets index 0, which registerShader returns for failures.
    shaderRegistry.defaultShader = makeInternalShader("<default>", SORT_OPAQUE);
    shaderRegistry.shadowShader = makeInternalShader("<stencil shadow>", SORT_STENCIL_SHADOW);
}

void R_InitShaders()
{
    R_Print("\n----- R_InitShaders -----\n");
    COM_StartParse("R_InitShaders");
    const int32_t startTime = Sys_ClockMsec();
    const int freeAtStart = Hunk_FreeSpace();

    R_MakeInternalShaders();
    const shaderTextCounts_t counts = R_LoadShaderFiles();
    // Looked up only after the script files are loaded; before that, fillDraft would have no
    // scripts to find and would try images of these names.
    shaderRegistry.projectionShadowShader = &R_FindShader("projectionShadow", LMI_NONE, true);
    shaderRegistry.flareShader = &R_FindShader("flareShader", LMI_NONE, true);
    shaderRegistry.sunShader = &R_FindShader("sun", LMI_NONE, true);

    R_Print("-------------------------\n");
    R_Print("%d shader files read \n", counts.files);
    R_Print("%d shaders found\n", counts.blocks);
    R_Print("%d code lines\n", COM_ParseLineNumber());
    // The drop in free hunk space since the start: 3145728 bytes print as 3.00.
    R_Print("%.2f MB shader data\n", (freeAtStart - Hunk_FreeSpace()) / (1024.0 * 1024.0));
    R_Print("%.3f seconds\n", Math_WrapSub(Sys_ClockMsec(), startTime) / 1000.0);
    R_Print("-------------------------\n\n");
    COM_StartParse("");
}

// Each label is six characters wide, blanks included, to keep the columns of the listing aligned.
static const char* environmentLabel(int multitextureEnv)
{
    switch (multitextureEnv) {
    case GL_ADD: return "MT(a) ";
    case GL_MODULATE: return "MT(m) ";
    case GL_DECAL: return "MT(d) ";
    default: return "      ";
    }
}

// A record holds its iterator only as a function pointer, so the label comes from comparing
// addresses; those not named here count as "gen ".
static const char* iteratorLabel(stageIterator_t iterator)
{
    if (iterator == RB_StageIteratorSky)
        return "sky ";
    if (iterator == RB_StageIteratorLightmappedMultitexture)
        return "lmmt";
    if (iterator == RB_StageIteratorVertexLitTexturedUnfogged)
        return "vlt ";
    return "gen ";
}

void R_ListShaders()
{
    R_Print("-----------------------\n");
    // The command itself counts as an argument, so more than 1 means that something followed it.
    // That switches from the order of creation to the order of drawing.
    const auto& list = ri.argCount() > 1 ? shaderRegistry.sorted : shaderRegistry.byHandle;
    // Limited to the registered entries, since both arrays have room for MAX_SHADERS.
    for (const shaderRecord_t* shader : std::span(list).first(shaderRegistry.count)) {
        R_Print("%i %s%s%s%s", shader->numUnfoggedPasses, shader->lightmapIndex >= 0 ? "L " : "  ",
                environmentLabel(shader->multitextureEnv), shader->explicitlyDefined ? "E " : "  ",
                iteratorLabel(shader->stageIterator));
        R_Print(shader->defaultShader ? ": %s (DEFAULTED)\n" : ": %s\n", shader->name);
    }
    R_Print("%i total shaders\n", shaderRegistry.count);
    R_Print("------------------\n");
}
