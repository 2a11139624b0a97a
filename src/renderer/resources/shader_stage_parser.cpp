// One stage of a shader's script: its texture, its generators and its GL state.
#include "core/numeric.h"
#include "renderer/gl_device.h"
#include "renderer/resources/shader_script.h"

// Turns the text between a stage's braces into a shaderStage_t. R_ParseStage feeds keywords to a
// stageParser_t, whose methods read their parameters from the shared script and fill the stage's
// generators and first texture bundle. GL state is gathered apart in the parser, because blend,
// depth and alpha test come from separate keywords in whatever order the script has them; finish()
// settles it and stores it in the stage after the closing brace. A method that returns false ends
// the stage and with it the shader, while many wrong names just warn and fall back.
constexpr float DEFAULT_PORTAL_RANGE = 256;
// Width and height at which a cinematic is asked to play.
constexpr int VIDEO_MAP_SIZE = 256;
constexpr int VIDEO_MAP_FLAGS = 26; // the cinematic loops, is silent and goes to a texture

constexpr namedValue_t<glStateBits> ALPHA_TESTS[] = {
    {"GT0", GLSTATE_ATEST_GT_0},
    {"LT128", GLSTATE_ATEST_LT_HALF},
    {"GE128", GLSTATE_ATEST_GE_HALF},
};

// Less-or-equal is the state without the bit, so its value is 0 and choosing it clears an earlier
// "equal".
constexpr namedValue_t<glStateBits> DEPTH_FUNCS[] = {{"lequal", 0}, {"equal", GLSTATE_DEPTHFUNC_EQUAL}};

// Shorthands for a pair of factors: "filter" is source * picture + picture * 0, and "blend" is the
// usual mix by source alpha.
constexpr namedValue_t<glStateBits> WHOLE_BLENDS[] = {
    {"add", GLSTATE_SRC_ONE | GLSTATE_DST_ONE},
    {"filter", GLSTATE_SRC_DST_COLOR | GLSTATE_DST_ZERO},
    {"blend", GLSTATE_SRC_SRC_ALPHA | GLSTATE_DST_ONE_MINUS_SRC_ALPHA},
};

// Source and destination factors occupy different bits, so a name such as GL_ONE needs a value in
// each of two tables.
constexpr namedValue_t<glStateBits> SRC_BLENDS[] = {
    {"GL_ONE", GLSTATE_SRC_ONE},
    {"GL_ZERO", GLSTATE_SRC_ZERO},
    {"GL_DST_COLOR", GLSTATE_SRC_DST_COLOR},
    {"GL_ONE_MINUS_DST_COLOR", GLSTATE_SRC_ONE_MINUS_DST_COLOR},
    {"GL_SRC_ALPHA", GLSTATE_SRC_SRC_ALPHA},
    {"GL_ONE_MINUS_SRC_ALPHA", GLSTATE_SRC_ONE_MINUS_SRC_ALPHA},
    {"GL_DST_ALPHA", GLSTATE_SRC_DST_ALPHA},
    {"GL_ONE_MINUS_DST_ALPHA", GLSTATE_SRC_ONE_MINUS_DST_ALPHA},
    {"GL_SRC_ALPHA_SATURATE", GLSTATE_SRC_ALPHA_SATURATE},
};

// The colour factors here are those of the source, while the table above has those of the
// destination. GL_SRC_COLOR is therefore unknown as a source factor and becomes GL_ONE.
constexpr namedValue_t<glStateBits> DST_BLENDS[] = {
    {"GL_ONE", GLSTATE_DST_ONE},
    {"GL_ZERO", GLSTATE_DST_ZERO},
    {"GL_SRC_ALPHA", GLSTATE_DST_SRC_ALPHA},
    {"GL_ONE_MINUS_SRC_ALPHA", GLSTATE_DST_ONE_MINUS_SRC_ALPHA},
    {"GL_DST_ALPHA", GLSTATE_DST_DST_ALPHA},
    {"GL_ONE_MINUS_DST_ALPHA", GLSTATE_DST_ONE_MINUS_DST_ALPHA},
    {"GL_SRC_COLOR", GLSTATE_DST_SRC_COLOR},
    {"GL_ONE_MINUS_SRC_COLOR", GLSTATE_DST_ONE_MINUS_SRC_COLOR},
};

