// A script's block and its general keywords. The stages inside it are read by shader_stage_parser.cpp.
#include "collision/contents.h"
#include "renderer/backend/tess.h"
#include "renderer/gl_device.h"
#include "renderer/resources/shader_script.h"
#include "renderer/resources/world.h"

// Reads one shader's block from its opening to its closing brace into a draft. R_ParseShaderBody
// pulls keywords from the script: an opening brace passes the next stage slot to R_ParseStage, and
// other words go to parseGeneralKeyword, which leaves the longer ones to parsers of their own.
// They all share the script's cursor, so a parser that leaves parameters unread leaves them to be
// taken for keywords. A bad value often brings just a warning and a default, but an unknown
// keyword, a broken fog colour or a failed stage ends the shader.
constexpr float DEFAULT_CLOUD_HEIGHT = 512;
// Stands in for 1 / 0 in a wave deform, as if the divisor had been 0.01.
constexpr float ZERO_DIVISOR_SPREAD = 100;

namespace {

// A row sets bits in one of the two words and leaves the other 0, so both can be merged into the
// shader without a test.
struct surfaceParm_t {
    int32_t surfaceFlags, contentFlags;
};

} // namespace

// Two rows need care. "fog" sets the content flag that lets a shader without stages count as
// defined, while "sky" sets a surface flag alone; it is skyparms that makes the shader a sky.
constexpr namedValue_t<surfaceParm_t> surfaceParms[] = {
    {"water", {0, CONTENTS_WATER}},
    {"slime", {0, CONTENTS_SLIME}},
    {"lava", {0, CONTENTS_LAVA}},
    {"playerclip", {0, CONTENTS_PLAYER_CLIP}},
    {"monsterclip", {0, CONTENTS_MONSTER_CLIP}},
    {"nodrop", {0, CONTENTS_NO_DROP}},
    {"nonsolid", {SURFACE_NON_SOLID, 0}},
    {"origin", {0, CONTENTS_ORIGIN}},
    {"trans", {0, CONTENTS_TRANSLUCENT}},
    {"detail", {0, CONTENTS_DETAIL}},
    {"structural", {0, CONTENTS_STRUCTURAL}},
    {"areaportal", {0, CONTENTS_AREA_PORTAL}},
    {"clusterportal", {0, CONTENTS_CLUSTER_PORTAL}},
    {"donotenter", {0, CONTENTS_DO_NOT_ENTER}},
    {"fog", {0, CONTENTS_FOG}},
    {"sky", {SURFACE_SKY, 0}},
    {"lightfilter", {SURFACE_LIGHT_FILTER, 0}},
    {"alphashadow", {SURFACE_ALPHA_SHADOW, 0}},
    {"hint", {SURFACE_HINT, 0}},
    {"slick", {SURFACE_SLICK, 0}},
    {"noimpact", {SURFACE_NO_IMPACT, 0}},
    {"nomarks", {SURFACE_NO_MARKS, 0}},
    {"ladder", {SURFACE_LADDER, 0}},
    {"nodamage", {SURFACE_NO_DAMAGE, 0}},
    {"metalsteps", {SURFACE_METAL_STEPS, 0}},
    {"flesh", {SURFACE_FLESH, 0}},
    {"nosteps", {SURFACE_NO_STEPS, 0}},
    {"nodraw", {SURFACE_NO_DRAW, 0}},
    {"pointlight", {SURFACE_POINT_LIGHT, 0}},
    {"nolightmap", {SURFACE_NO_LIGHTMAP, 0}},
    {"nodlight", {SURFACE_NO_DYNAMIC_LIGHT, 0}},
    {"dust", {SURFACE_DUST, 0}},
};

constexpr namedValue_t<waveFunc_t> WAVE_FUNCS[] = {
    {"sin", WAVE_SIN},
    {"square", WAVE_SQUARE},
    {"triangle", WAVE_TRIANGLE},
    {"sawtooth", WAVE_SAWTOOTH},
    {"inversesawtooth", WAVE_INVERSE_SAWTOOTH},
    {"noise", WAVE_NOISE},
};

// The text deforms are missing here because deformKindNamed recognizes them by prefix and digit.
constexpr namedValue_t<deformKind_t> DEFORM_KINDS[] = {
    {"projectionShadow", DEFORM_PROJECTION_SHADOW},
    {"autosprite", DEFORM_AUTOSPRITE},
    {"autosprite2", DEFORM_AUTOSPRITE2},
    {"bulge", DEFORM_BULGE},
    {"wave", DEFORM_WAVE},
    {"normal", DEFORM_NORMALS},
    {"move", DEFORM_MOVE},
};

