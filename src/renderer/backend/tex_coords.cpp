// tcGen and tcMod: the texture coordinates of each vertex for one stage, and those of the fog image.
#include "renderer/backend/backend.h"
#include "renderer/backend/shade.h"
#include "renderer/imports.h"

using texCoords_t = std::span<texCoord_t>;

static constexpr float TABLE_STEPS_PER_DEGREE = WAVE_TABLE_SIZE / 360.0f;
// The sine used for turbulence repeats every 1024 units of position.
static constexpr float TURBULENCE_PERIODS_PER_UNIT = 1.0f / 1024;

// The fog image has distance along s. Along t is the share of that distance that lies in the fog, from the middle of
// its first row to the middle of its last.
static constexpr float FOG_S_START = 1.0f / 512;
static constexpr float FOG_T_CLEAR = 1.0f / 32;
static constexpr float FOG_T_FULL = 31.0f / 32;

// Calls `ofVertex` with the number of each vertex. That number also indexes the arrays of `tess`,
// so the span has to start at the batch's first vertex.
static void generate(texCoords_t texCoords, auto ofVertex)
{
    for (size_t i = 0; i < texCoords.size(); i++)
        texCoords[i] = ofVertex(i);
}

static void RB_EnvironmentTexCoords(texCoords_t texCoords)
{
    // The eye is taken in the current entity's space, the same one the batch's positions are in.
    generate(texCoords, [eye = backEnd.orientation.viewOrigin](size_t i) {
        const vec3f_t& normal = tess.normal[i].v;
        const vec3f_t toViewer = R_NormalizedFast(eye - tess.xyz[i].v);
        // Mirrors the direction to the viewer about the normal. The y and z of the result run from
        // -1 to 1 and are mapped to 0 to 1, with t reversed: a z of 1 gives a t of 0. The x part
        // is not used.
        const vec3f_t reflected = normal * (2 * Vec3_Dot(normal, toViewer)) - toViewer;
        return texCoord_t{0.5f + reflected.y * 0.5f, 0.5f - reflected.z * 0.5f};
    });
}

static void generateTexCoords(texCoords_t texCoords, const texBundle_t& bundle)
{
    switch (bundle.tcGen) {
    case TCGEN_TEXTURE: generate(texCoords, [](size_t i) { return tess.texCoords[i][0]; }); break;
    case TCGEN_LIGHTMAP: generate(texCoords, [](size_t i) { return tess.texCoords[i][1]; }); break;
    case TCGEN_ENVIRONMENT: RB_EnvironmentTexCoords(texCoords); break;
    // Projects the position onto two vectors from the shader, so the texture is laid out by place
    // and not by the surface's own coordinates.
    case TCGEN_VECTOR:
        generate(texCoords, [s = bundle.tcGenVectors[0], t = bundle.tcGenVectors[1]](size_t i) {
            return texCoord_t{Vec3_Dot(tess.xyz[i].v, s), Vec3_Dot(tess.xyz[i].v, t)};
        });
        break;
    default: break; // no script can ask for the others
    }
}

// Shifts each vertex along a sine that depends on its position and the time, which makes the
// texture swim. s follows x + z and t follows y, so vertexes at the same place get the same shift
// and neighbouring surfaces stay joined.
static void addTurbulence(texCoords_t texCoords, const waveParams_t& wave)
{
    const float now = wave.phase + tess.shaderTime * wave.frequency;
    const auto shift = [now, amplitude = wave.amplitude](float place) {
        return R_TableSine((place * TURBULENCE_PERIODS_PER_UNIT + now) * WAVE_TABLE_SIZE) * amplitude;
    };
    for (size_t i = 0; i < texCoords.size(); i++) {
        const vec3f_t& position = tess.xyz[i].v;
        texCoords[i] = {texCoords[i].s + shift(position.x + position.z), texCoords[i].t + shift(position.y)};
    }
}