// RGBGEN_BAD has no name here. It marks a stage whose script chose no generator, and finish()
// replaces it.
constexpr namedValue_t<rgbGen_t> RGB_GENS[] = {
    {"wave", RGBGEN_WAVE},
    {"const", RGBGEN_CONST},
    {"identity", RGBGEN_IDENTITY},
    {"identityLighting", RGBGEN_IDENTITY_LIGHTING},
    {"entity", RGBGEN_ENTITY},
    {"oneMinusEntity", RGBGEN_ONE_MINUS_ENTITY},
    {"vertex", RGBGEN_VERTEX},
    {"exactVertex", RGBGEN_EXACT_VERTEX},
    {"lightingDiffuse", RGBGEN_LIGHTING_DIFFUSE},
    {"oneMinusVertex", RGBGEN_ONE_MINUS_VERTEX},
};

constexpr namedValue_t<alphaGen_t> ALPHA_GENS[] = {
    {"wave", ALPHAGEN_WAVE},
    {"const", ALPHAGEN_CONST},
    {"identity", ALPHAGEN_IDENTITY},
    {"entity", ALPHAGEN_ENTITY},
    {"oneMinusEntity", ALPHAGEN_ONE_MINUS_ENTITY},
    {"vertex", ALPHAGEN_VERTEX},
    {"lightingSpecular", ALPHAGEN_LIGHTING_SPECULAR},
    {"oneMinusVertex", ALPHAGEN_ONE_MINUS_VERTEX},
    {"portal", ALPHAGEN_PORTAL},
};

// "base" is another word for "texture". A stage without this keyword gets its coordinates in
// completeStage.
constexpr namedValue_t<tcGen_t> TC_GENS[] = {
    {"environment", TCGEN_ENVIRONMENT}, {"lightmap", TCGEN_LIGHTMAP},
    {"texture", TCGEN_TEXTURE},         {"base", TCGEN_TEXTURE},
    {"vector", TCGEN_VECTOR},
};

constexpr namedValue_t<tcModKind_t> TC_MODS[] = {
    {"turb", TCMOD_TURB},
    {"scale", TCMOD_SCALE},
    {"scroll", TCMOD_SCROLL},
    {"stretch", TCMOD_STRETCH},
    {"transform", TCMOD_TRANSFORM},
    {"rotate", TCMOD_ROTATE},
    {"entityTranslate", TCMOD_ENTITY_TRANSLATE},
};

// False, after a warning, when a parameter is missing.
static bool readTcModParameters(shaderScript_t& script, tcModKind_t kind, tcModRecord_t& mod, const char* shaderName)
{
    // Turb and stretch both keep their numbers in the wave, but turb takes no function name.
    waveParams_t& wave = mod.wave;
    switch (kind) {
    case TCMOD_TURB:
        if (!script.numbers(wave.base))
            R_Warn("WARNING: missing tcMod turb parms in shader '%s'\n", shaderName);
        else if (!script.numbers(wave.amplitude, wave.phase, wave.frequency))
            R_Warn("WARNING: missing tcMod turb in shader '%s'\n", shaderName);
        else
            return true;
        return false;
    case TCMOD_SCALE:
        if (script.numbers(mod.scale[0], mod.scale[1]))
            return true;
        R_Warn("WARNING: missing scale parms in shader '%s'\n", shaderName);
        return false;
    case TCMOD_SCROLL:
        if (script.numbers(mod.scroll[0], mod.scroll[1]))
            return true;
        R_Warn("WARNING: missing scale scroll parms in shader '%s'\n", shaderName);
        return false;
    case TCMOD_STRETCH:
        // If the name is missing the line is over, so the numbers below fail too and the warning
        // there covers both.
        if (const char* func = script.parameter(); *func)
            wave.func = R_WaveFuncForName(script, func);
        if (script.numbers(wave.base, wave.amplitude, wave.phase, wave.frequency))
            return true;
        R_Warn("WARNING: missing stretch parms in shader '%s'\n", shaderName);
        return false;
    case TCMOD_TRANSFORM:
        // The four matrix entries come first, row by row, and the translation last.
        if (script.numbers(mod.matrix[0][0], mod.matrix[0][1], mod.matrix[1][0], mod.matrix[1][1], mod.translate[0],
                           mod.translate[1]))
            return true;
        R_Warn("WARNING: missing transform parms in shader '%s'\n", shaderName);
        return false;
    case TCMOD_ROTATE:
        if (script.numbers(mod.rotateSpeed))
            return true;
        R_Warn("WARNING: missing tcMod rotate parms in shader '%s'\n", shaderName);
        return false;
    // The entity's translation is not in the script, so there is nothing to read.
    default: return true;
    }
}