constexpr namedValue_t<cullType_t> CULL_TYPES[] = {
    {"none", CULL_TWOSIDED}, {"twosided", CULL_TWOSIDED}, {"disable", CULL_TWOSIDED},
    {"back", CULL_BACK},     {"backside", CULL_BACK},     {"backsided", CULL_BACK},
};

// The values are floats because a script may also give a number of its own, even one between two
// named sorts.
constexpr namedValue_t<float> SORTS[] = {
    {"portal", SORT_PORTAL},          {"sky", SORT_SKY},       {"opaque", SORT_OPAQUE},     {"decal", SORT_DECAL},
    {"seeThrough", SORT_SEE_THROUGH}, {"banner", SORT_BANNER}, {"additive", SORT_ADDITIVE}, {"nearest", SORT_NEAREST},
    {"underwater", SORT_UNDERWATER},
};

// An unknown name falls back to a sine after the warning, so callers always get a usable function.
// The stage parser's stretch uses this too.
waveFunc_t R_WaveFuncForName(const shaderScript_t& script, const char* name)
{
    const std::optional<waveFunc_t> func = R_ValueNamed(WAVE_FUNCS, name);
    if (!func)
        R_Warn("WARNING: invalid genfunc name '%s' in shader '%s'\n", name, script.name);
    return func.value_or(WAVE_SIN);
}

// Expects a function name, then base, amplitude, phase and frequency. If the name is missing the
// line has ended, so the numbers fail as well and one warning covers both. Numbers read before a
// gap are kept.
void R_ParseWave(shaderScript_t& script, waveParams_t& wave)
{
    if (const char* func = script.parameter(); *func)
        wave.func = R_WaveFuncForName(script, func);
    if (!script.numbers(wave.base, wave.amplitude, wave.phase, wave.frequency))
        R_Warn("WARNING: missing waveform parm in shader '%s'\n", script.name);
}

// The token has to be the parenthesis and nothing else.
static bool readParenthesis(shaderScript_t& script, std::string_view parenthesis)
{
    const bool found = script.parameter() == parenthesis;
    if (!found)
        R_Warn("WARNING: missing parenthesis in shader '%s'\n", script.name);
    return found;
}

// Expects a form like ( 0.5 0.5 1 ). On failure the components already read stay in the vector, so
// callers that go on regardless should give it a starting value.
bool R_ParseShaderVector(shaderScript_t& script, vec3f_t& vector)
{
    if (!readParenthesis(script, "("))
        return false;
    if (!script.numbers(vector.x, vector.y, vector.z)) {
        R_Warn("WARNING: missing vector element in shader '%s'\n", script.name);
        return false;
    }
    return readParenthesis(script, ")");
}

// The result belongs to the world and not to the shader, so a later sun replaces an earlier one.
// Numbers missing at the end of the line stay 0.
static void parseSun(shaderScript_t& script)
{
    vec3f_t color{};
    float intensity = 0, degrees = 0, elevation = 0;
    script.numbers(color.x, color.y, color.z, intensity, degrees, elevation);

    const float around = degrees / 180 * MATH_PI;
    const float up = elevation / 180 * MATH_PI;
    // The colour gives just the hue, as normalizing removes its strength; the intensity sets the
    // brightness.
    worldState.sunLight = Vec3_Normalized(color) * intensity;
    // The direction has unit length. With 90 degrees and an elevation of 30 it is (0, 0.87, 0.5).
    worldState.sunDirection = {std::cos(around) * std::cos(up), std::sin(around) * std::cos(up), std::sin(up)};
}

static std::optional<deformKind_t> deformKindNamed(const char* name)
{
    if (!VK_StartsWithNoCase(name, "text"))
        return R_ValueNamed(DEFORM_KINDS, name);
    // Reading the fifth character is valid even for plain "text", where it is the terminating zero
    // and gives -48. That and other characters out of range select text 0, while "text3" gives 3
    // if there are that many.
    const int text = name[4] - '0';
    // The text kinds must have consecutive values from DEFORM_TEXT0 on.
    return static_cast<deformKind_t>(DEFORM_TEXT0 + (text >= 0 && text < DEFORM_TEXT_COUNT ? text : 0));
}