static void scale(texCoords_t texCoords, texCoord_t factors)
{
    for (texCoord_t& st : texCoords)
        st = {st.s * factors.s, st.t * factors.t};
}

// Whole repeats are left out, so that the coordinates stay small.
static void scroll(texCoords_t texCoords, texCoord_t speeds)
{
    // Rounds down, so negative speeds work as well: an offset of -0.25 becomes 0.75, which looks
    // the same on a repeating texture.
    const auto fraction = [](float value) { return value - std::floor(value); };
    const texCoord_t offset = {fraction(tess.shaderTime * speeds.s), fraction(tess.shaderTime * speeds.t)};
    for (texCoord_t& st : texCoords)
        st = {st.s + offset.s, st.t + offset.t};
}

// The first two are what becomes of (1, 0) and (0, 1) before the translation.
static void transform(texCoords_t texCoords, texCoord_t ofS, texCoord_t ofT, texCoord_t translation)
{
    // Both new values are worked out from the old pair before it is overwritten.
    for (texCoord_t& st : texCoords)
        st = {st.s * ofS.s + st.t * ofT.s + translation.s, st.s * ofS.t + st.t * ofT.t + translation.t};
}

// This and the next keep the middle of the texture in place.
static void rotate(texCoords_t texCoords, float degreesPerSecond)
{
    // The mask wraps the angle into the table, for negative values too, and relies on the table's
    // size being a power of two. The cosine is read from the sine table a quarter turn further on.
    const int angle = Math_FloatToInt(-degreesPerSecond * tess.shaderTime * TABLE_STEPS_PER_DEGREE) & WAVE_TABLE_MASK;
    const float sine = waveTableSin[angle];
    const float cosine = waveTableSin[(angle + WAVE_TABLE_SIZE / 4) & WAVE_TABLE_MASK];
    // The translation brings the middle back to where it was. For a sine of 1 and a cosine of 0 it
    // is (1, 0), and (0.5, 0.5) becomes (-0.5 + 1, 0.5 + 0), which is (0.5, 0.5) again.
    transform(texCoords, {cosine, sine}, {-sine, cosine},
              {0.5f - 0.5f * cosine + 0.5f * sine, 0.5f - 0.5f * sine - 0.5f * cosine});
}

static void stretch(texCoords_t texCoords, const waveParams_t& wave)
{
    // Inverted, because smaller coordinates make a larger image. A wave value of 2 gives a factor
    // of 0.5 and a shift of 0.25, so 0 to 1 becomes 0.25 to 0.75 and the image appears twice as
    // big.
    const float factor = 1 / R_EvalWave(wave);
    const float shift = 0.5f - 0.5f * factor;
    transform(texCoords, {factor, 0}, {0, factor}, {shift, shift});
}

static void modifyTexCoords(texCoords_t texCoords, const texBundle_t& bundle)
{
    const auto pair = [](const float(&values)[2]) { return texCoord_t{values[0], values[1]}; };
    // Each modifier works on the result of the one before, so their order matters: scaling after a
    // scroll scales the offset as well. TCMOD_NONE ends the list early.
    for (const tcModRecord_t& mod : std::span(bundle.texMods, bundle.numTexMods)) {
        switch (mod.kind) {
        case TCMOD_NONE: return;
        case TCMOD_TURB: addTurbulence(texCoords, mod.wave); break;
        case TCMOD_SCALE: scale(texCoords, pair(mod.scale)); break;
        case TCMOD_SCROLL: scroll(texCoords, pair(mod.scroll)); break;
        // The entity's pair is used as speeds, multiplied by the batch's time, and not as a fixed
        // offset.
        case TCMOD_ENTITY_TRANSLATE: scroll(texCoords, backEnd.currentEntity->spriteTexCoord); break;
        case TCMOD_TRANSFORM:
            transform(texCoords, pair(mod.matrix[0]), pair(mod.matrix[1]), pair(mod.translate));
            break;
        case TCMOD_ROTATE: rotate(texCoords, mod.rotateSpeed); break;
        case TCMOD_STRETCH: stretch(texCoords, mod.wave); break;
        default: R_DropError("ERROR: unknown texmod '%d' in shader '%s'\n", mod.kind, tess.shader->name);
        }
    }
}