// Takes the whole line, whatever is on it. A tcMod that cannot be read still takes its place, as TCMOD_NONE.
static void R_ParseTcMod(shaderScript_t& script, texBundle_t& bundle)
{
    // Tested before a slot is taken, as the increment below would otherwise pass the end of the
    // modifiers.
    if (bundle.numTexMods == TCMODS_PER_STAGE)
        R_DropError("ERROR: too many tcMod stages in shader '%s'\n", script.name);
    tcModRecord_t& mod = bundle.texMods[bundle.numTexMods++];

    // The line is copied first and then read from the copy. Surplus or unknown words end up there
    // as well, so none of them can be mistaken for the next keyword of the stage.
    char line[MAX_STRING_CHARS] = "";
    for (const char* token = script.parameter(); *token; token = script.parameter()) {
        VK_strcat(line, token);
        VK_strcat(line, " ");
    }
    shaderScript_t words(line, script.name);
    const char* name = words.parameter();
    const std::optional<tcModKind_t> kind = R_ValueNamed(TC_MODS, name);
    // The kind is set last, so a modifier with missing numbers keeps its place without taking
    // effect.
    if (!kind)
        R_Warn("WARNING: unknown tcMod '%s' in shader '%s'\n", name, script.name);
    else if (readTcModParameters(words, *kind, mod, script.name))
        mod.kind = *kind;
}

// Shared by both sides of a blend. The caller passes the bits that mean GL_ONE on its own side,
// because they differ between source and destination.
static glStateBits blendFactor(const shaderScript_t& script, const char* name, std::optional<glStateBits> found,
                               glStateBits one)
{
    if (!found)
        R_Warn("WARNING: unknown blend mode '%s' in shader '%s', substituting GL_ONE\n", name, script.name);
    return found.value_or(one);
}

static glStateBits R_SrcBlendBits(const shaderScript_t& script, const char* name)
{
    return blendFactor(script, name, R_ValueNamed(SRC_BLENDS, name), GLSTATE_SRC_ONE);
}

static glStateBits R_DstBlendBits(const shaderScript_t& script, const char* name)
{
    return blendFactor(script, name, R_ValueNamed(DST_BLENDS, name), GLSTATE_DST_ONE);
}

// Expects a value from 0 to 1, where 1 becomes 255.
static uint8_t colorByte(float value)
{
    return static_cast<uint8_t>(Math_FloatToInt(value * 255));
}

namespace {

// The functions that return bool give false when the stage fails.
struct stageParser_t {
    // The parser borrows the script, the draft and the stage, so it must not outlive the
    // R_ParseStage call that made it.
    shaderScript_t& script;
    shaderDraft_t& draft;
    shaderStage_t& stage;
    // A script describes a single texture per stage. The second bundle is filled later, when
    // R_CollapseMultitexture merges two stages.
    texBundle_t& bundle = stage.bundle[0];

    // Starts as an opaque stage that writes depth, and reaches the stage in finish().
    glStateBits state = GLSTATE_DEPTHMASK;
    // Remembers that the script asked for depth writing, so that a blendFunc further down does not
    // turn it off again.
    bool depthWriteIsExplicit = false;

    // Clearing the mask first lets a later keyword replace an earlier choice; merging two factors
    // bit by bit could give a third.
    void setState(glStateBits mask, glStateBits bits) { state = (state & ~mask) | bits; }

    // The image is loaded at once with the flags known so far, so nomipmaps and nopicmip affect a
    // stage only if they stand before it in the script. A missing image fails the stage and
    // thereby the shader.
    bool loadImage(imageRecord_t*& image, const char* name, int glWrapClampMode)
    {
        image = R_FindImageFile(name, !draft.shader.noMipMaps, !draft.shader.noPicMip, glWrapClampMode);
        if (!image)
            R_Warn("WARNING: R_FindImageFile could not find '%s' in shader '%s'\n", name, script.name);
        return image != nullptr;
    }

