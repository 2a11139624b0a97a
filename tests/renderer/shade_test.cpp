// Every deformation, colour and coordinate generator, from its script to the vertexes that GL gets, against plain
// formulas in double precision. The engine's sine has 1023 steps and its normalising is good to 0.2 %: hence the
// margins.
#include "tests/renderer/backend_fixture.h"

#include <numbers>

using testing::HasSubstr;

namespace {

constexpr double TURN = 2 * std::numbers::pi;

// Just enough vector arithmetic to write the expected values down in double precision, apart from
// the engine's own functions.
struct vec3d_t {
    double x, y, z;

    vec3d_t operator+(const vec3d_t& v) const { return {x + v.x, y + v.y, z + v.z}; }
    vec3d_t operator-(const vec3d_t& v) const { return *this + v * -1; }
    vec3d_t operator*(double scale) const { return {x * scale, y * scale, z * scale}; }
    double dot(const vec3d_t& v) const { return x * v.x + y * v.y + z * v.z; }
    double length() const { return std::sqrt(dot(*this)); }
    vec3d_t unit() const { return *this * (1 / length()); }
    // Reflects a direction that points away from the surface: 2 (n . v) n - v. The normal must
    // have unit length.
    vec3d_t mirroredIn(const vec3d_t& normal) const { return normal * (2 * dot(normal)) - *this; }
};

vec3d_t widen(const vec3f_t& v)
{
    return {v.x, v.y, v.z};
}

// One vertex at one time.
struct sample_t {
    vec3d_t position, normal;
    double s, t, lightS, lightT;
    // The vertex's colour as bytes, 0 to 255, not as fractions.
    double r, g, b, a;
    // In seconds, while look() takes milliseconds.
    double time;
};

using values_t = std::vector<double>;

// A piece of shader script and the values that one vertex should get from it. The formula is a
// plain function pointer, so a lambda used for it cannot capture; what it needs comes from the
// sample or from constants.
struct shadeCase_t {
    const char* script;
    values_t (*expected)(const sample_t&);
};

// Position, texture coordinates, lightmap coordinates, normal and colour. The normals have unit
// length, which the formulas rely on.
const mapVertex_t TRIANGLE[] = {
    {{100, -30, 20}, {0.25f, 0.5f}, {0.1f, 0.2f}, {-0.6f, 0.8f, 0}, {200, 100, 50, 40}},
    {{140, 50, -10}, {1.5f, -0.75f}, {0.3f, 0.4f}, {-1, 0, 0}, {10, 255, 0, 255}},
    {{300, 5, 60}, {-2, 3}, {0.9f, 0.7f}, {0, 0.6f, -0.8f}, {33, 66, 99, 0}},
};
constexpr int32_t CORNERS[] = {0, 1, 2};
constexpr vec3f_t EYE = {10, 20, 5};

double fraction(double value)
{
    // Rounds down, not towards zero, so the result is in 0 to 1 for negative values too: -0.4625
    // gives 0.5375.
    return value - std::floor(value);
}

double triangleWave(double periods)
{
    // asin undoes the sine only within a quarter turn of zero, which folds the angle into straight
    // lines from -1 to 1: 0 at 0, 1 at 0.25, 0 at 0.5 and -1 at 0.75.
    return std::asin(std::sin(periods * TURN)) * 4 / TURN;
}

// As the sum over the sixteen corners of the cell.
double noise(const std::array<double, 4>& at)
{
    // Built once, at the first call. A value and a permutation entry are drawn in turn from one
    // sequence, so their order must stay as it is or both tables change.
    static const auto tables = [] {
        std::pair<std::vector<double>, std::vector<int>> made;
        uint32_t seed = 1001;
        // The seed wraps at 32 bits. Fifteen of its bits make a number from 0 to 1, both ends
        // included.
        const auto draw = [&] { return ((seed = seed * 214013 + 2531011) >> 16 & 0x7FFF) / 32767.0; };
        while (made.first.size() < 256) {
            made.first.push_back(draw() * 2 - 1);
            made.second.push_back(static_cast<int>(draw() * 255));
        }
        // Pins the generator: a slip in it would show up here instead of as small errors in each
        // noise case.
        EXPECT_THAT(std::vector(made.second.begin(), made.second.begin() + 2), testing::ElementsAre(147, 41));
        return made;
    }();

    double sum = 0;
    // Each bit of corner picks the lower or the upper neighbour on one axis.
    for (int corner = 0; corner < 16; corner++) {
        int hash = 0;
        double weight = 1;
        for (int axis = 3; axis >= 0; axis--) {
            const int upper = corner >> axis & 1;
            // Chains the table look-ups from the time axis down to x; another order would pick
            // other entries. The mask wraps negative cells as well.
            hash = tables.second[(static_cast<int>(std::floor(at[axis])) + upper + hash) & 255];
            // Linear weight, and the sixteen add up to 1. For {0, 0, 0, 0.6} only two corners
            // count, with weights 0.4 and 0.6 along the time axis.
            weight *= upper ? fraction(at[axis]) : 1 - fraction(at[axis]);
        }
        sum += weight * tables.first[hash];
    }
    return sum;
}

values_t grey(double level)
{
    // Clamping comes before scaling, as the waves can leave the range: square 0.5 0.8 swings
    // between 1.3 and -0.3 and so shows as 255 and 0. A bool passes as 1 or 0.
    const double byte = std::clamp(level, 0.0, 1.0) * 255;
    return {byte, byte, byte, 255};
}

// Takes the alpha as a byte value, whereas grey() takes a level from 0 to 1.
values_t whiteWithAlpha(double alpha)
{
    return {255, 255, 255, alpha};
}

values_t listed(const vec3d_t& v)
{
    return {v.x, v.y, v.z};
}

// Runs tables of shader scripts through the real back end and compares what GL receives with the
// formulas. check() builds one shader for each case and draws the same triangle at three times;
// the tests differ only in the text around the script, the margin and the part of the vertex that
// is read. All shaders are defined before the renderer starts.
class Shade : public backEndTest_t {
protected:
    // The case's script goes between the two texts.
    void check(std::span<const shadeCase_t> cases, const std::string& before, const std::string& after,
               double tolerance, values_t (*read)(const recordedVertex_t&))
    {
        for (size_t i = 0; i < cases.size(); i++)
            define("case" + std::to_string(i), before + cases[i].script + after);
        // Full screen alone does not halve the light; that takes the display's hardware gamma too,
        // which ColorsAtHalfLight switches on before it calls this.
        startRecording("+set r_fullscreen 1");

        for (size_t i = 0; i < cases.size(); i++) {
            for (const int time : {0, 370, 12345}) {
                look(EYE, time, &entity);
                const draws_t draws = drawTriangle("case" + std::to_string(i));
                for (const int corner : CORNERS) {
                    // Binds by position, so the names must follow the order of the fields in
                    // mapVertex_t.
                    const auto& [position, st, light, normal, color] = TRIANGLE[corner];
                    const sample_t sample = {widen(position), widen(normal),  st.s,           st.t,
                                             light.s,         light.t,        1.0 * color[0], 1.0 * color[1],
                                             1.0 * color[2],  1.0 * color[3], time / 1000.0};
                    // Pointwise also compares lengths, so the reader and the formula must give the
                    // same number of values: four for colours, two for coordinates, three for
                    // positions.
                    EXPECT_THAT(read(draws.at(0).vertexes.at(corner)),
                                testing::Pointwise(testing::DoubleNear(tolerance), cases[i].expected(sample)))
                        << cases[i].script << " at " << time << ", vertex " << corner;
                }
            }
        }
    }