// False when a number is missing. An incomplete wave is only warned of.
static bool readDeformParameters(shaderScript_t& script, deformKind_t kind, deformRecord_t& deform)
{
    switch (kind) {
    case DEFORM_BULGE: return script.numbers(deform.bulgeWidth, deform.bulgeHeight, deform.bulgeSpeed);
    // Normals borrow two fields of the wave and read no wave function.
    case DEFORM_NORMALS: return script.numbers(deform.wave.amplitude, deform.wave.frequency);
    case DEFORM_MOVE:
        if (!script.numbers(deform.moveVector.x, deform.moveVector.y, deform.moveVector.z))
            return false;
        R_ParseWave(script, deform.wave);
        return true;
    case DEFORM_WAVE: {
        float divisor = 0;
        if (!script.numbers(divisor))
            return false;
        if (divisor == 0)
            R_Warn("WARNING: illegal div value of 0 in deformVertexes command for shader '%s'\n", script.name);
        // The script gives a divisor and the record keeps its reciprocal, so a divisor of 100 is
        // stored as 0.01.
        deform.spread = divisor == 0 ? ZERO_DIVISOR_SPREAD : 1 / divisor;
        R_ParseWave(script, deform.wave);
        return true;
    }
    // The remaining kinds, such as the sprites and the texts, take no parameters.
    default: return true;
    }
}

// A deform that cannot be read still takes its place, as DEFORM_NONE.
static void R_ParseDeform(shaderScript_t& script, shaderRecord_t& shader)
{
    const char* name = script.parameter();
    if (!*name) {
        R_Warn("WARNING: missing deform parm in shader '%s'\n", script.name);
        return;
    }
    // Tested before the count goes up, so the index below stays inside the array.
    if (shader.numDeforms == MAX_SHADER_DEFORMS) {
        R_Warn("WARNING: MAX_SHADER_DEFORMS in '%s'\n", script.name);
        return;
    }

    // The slot is taken first and its kind is set last, after the parameters have been read. A
    // half-read record therefore never carries a kind that would have it applied.
    deformRecord_t& deform = shader.deforms[shader.numDeforms++];
    const std::optional<deformKind_t> kind = deformKindNamed(name);
    if (!kind)
        R_Warn("WARNING: unknown deformVertexes subtype '%s' found in shader '%s'\n", name, script.name);
    else if (readDeformParameters(script, *kind, deform))
        deform.kind = *kind;
    else if (kind == DEFORM_BULGE)
        R_Warn("WARNING: missing deformVertexes bulge parm in shader '%s'\n", script.name);
    else
        R_Warn("WARNING: missing deformVertexes parm in shader '%s'\n", script.name);
}

// False when the parameter is missing.
static bool readSkyBox(shaderScript_t& script, skyBox_t& box, int glWrapClampMode)
{
    // The order must match the sides of skyBox_t: for the name "env/sm" the first side is
    // env/sm_rt.tga.
    constexpr const char* SIDES[] = {"rt", "bk", "lf", "ft", "up", "dn"};

    const std::string_view name = script.parameter();
    // A "-" means that there is no box. The loop then does nothing, yet the function returns true
    // because the parameter was present.
    for (size_t side = 0; side < box.size() && !name.empty() && name != "-"; side++) {
        char path[MAX_VKPATH];
        Com_sprintf(path, "%s_%s.tga", name.data(), SIDES[side]);
        imageRecord_t* const image = R_FindImageFile(path, true, true, glWrapClampMode);
        // A side that cannot be found shows the default image, so a named box has no empty sides.
        box[side] = image ? image : imageRegistry.defaultImage;
    }
    return !name.empty();
}

// Expects outer box, cloud height and inner box, as in "env/sm 512 -". The shader becomes a sky
// once all three are there; if one is missing, what was read before it stays in the record but
// isSky is not set.
static void R_ParseSkyParms(shaderScript_t& script, shaderRecord_t& shader)
{
    if (readSkyBox(script, shader.outerBox, GL_CLAMP_TO_EDGE) && script.numbers(shader.cloudHeight)) {
        if (shader.cloudHeight == 0)
            shader.cloudHeight = DEFAULT_CLOUD_HEIGHT;
        // The coordinates depend on the height, so the default must be in place before this call.
        R_InitCloudTexCoords(shader.cloudHeight);
        if (readSkyBox(script, shader.innerBox, GL_REPEAT)) {
            shader.isSky = true;
            return;
        }
    }
    R_Warn("WARNING: 'skyParms' missing parameter in shader '%s'\n", script.name);
}

// Flags add up over several lines, and an unknown name is passed over without a warning.
static void R_ParseSurfaceParm(shaderScript_t& script, shaderRecord_t& shader)
{
    if (const std::optional<surfaceParm_t> parm = R_ValueNamed(surfaceParms, script.parameter())) {
        shader.surfaceFlags |= parm->surfaceFlags;
        shader.contentFlags |= parm->contentFlags;
    }
}

// A bad colour fails the whole shader, but a missing depth brings just a warning. Anything behind
// the depth is skipped, or it would be read as the next keyword.
static bool parseFogParms(shaderScript_t& script, shaderRecord_t& shader)
{
    if (!R_ParseShaderVector(script, shader.fogColor))
        return false;
    if (script.numbers(shader.fogDepthForOpaque))
        script.skipLine();
    else
        R_Warn("WARNING: missing parm for 'fogParms' keyword in shader '%s'\n", script.name);
    return true;
}