    bool parseMap()
    {
        const char* name = script.parameter();
        if (!*name) {
            R_Warn("WARNING: missing parameter for 'map' keyword in shader '%s'\n", script.name);
            return false;
        }
        if (VK_EqualNoCase(name, "$whiteimage")) {
            bundle.images[0] = imageRegistry.whiteImage;
        } else if (VK_EqualNoCase(name, "$lightmap")) {
            // The mark is used later to choose the texture coordinates and to put the lightmap in
            // the second unit.
            bundle.isLightmap = true;
            // Without a lightmap for this shader the draft returns the white image, so the stage
            // still has something to draw.
            bundle.images[0] = draft.lightmapImage();
        } else {
            return loadImage(bundle.images[0], name, GL_REPEAT);
        }
        return true;
    }

    bool parseClampMap()
    {
        const char* name = script.parameter();
        if (!*name) {
            R_Warn("WARNING: missing parameter for 'clampmap' keyword in shader '%s'\n", script.name);
            return false;
        }
        // Unlike map, this takes "$lightmap" and "$whiteimage" for ordinary file names.
        return loadImage(bundle.images[0], name, GL_CLAMP);
    }

    bool parseAnimMap()
    {
        const char* frequency = script.parameter();
        if (!*frequency) {
            R_Warn("WARNING: missing parameter for 'animMmap' keyword in shader '%s'\n", script.name);
            return false;
        }
        bundle.imageAnimationSpeed = static_cast<float>(VK_atof(frequency));
        for (const char* name = script.parameter(); *name; name = script.parameter()) {
            // Names beyond the limit are still read, just not loaded. Leaving the loop here would
            // leave them to be read as keywords, which would fail the stage.
            if (bundle.numImageAnimations == ANIM_FRAMES_PER_BUNDLE)
                continue;
            if (!loadImage(bundle.images[bundle.numImageAnimations], name, GL_REPEAT))
                return false;
            // Counts up after a successful load, so the count equals the frames that have an
            // image.
            bundle.numImageAnimations++;
        }
        return true;
    }

    bool parseVideoMap()
    {
        const char* name = script.parameter();
        if (!*name) {
            R_Warn("WARNING: missing parameter for 'videoMmap' keyword in shader '%s'\n", script.name);
            return false;
        }
        const int handle = ri.cinematicPlay(name, 0, 0, VIDEO_MAP_SIZE, VIDEO_MAP_SIZE, VIDEO_MAP_FLAGS);
        // The handle doubles as an index into the scratch images, hence the range check. When it
        // fails, the image stays as it was and the stage goes on; completeStages switches it off
        // if it has none.
        if (handle >= 0 && handle < SCRATCH_IMAGES) {
            bundle.videoMapHandle = handle;
            bundle.isVideoMap = true;
            bundle.images[0] = imageRegistry.scratchImages[handle];
        }
        return true;
    }

    bool parseAlphaFunc()
    {
        const char* name = script.parameter();
        if (!*name) {
            R_Warn("WARNING: missing parameter for 'alphaFunc' keyword in shader '%s'\n", script.name);
            return false;
        }
        const std::optional<glStateBits> test = R_ValueNamed(ALPHA_TESTS, name);
        if (!test)
            R_Warn("WARNING: invalid alphaFunc name '%s' in shader '%s'\n", name, script.name);
        // An unknown name removes the alpha test, even one set by an earlier alphaFunc.
        setState(GLSTATE_ATEST_BITS, test.value_or(0));
        return true;
    }

    bool parseDepthFunc()
    {
        const char* name = script.parameter();
        if (!*name) {
            R_Warn("WARNING: missing parameter for 'depthfunc' keyword in shader '%s'\n", script.name);
            return false;
        }
        // The mask is the single "equal" bit, and an unknown name leaves it as it was.
        if (const std::optional<glStateBits> func = R_ValueNamed(DEPTH_FUNCS, name))
            setState(GLSTATE_DEPTHFUNC_EQUAL, *func);
        else
            R_Warn("WARNING: unknown depthfunc '%s' in shader '%s'\n", name, script.name);
        return true;
    }