    draws_t drawTriangle(const std::string& shader, int fog = 0)
    {
        return drawBatch(
            shader, [] { tessellateSoup(TRIANGLE, CORNERS); }, fog);
    }

    static frameEntity_t litEntity()
    {
        frameEntity_t made{testEntity(0, {})};
        made.color = {10, 20, 30, 60};
        // The speed for tcMod entityTranslate, which expects 0.3 and -0.7 a second.
        made.spriteTexCoord = {0.3f, -0.7f};
        // Unit length, and 0.6 high: the shadow case divides by this height.
        made.lightDirection = {-0.8f, 0, 0.6f};
        made.ambientLight = {40, 50, 60};
        // The same ambient light as bytes. It must agree with the line above, because the formulas
        // know only one ambient value.
        made.ambientBytes = {40, 50, 60, 255};
        // Strong enough to push blue beyond 255, so that the upper clamp is tried.
        made.directedLight = {100, 200, 400};
        return made;
    }

    frameEntity_t entity = litEntity();
};

values_t colorOf(const recordedVertex_t& vertex)
{
    return {vertex.color.begin(), vertex.color.end()};
}

values_t coordinatesOf(const recordedVertex_t& vertex)
{
    // The coordinates of the first texture unit only.
    return {vertex.st[0].s, vertex.st[0].t};
}

values_t environmentOf(const sample_t& v)
{
    // The direction to the eye, reflected in the normal. Its y and z run from -1 to 1 and are
    // mapped onto 0 to 1, with t counted downwards. The x part is not used.
    const vec3d_t reflected = (widen(EYE) - v.position).unit().mirroredIn(v.normal);
    return {0.5 + reflected.y / 2, 0.5 - reflected.z / 2};
}

} // namespace