// Starts each bundle afresh from the batch's own data and then modifies the copy, so one stage's
// modifiers do not carry over into the next. The first bundle without a generator ends the work.
// The results depend on the batch's positions, normals and time, which must be final by now.
void RB_StageTexCoords(const shaderStage_t& stage)
{
    for (size_t i = 0; i < stage.bundle.size() && stage.bundle[i].tcGen != TCGEN_BAD; i++) {
        const texCoords_t texCoords = tess.used(tess.stageTexCoords[i]);
        generateTexCoords(texCoords, stage.bundle[i]);
        modifyTexCoords(texCoords, stage.bundle[i]);
    }
}

namespace {

// A value that grows evenly across the current entity's space.
struct gradient_t {
    // The change in value per unit along each axis.
    vec3f_t slope;
    float atOrigin;

    float at(const vec3f_t& point) const { return Vec3_Dot(point, slope) + atOrigin; }
};

} // namespace

// Along the line of sight, as the fog image's s.
static gradient_t fogDistance(const worldFog_t& fog)
{
    const orientation_t& space = backEnd.orientation;
    const orientation_t& viewer = backEnd.params.viewer;
    // These three elements are the row that gives depth in eye space. GL looks along negative z,
    // so they are negated to make distance grow away from the viewer. The constant part is the
    // distance of the entity's origin, and with both expressed in local space the vertexes need no
    // transformation.
    const matrix4_t& toEye = space.modelMatrix;
    return {-vec3f_t{toEye[2], toEye[6], toEye[10]} * fog.tcScale,
            Vec3_Dot(space.origin - viewer.origin, viewer.axis[0]) * fog.tcScale + FOG_S_START};
}

// Below the fog's surface. Where there is none, everything counts as inside.
static gradient_t fogDepth(const worldFog_t& fog)
{
    // A zero slope and a constant of 1 give a depth of 1 everywhere, for the eye too, which
    // shareInFog turns into the full value.
    if (!fog.hasSurface)
        return {{}, 1};
    const orientation_t& space = backEnd.orientation;
    // The fog's plane is given in world space. Its normal is turned into the entity's axes, and
    // the distance of the entity's origin from the plane becomes the constant. Positive depths are
    // inside the fog.
    return {Vec3_MulMatrix(fog.surfaceNormal, space.axis), Vec3_Dot(space.origin, fog.surfaceNormal) - fog.surfaceDist};
}

static float shareInFog(float depth, float eyeDepth)
{
    // With the eye outside, the share is the part of the line of sight beyond the surface. A
    // vertex at depth 30 seen from -10 has 30 / 40 = 0.75 of it in the fog, which gives a t of
    // about 0.73. Depths below 1 count as clear, so the divisor stays above 1.
    if (eyeDepth < 0)
        return depth < 1 ? FOG_T_CLEAR : FOG_T_CLEAR + (FOG_T_FULL - FOG_T_CLEAR) * depth / (depth - eyeDepth);
    // With the eye inside there is no gradual share: a vertex is either outside and clear or
    // inside and full.
    return depth < 0 ? FOG_T_CLEAR : FOG_T_FULL;
}

void RB_FogTexCoords(texCoords_t texCoords)
{
    const gradient_t distance = fogDistance(RB_CurrentFog());
    const gradient_t depth = fogDepth(RB_CurrentFog());
    const float eyeDepth = depth.at(backEnd.orientation.viewOrigin);
    generate(texCoords, [&](size_t i) {
        return texCoord_t{distance.at(tess.xyz[i].v), shareInFog(depth.at(tess.xyz[i].v), eyeDepth)};
    });
}