// A missing or unknown mode keeps the cull type the shader already had.
static void parseCull(shaderScript_t& script, shaderRecord_t& shader)
{
    const char* mode = script.parameter();
    if (!*mode)
        R_Warn("WARNING: missing cull parms in shader '%s'\n", script.name);
    else if (const std::optional<cullType_t> cullType = R_ValueNamed(CULL_TYPES, mode))
        shader.cullType = *cullType;
    else
        R_Warn("WARNING: invalid cull parm '%s' in shader '%s'\n", mode, script.name);
}

static void R_ParseSort(shaderScript_t& script, shaderRecord_t& shader)
{
    // Names are tried first and anything else is read as a number, so "sort additive" and "sort 9"
    // both work.
    if (const char* sort = script.parameter(); *sort)
        shader.sort = R_ValueNamed(SORTS, sort).value_or(static_cast<float>(VK_atof(sort)));
    else
        R_Warn("WARNING: missing sort parameter in shader '%s'\n", script.name);
}

// False when the block fails.
static bool parseGeneralKeyword(shaderScript_t& script, const char* keyword, shaderRecord_t& shader)
{
    const auto is = [&](const char* name) { return VK_EqualNoCase(keyword, name); };
    // This must stay ahead of the prefix test, since "vkmap_sun" also begins with "vkmap" and
    // would be skipped as a compiler keyword.
    if (is("vkmap_sun"))
        parseSun(script);
    else if (VK_StartsWithNoCase(keyword, "vker") || VK_StartsWithNoCase(keyword, "vkmap") || is("tesssize"))
        script.skipLine(); // meant for the editor and the map compiler
    else if (is("light"))
        script.parameter();
    else if (is("deformVertexes"))
        R_ParseDeform(script, shader);
    else if (is("clampTime"))
        script.numbers(shader.clampTime);
    else if (is("surfaceParm"))
        R_ParseSurfaceParm(script, shader);
    else if (is("nomipmaps"))
        shader.noMipMaps = shader.noPicMip = true;
    else if (is("nopicmip"))
        shader.noPicMip = true;
    else if (is("polygonOffset"))
        shader.polygonOffset = true;
    else if (is("entityMergable"))
        shader.entityMergable = true;
    else if (is("fogParms"))
        return parseFogParms(script, shader);
    else if (is("portal"))
        shader.sort = SORT_PORTAL;
    else if (is("skyparms"))
        R_ParseSkyParms(script, shader);
    else if (is("cull"))
        parseCull(script, shader);
    else if (is("sort"))
        R_ParseSort(script, shader);
    else {
        // Failing is deliberate policy for the whole block: the caller stops at once, so the
        // keywords after this one are not read.
        R_Warn("WARNING: unknown general shader parameter '%s' in '%s'\n", keyword, script.name);
        return false;
    }
    return true;
}

// The text must begin at the opening brace. After a false result the draft may be partly filled.
bool R_ParseShaderBody(shaderDraft_t& draft, const char* text)
{
    shaderRecord_t& shader = draft.shader;
    shaderScript_t script(text, shader.name);
    if (const char* first = script.keyword(); std::strcmp(first, "{") != 0) {
        R_Warn("WARNING: expecting '{', found '%s' instead in shader '%s'\n", first, script.name);
        return false;
    }

    int stageCount = 0;
    // R_ParseStage consumes the closing brace of its stage, so a closing brace seen here is the
    // shader's own.
    for (std::string_view keyword = script.keyword(); keyword != "}"; keyword = script.keyword()) {
        // An empty keyword means that the text has ended. Without this test the loop would not
        // stop.
        if (keyword.empty()) {
            R_Warn("WARNING: no concluding '}' in shader %s\n", script.name);
            return false;
        }
        // The check comes before a slot is taken below, so a stage too many does not index past
        // the array.
        if (keyword == "{" && stageCount == STAGES_PER_SHADER) {
            R_Warn("WARNING: too many stages in shader '%s'\n", script.name);
            return false;
        }
        if (keyword == "{" ? !R_ParseStage(script, draft, draft.stages[stageCount++])
                           : !parseGeneralKeyword(script, keyword.data(), shader))
            return false;
    }
    // A block with nothing but "surfaceparm nolightmap" gives false here although it was read
    // without error, while its flags stay in the draft. One stage, a sky or "surfaceparm fog" is
    // enough for true.
    shader.explicitlyDefined = stageCount > 0 || shader.isSky || (shader.contentFlags & CONTENTS_FOG);
    return shader.explicitlyDefined;
}