// Turns an expression in v into a formula for the tables. It is variadic because the commas inside
// a braced list would otherwise split it into several arguments; v goes unused where the expected
// value is constant.
#define EXPECTING(...) [](const sample_t& v [[maybe_unused]]) -> values_t { return __VA_ARGS__; }

TEST_F(Shade, ColorsWithoutOverbright)
{
    // Without an alphaGen the alpha is 255. rgbGen vertex is the exception to watch: with alphaGen
    // identity it still hands on the vertex's own alpha here, while ColorsAtHalfLight expects 255
    // for the same script. Noise adds its phase to the time before multiplying by the frequency,
    // (time + 0.3) * 2, whereas the other waves add it afterwards. A portal range of 0 must give
    // full alpha, although the distance cannot be divided by it.
    const shadeCase_t cases[] = {
        {"rgbGen identity", EXPECTING(grey(1))},
        {"rgbGen identityLighting", EXPECTING(grey(1))},
        {"rgbGen entity", EXPECTING({10, 20, 30, 255})},
        {"rgbGen entity; alphaGen entity", EXPECTING({10, 20, 30, 60})},
        {"rgbGen oneMinusEntity; alphaGen oneMinusEntity", EXPECTING({245, 235, 225, 195})},
        {"rgbGen exactVertex", EXPECTING({v.r, v.g, v.b, 255})},
        {"rgbGen vertex; alphaGen identity", EXPECTING({v.r, v.g, v.b, v.a})},
        {"rgbGen oneMinusVertex; alphaGen oneMinusVertex", EXPECTING({255 - v.r, 255 - v.g, 255 - v.b, 255 - v.a})},
        {"rgbGen const ( 0.2 0.4 1 ); alphaGen const 0.6", EXPECTING({51, 102, 255, 153})},
        {"rgbGen wave sin 0.5 0.3 0.1 0.7", EXPECTING(grey(0.5 + 0.3 * std::sin((0.1 + 0.7 * v.time) * TURN)))},
        {"rgbGen wave square 0.5 0.8 0.1 2", EXPECTING(grey(fraction(0.1 + 2 * v.time) < 0.5))},
        {"rgbGen wave triangle 0.5 0.4 0.2 1", EXPECTING(grey(0.5 + 0.4 * triangleWave(0.2 + v.time)))},
        {"rgbGen wave sawtooth 0 1 0.25 0.5", EXPECTING(grey(fraction(0.25 + v.time / 2)))},
        {"rgbGen wave inversesawtooth 0 1 0.25 3", EXPECTING(grey(1 - fraction(0.25 + 3 * v.time)))},
        {"rgbGen wave noise 0.5 0.5 0.3 2", EXPECTING(grey(0.5 + 0.5 * noise({0, 0, 0, (v.time + 0.3) * 2})))},
        {"rgbGen lightingDiffuse",
         [](const sample_t& v) -> values_t {
             // For the three normals this is 0.48, 0.8 and 0. The first vertex becomes 88, 146,
             // 252; the second would get 60 + 320 = 380 for blue and stops at 255; the third faces
             // away and keeps the ambient light.
             const double lit = std::max(v.normal.dot({-0.8, 0, 0.6}), 0.0);
             return {40 + 100 * lit, 50 + 200 * lit, std::min(60 + 400 * lit, 255.0), 255};
         }},
        {"alphaGen vertex", EXPECTING(whiteWithAlpha(v.a))},
        {"alphaGen const 0.4", EXPECTING(whiteWithAlpha(102))},
        {"alphaGen wave sawtooth -0.5 2 0.1 1", EXPECTING(whiteWithAlpha(grey(2 * fraction(0.1 + v.time) - 0.5)[0]))},
        {"alphaGen portal 200", EXPECTING(whiteWithAlpha(grey((v.position - widen(EYE)).length() / 200)[0]))},
        {"alphaGen portal 0", EXPECTING(whiteWithAlpha(255))},
    };
    check(cases, "{ map $whiteimage; ", "; }", 1.3, colorOf);
}