    // Accepts one word such as "add" or a pair of factors such as "GL_ONE GL_ONE". The first word
    // is tried as a shorthand, and if that fails it is taken as the source factor.
    void parseBlendFunc()
    {
        const char* name = script.parameter();
        if (const std::optional<glStateBits> blend = R_ValueNamed(WHOLE_BLENDS, name)) {
            setState(GLSTATE_BLEND_BITS, *blend);
        } else {
            if (*name)
                setState(GLSTATE_SRC_BITS, R_SrcBlendBits(script, name));
            // The source factor has been used by now, which matters because a token lasts only
            // until the next one is read.
            name = script.parameter();
            if (!*name) {
                // Returning here leaves depth writing on. A source factor that remains without a
                // destination is dropped by finish().
                R_Warn("WARNING: missing parm for blendFunc in shader '%s'\n", script.name);
                return;
            }
            setState(GLSTATE_DST_BITS, R_DstBlendBits(script, name));
        }
        // A blended surface that wrote depth would hide what is drawn behind it later. A
        // depthwrite after this line of the script sets the bit again, and one before it is
        // respected through the flag.
        if (!depthWriteIsExplicit)
            state &= ~GLSTATE_DEPTHMASK;
    }

    void parseRgbGen()
    {
        const char* name = script.parameter();
        const std::optional<rgbGen_t> generator = R_ValueNamed(RGB_GENS, name);
        if (!*name)
            R_Warn("WARNING: missing parameters for rgbGen in shader '%s'\n", script.name);
        else if (!generator)
            R_Warn("WARNING: unknown rgbGen parameter '%s' in shader '%s'\n", name, script.name);
        // A missing or unknown name keeps the generator the stage already had.
        stage.rgbGen = generator.value_or(stage.rgbGen);
        // An empty optional equals none of the kinds, so an unknown name reads no further
        // parameters.
        if (generator == RGBGEN_WAVE) {
            R_ParseWave(script, stage.rgbWave);
        } else if (generator == RGBGEN_CONST) {
            vec3f_t color{};
            R_ParseShaderVector(script, color);
            // The fourth byte is kept because alphaGen const stores its value there, so the two
            // keywords may come in either order.
            stage.constantColor = {colorByte(color.x), colorByte(color.y), colorByte(color.z), stage.constantColor[3]};
        } else if (generator == RGBGEN_VERTEX && stage.alphaGen == ALPHAGEN_IDENTITY) {
            // Vertex colour brings vertex alpha with it, unless another alpha generator was chosen
            // before. An alphaGen that follows still wins.
            stage.alphaGen = ALPHAGEN_VERTEX;
        }
    }

    void parseAlphaGen()
    {
        const char* name = script.parameter();
        const std::optional<alphaGen_t> generator = R_ValueNamed(ALPHA_GENS, name);
        if (!*name)
            R_Warn("WARNING: missing parameters for alphaGen in shader '%s'\n", script.name);
        else if (!generator)
            R_Warn("WARNING: unknown alphaGen parameter '%s' in shader '%s'\n", name, script.name);
        stage.alphaGen = generator.value_or(stage.alphaGen);
        if (generator == ALPHAGEN_WAVE) {
            R_ParseWave(script, stage.alphaWave);
        } else if (generator == ALPHAGEN_CONST) {
            // Writes just the alpha byte; the other three belong to rgbGen const.
            stage.constantColor[3] = colorByte(static_cast<float>(VK_atof(script.parameter())));
        } else if (generator == ALPHAGEN_PORTAL && !script.numbers(draft.shader.portalRange)) {
            draft.shader.portalRange = DEFAULT_PORTAL_RANGE;
            R_Warn("WARNING: missing range parameter for alphaGen portal in shader '%s', defaulting to 256\n",
                   script.name);
        }
    }

    void parseTcGen()
    {
        const char* name = script.parameter();
        const std::optional<tcGen_t> generator = R_ValueNamed(TC_GENS, name);
        if (!*name) {
            R_Warn("WARNING: missing texgen parm in shader '%s'\n", script.name);
            return;
        }
        if (!generator) {
            R_Warn("WARNING: unknown texgen parm in shader '%s'\n", script.name);
            return;
        }
        // With a value set here, completeStage no longer chooses the coordinates itself.
        bundle.tcGen = *generator;
        if (generator == TCGEN_VECTOR) {
            // A vector that cannot be read brings a warning from R_ParseShaderVector, and the
            // stage carries on.
            for (vec3f_t& vector : bundle.tcGenVectors)
                R_ParseShaderVector(script, vector);
        }
    }