TEST_F(Shade, ColorsAtHalfLight)
{
    // With both set, colours are written at half strength and the display makes up for it.
    scriptedDisplay.config.hardwareGamma = scriptedDisplay.config.fullscreen = true;
    // What is halved depends on the generator: identityLighting, vertex colours and waves are,
    // while identity, exactVertex and noise are not. Alpha stays whole: a red of 200 becomes 100,
    // but v.a is passed on as it is.
    const shadeCase_t cases[] = {
        {"rgbGen identity", EXPECTING(grey(1))},
        {"rgbGen identityLighting", EXPECTING(grey(0.5))},
        {"rgbGen exactVertex", EXPECTING({v.r, v.g, v.b, 255})},
        {"rgbGen vertex", EXPECTING({v.r / 2, v.g / 2, v.b / 2, v.a})},
        {"rgbGen vertex; alphaGen identity", EXPECTING({v.r / 2, v.g / 2, v.b / 2, 255})},
        {"rgbGen oneMinusVertex", EXPECTING({(255 - v.r) / 2, (255 - v.g) / 2, (255 - v.b) / 2, 255})},
        {"rgbGen wave sawtooth 0 1 0.25 1", EXPECTING(grey(fraction(0.25 + v.time) / 2))},
        {"rgbGen wave noise 0.5 0.5 0 1", EXPECTING(grey(0.5 + 0.5 * noise({0, 0, 0, v.time})))},
    };
    check(cases, "{ map $whiteimage; ", "; }", 1, colorOf);
}

TEST_F(Shade, SpecularAlpha)
{
    const shadeCase_t cases[] = {
        {"alphaGen lightingSpecular", [](const sample_t& v) {
             // The light stands at a fixed point in this formula; the entity's light direction
             // plays no part. Highlights that face away from the eye are cut to 0 before the
             // fourth power, which would make them positive.
             const vec3d_t reflected = (vec3d_t{-960, 1980, 96} - v.position).unit().mirroredIn(v.normal);
             return whiteWithAlpha(255 * std::pow(std::max(reflected.dot((widen(EYE) - v.position).unit()), 0.0), 4));
         }}};
    check(cases, "{ map $whiteimage; ", "; }", 3, colorOf);
    // The formula gives about 217 here. If all vertexes were dark, zeros would match zeros and the
    // comparison above would prove nothing.
    EXPECT_GT(recordedGL.draws[0].vertexes[0].color[3], 100) << "the fixture has a highlight";
}

TEST_F(Shade, TextureCoordinates)
{
    // Modifiers work in the order of the script. Scrolling keeps only the fraction of the offset,
    // for negative speeds too: -1.25 * 0.37 = -0.4625 shifts t by 0.5375, not back.
    const shadeCase_t cases[] = {
        {"tcGen base", EXPECTING({v.s, v.t})},
        {"tcGen lightmap", EXPECTING({v.lightS, v.lightT})},
        {"tcGen environment", environmentOf},
        {"tcGen vector ( 0.01 0 0.02 ) ( 0 -0.1 0 )",
         EXPECTING({0.01 * v.position.x + 0.02 * v.position.z, -0.1 * v.position.y})},
        {"tcMod scale 2 -3", EXPECTING({2 * v.s, -3 * v.t})},
        {"tcMod scroll 0.5 -1.25", EXPECTING({v.s + fraction(0.5 * v.time), v.t + fraction(-1.25 * v.time)})},
        {"tcMod entityTranslate", EXPECTING({v.s + fraction(0.3 * v.time), v.t + fraction(-0.7 * v.time)})},
        {"tcMod transform 1 2 3 4 5 6", EXPECTING({v.s + 3 * v.t + 5, 2 * v.s + 4 * v.t + 6})},
        {"tcMod turb 9 0.25 0.1 0.6",
         [](const sample_t& v) -> values_t {
             // The sine's phase depends on where the vertex stands, one period in 1024 units: s
             // goes by x + z and t by y. The first number of the script, 9, has no effect.
             const auto shift = [&](double place) {
                 return 0.25 * std::sin((place / 1024 + 0.1 + 0.6 * v.time) * TURN);
             };
             return {v.s + shift(v.position.x + v.position.z), v.t + shift(v.position.y)};
         }},
        {"tcMod stretch sawtooth 2 1 0.2 1",
         [](const sample_t& v) -> values_t {
             // A larger wave value shrinks the coordinates about the centre 0.5. At time 0 the
             // size is 2.2, so s = 0.25 becomes 0.5 - 0.25 / 2.2 = 0.386. The base of 2 keeps the
             // divisor away from zero.
             const double size = 2 + fraction(0.2 + v.time);
             return {0.5 + (v.s - 0.5) / size, 0.5 + (v.t - 0.5) / size};
         }},
        {"tcMod scale 0.1 0.1; tcMod rotate 50",
         [](const sample_t& v) -> values_t {
             // Turns about (0.5, 0.5), after the scaling by 0.1. A positive speed gives a negative
             // angle: at 370 ms it is -18.5 degrees.
             const double angle = -50 * v.time * TURN / 360, s = v.s / 10 - 0.5, t = v.t / 10 - 0.5;
             return {0.5 + s * std::cos(angle) - t * std::sin(angle), 0.5 + s * std::sin(angle) + t * std::cos(angle)};
         }},
        {"tcMod scale 2 2; tcMod scroll; tcMod scale 5 5", EXPECTING({2 * v.s, 2 * v.t})}, // a broken one ends the list
    };
    check(cases, "{ map $whiteimage; ", "; }", 0.008, coordinatesOf);
}

TEST_F(Shade, MovedVertexes)
{
    // The first number of a wave spreads it over space: x + y + z is divided by it and added to
    // the phase. With frequency 0 the result holds still, so triangle 1 4 0.125 0 is 1 + 4 * 0.5 =
    // 3 at all times. Bulge takes its angle in radians, not in turns. clampTime stops the clock at
    // 0.25 s, which leaves the later two times with the same shift.
    const shadeCase_t cases[] = {
        {"deformVertexes wave 100 sin 1 4 0.2 0.5",
         EXPECTING(listed(v.position + v.normal * (1 + 4 * std::sin((v.position.dot({1, 1, 1}) / 100 + 0.2 + v.time / 2) * TURN))))},
        {"deformVertexes wave 7 triangle 1 4 0.125 0", EXPECTING(listed(v.position + v.normal * 3))},
        {"deformVertexes bulge 2 3 1.5", EXPECTING(listed(v.position + v.normal * (3 * std::sin(2 * v.s + 1.5 * v.time))))},
        {"deformVertexes move 1 2 -3 sawtooth 1 2 0.1 1",
         EXPECTING(listed(v.position + vec3d_t{1, 2, -3} * (1 + 2 * fraction(0.1 + v.time))))},
        {"clampTime 0.25; deformVertexes move 8 0 0 sawtooth 0 1 0 1",
         EXPECTING(listed(v.position + vec3d_t{8, 0, 0} * std::min(v.time, 0.25)))},
        // The second deformation shows the normals that the first made.
        {"deformVertexes normal 0.7 3; deformVertexes wave 1 sin 10 0 0 0",
         [](const sample_t& v) {
             // The noise is read at 0.98 of the position. The steps of 100 and 200 in x give each
             // component of the normal its own value; the sum is brought back to unit length, and
             // the second deformation then moves the vertex 10 units along it.
             const vec3d_t p = v.position * 0.98;
             const auto shift = [&](double along) { return 0.7 * noise({p.x + along, p.y, p.z, 3 * v.time}); };
             return listed(v.position + (v.normal + vec3d_t{shift(0), shift(100), shift(200)}).unit() * 10);
         }},
        // The light is 0.6 high, so each unit of height moves a vertex 4/3 away from it.
        {"deformVertexes projectionShadow", EXPECTING({v.position.x + v.position.z * 4 / 3, v.position.y, 0})},
    };
    // The shader's own stage comes after the deformation here, and what is read is the position.
    // For the shadow, the first vertex lands at x = 100 + 20 * 4 / 3 = 126.7 with z = 0.
    check(cases, "", "; { map $whiteimage; }", 0.05,
          [](const recordedVertex_t& vertex) { return listed(widen(vertex.position)); });
}