    // The keywords that return directly can fail the stage. Those in the chain below report their
    // own problems and let it continue, except for an unknown word.
    bool parseKeyword(const char* keyword)
    {
        const auto is = [&](const char* name) { return VK_EqualNoCase(keyword, name); };
        if (is("map"))
            return parseMap();
        if (is("clampmap"))
            return parseClampMap();
        if (is("animMap"))
            return parseAnimMap();
        if (is("videoMap"))
            return parseVideoMap();
        if (is("alphaFunc"))
            return parseAlphaFunc();
        if (is("depthfunc"))
            return parseDepthFunc();

        if (is("detail")) {
            stage.isDetail = true;
        } else if (is("blendfunc")) {
            parseBlendFunc();
        } else if (is("rgbGen")) {
            parseRgbGen();
        } else if (is("alphaGen")) {
            parseAlphaGen();
        } else if (is("texgen") || is("tcGen")) {
            parseTcGen();
        } else if (is("tcMod")) {
            R_ParseTcMod(script, bundle);
        } else if (is("depthwrite")) {
            // Sets the bit at once for a blendFunc that came earlier, and the flag for one that
            // comes later.
            state |= GLSTATE_DEPTHMASK;
            depthWriteIsExplicit = true;
        } else {
            R_Warn("WARNING: unknown parameter '%s' in shader '%s'\n", keyword, script.name);
            return false;
        }
        return true;
    }

    // Has to wait for the closing brace, because its decisions depend on the final blend and
    // generators.
    void finish()
    {
        // Half a blend cannot be drawn.
        if (!(state & GLSTATE_DST_BITS))
            state &= ~GLSTATE_SRC_BITS;

        // A stage that multiplies what is already drawn must not darken it for overbright a second time.
        const glStateBits source = state & GLSTATE_SRC_BITS;
        if (stage.rgbGen == RGBGEN_BAD) {
            // An opaque, additive or alpha-blended stage gets identity lighting. A filter has the
            // destination colour as its source factor and so gets plain identity.
            const bool addsLight = source == 0 || source == GLSTATE_SRC_ONE || source == GLSTATE_SRC_SRC_ALPHA;
            stage.rgbGen = addsLight ? RGBGEN_IDENTITY_LIGHTING : RGBGEN_IDENTITY;
        }
        // "One, zero" simply replaces the picture, so it becomes an opaque state that blendOf
        // reports as 0. Setting the depth bit also undoes what parseBlendFunc switched off.
        if ((state & GLSTATE_BLEND_BITS) == (GLSTATE_SRC_ONE | GLSTATE_DST_ZERO))
            setState(GLSTATE_BLEND_BITS, GLSTATE_DEPTHMASK);
        // Must follow the default above, which may just have made the colour generator identity.
        if (stage.alphaGen == ALPHAGEN_ENTITY &&
            (stage.rgbGen == RGBGEN_IDENTITY || stage.rgbGen == RGBGEN_LIGHTING_DIFFUSE))
            stage.alphaGen = ALPHAGEN_SKIP;
        stage.stateBits = state;
    }
};

} // namespace

bool R_ParseStage(shaderScript_t& script, shaderDraft_t& draft, shaderStage_t& stage)
{
    // Marks the slot as in use, which is what completeStages looks for when it walks the stages.
    stage.active = true;
    stageParser_t parser{script, draft, stage};
    for (std::string_view keyword = script.keyword(); keyword != "}"; keyword = script.keyword()) {
        // The text ended inside the stage. Without this test the loop would keep getting empty
        // keywords.
        if (keyword.empty()) {
            R_Warn("WARNING: no matching '}' found\n");
            return false;
        }
        if (!parser.parseKeyword(keyword.data()))
            return false;
    }
    // Reached just by a stage read to its closing brace. After a failure the gathered GL state is
    // never stored, and R_ParseShaderBody gives up the shader.
    parser.finish();
    return true;
}