TEST_F(Shade, ALowLightIsRaisedBeforeItFlattensATurnedModel)
{
    define("flat", "deformVertexes projectionShadow; { map $whiteimage; }");
    startRecording();
    entity.axes = {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}; // its x is the world's up
    entity.origin = {0, 0, 30};
    entity.shadowPlaneHeight = 10;
    entity.lightDirection = {0, 1, 0};
    look(EYE, 0, &entity);

    // The first vertex is 120 above the plane; the light becomes (0.5, 1, 0).
    EXPECT_THAT(positionsOf(drawTriangle("flat").at(0))[0], closeTo({-20, -270, 20}));
}

TEST_F(Shade, NoiseOutsideRgbGenIsADropError)
{
    define("bad", "deformVertexes move 1 1 1 noise 0 1 0 1; { map $whiteimage; }");
    startRecording();
    // The error comes when the triangle is drawn, not when the script is read. rgbGen works noise
    // out by itself; the other generators look their wave up in a table, and noise has none.
    EXPECT_THAT(dropText([&] { drawTriangle("bad"); }),
                HasSubstr("TableForFunc called with invalid function '6' in shader 'bad'"));
}

TEST_F(Shade, AnimationsCountWholeFramesFromTheRemappedTime)
{
    for (const char* name : {"a", "b", "c"})
        putImage(name);
    define("movie", "{ animMap 2 a.tga b.tga c.tga; }");
    define("other", "{ map $whiteimage; }");
    startRecording();

    // At 2 frames a second the frame is the whole part of time * 2, modulo 3: 499 ms gives 0, 500
    // gives 1, 1200 gives 2 and 1600 gives 3, which is "a" again. A negative time shows the first
    // image.
    const std::pair<int, const char*> cases[] = {{0, "a"},    {499, "a"},  {500, "b"},
                                                 {1200, "c"}, {1600, "a"}, {-700, "a"}};
    for (const auto& [time, image] : cases) {
        look(EYE, time);
        const GLuint drawn = drawTriangle("movie").at(0).texture();
        EXPECT_EQ(drawn, textureOf(image)) << time;
    }

    drawTriangle("other");
    // The last argument shifts the clock by 10 s, so 11.2 s counts as 1.2 s: frame 2, "c". Without
    // the shift it would be frame 22, and 22 modulo 3 is "b".
    re()->R_RemapShader("other", "movie", "10");
    look(EYE, 11200);
    EXPECT_EQ(drawTriangle("other").at(0).texture(), textureOf("c"));
}

TEST_F(Shade, FogIsLaidOverSolidStagesAndFadesBlendedOnes)
{
    define("solid", "{ map $whiteimage; }");
    define("glow", "{ map $whiteimage; blendfunc add; }");
    define("glass", "{ map $whiteimage; blendfunc blend; }");
    define("smoke", "{ map $whiteimage; blendfunc GL_ONE GL_ONE_MINUS_SRC_ALPHA; }");
    startRecording();

    // Opaque after 400 units. The first lies below z = 30.
    worldFog_t fogs[3] = {{}, {.colorInt = {9, 8, 7, 255}, .tcScale = 1.0f / 3200}};
    // Copied before the surface is added below, so the second fog fills space without a boundary.
    // Entry 0 stands for no fog.
    fogs[2] = fogs[1];
    fogs[1].hasSurface = true;
    fogs[1].surfaceNormal = {0, 0, -1};
    fogs[1].surfaceDist = -30;
    worldData_t world{.fogs = fogs};
    worldState.map = &world;

    // The vertexes then stand at x = 80, 0, 45 and z = 25, -5, 65.
    entity.axes = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    entity.origin = {50, 0, 5};
    // Along the view's forward axis x, from the eye at -100: 80 + 100, 0 + 100 and 45 + 100.
    // Height and sideways offset do not count.
    const double distances[] = {180, 100, 145};
    const struct {
        int fog;
        float eyeHeight;
        double shares[3]; // of the way from the eye that lies in the fog
    } cases[] = {{1, 0, {1, 1, 0}}, {1, 45, {5.0 / 20, 35.0 / 50, 0}}, {2, 45, {1, 1, 1}}};

    for (const auto& [fog, eyeHeight, shares] : cases) {
        // With the eye at 45, 15 above the fog, the first vertex lies 5 deep: 5 / (5 + 15) of the
        // way. The third vertex is above the surface and gets 0, even when the eye itself is in
        // the fog.
        look({-100, 0, eyeHeight}, 0, &entity);
        const draws_t solid = drawTriangle("solid", fog);
        // The stage itself and then the fog over it. The second pass draws the same triangles with
        // GL_EQUAL, so it colours only what the first left visible.
        ASSERT_EQ(solid.size(), 2u);
        EXPECT_EQ(solid[1].texture(), imageRegistry.fogImage->texNum);
        EXPECT_EQ(solid[1].state.depthFunc, GLenum{GL_EQUAL});

        for (const int i : CORNERS) {
            SCOPED_TRACE(testing::Message() << "fog " << fog << ", eye " << eyeHeight << ", vertex " << i);
            const recordedVertex_t& laid = solid[1].vertexes[i];
            EXPECT_EQ(laid.color, fogs[fog].colorInt);
            EXPECT_NEAR(laid.st[0].s, distances[i] / 3200 + 1.0 / 512, 1e-6);
            // A share from 0 to 1 maps onto 1/32 to 31/32 of the fog texture.
            EXPECT_NEAR(laid.st[0].t, (1 + 30 * shares[i]) / 32, 1e-6);

            // The fog thickens with the square root of the distance: 100 of 400 units with a full
            // share give sqrt(0.25) = 0.5, so half of the stage is left.
            const double left = 255 * (1 - std::sqrt(distances[i] * shares[i] / 400));
            // What must fade depends on the blend: an added colour fades in its colour, a blended
            // one in its alpha, and one that has its alpha multiplied in already fades in all
            // four.
            const std::pair<const char*, values_t> faded[] = {{"glow", {left, left, left, 255}},
                                                              {"glass", whiteWithAlpha(left)},
                                                              {"smoke", {left, left, left, left}}};
            for (const auto& [shader, color] : faded)
                EXPECT_THAT(colorOf(drawTriangle(shader, fog).at(0).vertexes[i]),
                            testing::Pointwise(testing::DoubleNear(2), color))
                    << shader;
        }
    }
    // world is local to this test, so the global pointer must not outlast it.
    worldState.map = nullptr;
}

namespace {

// Draws one quad through the deformations that work on whole quads and reads its corners back.
// Recorded vertexes are listed by index, six for a quad.
class QuadDeforms : public backEndTest_t {
protected:
    // In the plane y = 0, about (100, 0, 0), facing -y. Extra vertexes follow that no triangle uses.
    draws_t drawQuad(const char* shader, float halfLength, float halfHeight, size_t extraVertexes = 0)
    {
        std::vector<mapVertex_t> vertexes;
        for (const auto& [x, z] : {std::pair{-1.f, 1.f}, {1, 1}, {1, -1}, {-1, -1}})
            vertexes.push_back(
                {.position = {100 + x * halfLength, 0, z * halfHeight}, .normal = {0, -1, 0}, .color = {1, 2, 3, 4}});
        // The added vertexes are all zeros. They change the vertex count but not the six indexes.
        vertexes.resize(4 + extraVertexes);
        return drawBatch(shader, [&] { tessellateSoup(vertexes, std::array{0, 1, 3, 3, 1, 2}); });
    }

    // The four corners, out of the two triangles.
    static std::vector<vec3f_t> cornersOf(const recordedDraw_t& draw, size_t quad = 0)
    {
        const auto all = positionsOf(draw);
        // The indexes run 0 1 3, 3 1 2, so corners 0, 1, 2 and 3 are first found at places 0, 1, 5
        // and 2.
        return {all.at(quad * 6), all.at(quad * 6 + 1), all.at(quad * 6 + 5), all.at(quad * 6 + 2)};
    }
};

} // namespace

TEST_F(QuadDeforms, AutospriteFacesTheViewerInAnySpace)
{
    define("sprite", "deformVertexes autosprite; { map $whiteimage; rgbGen exactVertex; }");
    startRecording();

    look({});
    const recordedDraw_t draw = drawQuad("sprite", 10, 10).at(0);
    // The quad lay in the plane y = 0 and now stands in x = 100, square to the view. Only its
    // centre and its size are kept.
    EXPECT_THAT(cornersOf(draw), closeToAll({{100, 10, 10}, {100, -10, 10}, {100, -10, -10}, {100, 10, -10}}));
    EXPECT_EQ(draw.vertexes[5].color, (rgbaBytes_t{1, 2, 3, 255}));

    look({});
    // A mirrored view swaps left and right, so the first corner moves to the other side.
    backEnd.params.isMirror = true;
    EXPECT_THAT(cornersOf(drawQuad("sprite", 10, 10).at(0))[0], closeTo({100, -10, 10}));

    // Twice the size and turned left: the viewer's left is its forward.
    frameEntity_t entity{testEntity(0, {})};
    entity.axes = {{{0, 2, 0}, {-2, 0, 0}, {0, 0, 2}}};
    entity.scaledAxes = true;
    look({}, 0, &entity);
    // The position is in the entity's space, where the viewer's left is +x. The scale of 2 is
    // taken out of the view's axes, so the corner is 10 from the centre and not 20.
    EXPECT_THAT(cornersOf(drawQuad("sprite", 10, 10).at(0))[0], closeTo({110, 0, 10}));
}

TEST_F(QuadDeforms, Autosprite2TurnsAboutItsLongAxis)
{
    define("flame", "deformVertexes autosprite2; { map $whiteimage; }");
    startRecording();
    look({});

    // Clockwise as the viewer sees it, so that it is not culled.
    EXPECT_THAT(cornersOf(drawQuad("flame", 5, 40).at(0)),
                closeToAll({{100, 5, 40}, {100, -5, 40}, {100, -5, -40}, {100, 5, -40}}));
}

TEST_F(QuadDeforms, OddGeometryWarnsOnceAndOnlyWholeQuadsAreUsed)
{
    define("sprite", "deformVertexes autosprite; { map $whiteimage; }");
    define("flame", "deformVertexes autosprite2; { map $whiteimage; }");
    startRecording();
    look({});

    // Six vertexes are not a multiple of four. Eight are, but they would need 12 indexes and only
    // 6 are there. Each shader is reported in its own words, and one whole quad is still drawn.
    const auto drawOdd = [&] {
        EXPECT_EQ(drawQuad("sprite", 10, 10, 2).at(0).vertexes.size(), 6u);
        EXPECT_EQ(drawQuad("flame", 5, 40, 4).at(0).vertexes.size(), 6u);
    };
    EXPECT_EQ(printedBy(drawOdd),
              "Autosprite shader sprite had odd vertex count\nAutosprite2 shader flame had odd index count\n");
    EXPECT_EQ(printedBy(drawOdd), "");
}

TEST_F(QuadDeforms, TextBecomesGlyphs)
{
    define("sign", "deformVertexes text1; { map $whiteimage; }");
    startRecording();
    look({});

    // text1 reads entry 1. The last character is above 127, so it must be taken as unsigned to
    // find its glyph.
    std::strcpy(backEnd.view.deformText[1], "A \xE2");
    const recordedDraw_t draw = drawQuad("sign", 50, 8).at(0);
    ASSERT_EQ(draw.vertexes.size(), 12u);
    // A glyph is 16 high and 12 wide. Three characters take 36, centred on x = 100, so the text
    // starts at 82. The space draws nothing but still takes its 12, which puts the last glyph at
    // 106.
    EXPECT_THAT(cornersOf(draw, 0), closeToAll({{82, 0, 8}, {94, 0, 8}, {94, 0, -8}, {82, 0, -8}}));
    EXPECT_THAT(cornersOf(draw, 1)[0], closeTo({106, 0, 8}));
    // The font is a grid of 16 by 16: 'A' is 0x41, row 4 and column 1. The last vertex is the
    // lower right corner of 0xE2, row 14 and column 2, so one step further on both axes.
    EXPECT_EQ(draw.vertexes[0].st[0], (texCoord_t{1 / 16.0f, 4 / 16.0f}));
    EXPECT_EQ(draw.vertexes[11].st[0], (texCoord_t{3 / 16.0f, 15 / 16.0f}));

    // Fills all the texts, so reading beyond the end of one would run on into the next. It has to
    // stop at 32 characters.
    std::memset(backEnd.view.deformText, 'x', sizeof backEnd.view.deformText);
    EXPECT_EQ(drawQuad("sign", 50, 8).at(0).vertexes.size(), 32u * 6) << "a text without a terminator";
    backEnd.view.deformText[1][0] = '\0';
    EXPECT_THAT(drawQuad("sign", 50, 8).at(0).vertexes, testing::IsEmpty());
}
