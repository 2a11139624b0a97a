// Entities that have no model: their shapes are made up on the spot.
#include "renderer/backend/backend.h"
#include "renderer/backend/gl_state.h"
#include "renderer/backend/shade.h"
#include "renderer/backend/tessellators.h"
#include "renderer/gl_device.h"

static constexpr int BEAM_SIDES = 6;
static constexpr int BEAM_SIDE_DEGREES = 360 / BEAM_SIDES;
static constexpr float BEAM_RADIUS = 4;
static constexpr float RAIL_UNITS_PER_REPEAT = 256;
static constexpr int LIGHTNING_RIBBONS = 4;
static constexpr float LIGHTNING_HALF_WIDTH = 8;
static constexpr float AXIS_LENGTH = 16;

static constexpr float RADIANS_PER_DEGREE = MATH_PI / 180;

// Turns the view's left and up axes by the entity's rotation and scales them to its radius, so the
// quad lies flat to the view. With a rotation of 90 and a radius of 8, sine is 8 and cosine about
// 0, so left becomes -8 times the up axis and up becomes 8 times the left axis.
static void RB_TessSprite(const sceneEntity_t& entity)
{
    const axis3_t& viewAxis = backEnd.params.viewer.axis;
    const float angle = entity.rotation * RADIANS_PER_DEGREE;
    // The unrotated case skips the trigonometry; it gives what sin(0) = 0 and cos(0) = 1 would.
    const float sine = angle == 0 ? 0 : std::sin(angle) * entity.radius;
    const float cosine = angle == 0 ? entity.radius : std::cos(angle) * entity.radius;
    const vec3f_t left = viewAxis[1] * cosine - viewAxis[2] * sine;
    const vec3f_t up = viewAxis[2] * cosine + viewAxis[1] * sine;
    // Negating left swaps the quad's left and right corners and so reverses its winding, which a
    // mirrored view needs.
    RB_AddQuad(entity.origin, backEnd.params.isMirror ? -left : left, up, entity.color);
}

// A red tube, drawn at once. It starts at the world's origin and not at the entity's; content may rely on that.
static void RB_TessBeam(const sceneEntity_t& entity)
{
    // Runs from the entity's origin to its previous one. Without length there is no direction to
    // set a spoke across, so nothing is drawn.
    const vec3f_t span = entity.prevOrigin - entity.origin;
    vec3f_t direction;
    if (Vec3_NormalizeTo(span, direction) == 0)
        return;
    const vec3f_t spoke = Vec3_Perpendicular(direction) * BEAM_RADIUS;

    GL_Bind(imageRegistry.whiteImage);
    // Source and destination both count in full, so the tube's red is added to what is already on
    // the screen.
    GL_State(GLSTATE_SRC_ONE | GLSTATE_DST_ONE);
    vkglColor3f(1, 0, 0);
    vkglBegin(GL_TRIANGLE_STRIP);
    // Each turn adds one edge of the tube to the strip. The loop runs 7 times for 6 sides, and the
    // modulo takes the last edge back to 0 degrees, so it matches the first exactly and leaves no
    // seam.
    for (int side = 0; side <= BEAM_SIDES; side++) {
        const auto degrees = static_cast<float>(side % BEAM_SIDES * BEAM_SIDE_DEGREES);
        const vec3f_t start = Vec3_RotateAroundAxis(direction, spoke, degrees);
        const vec3f_t end = start + span;
        vkglVertex3fv(&start.x);
        vkglVertex3fv(&end.x);
    }
    vkglEnd();
}

static float wholeDistance(const vec3f_t& a, const vec3f_t& b)
{
    // Goes through an integer, so the texture repeats and disc counts derived from it do not react
    // to fractions of a unit.
    return static_cast<float>(Math_FloatToInt(Vec3_Distance(a, b)));
}

// Across a line, as the viewer sees it.
static vec3f_t acrossLine(const vec3f_t& start, const vec3f_t& end)
{
    // The cross product of the two rays from the eye is perpendicular to the plane that holds the
    // eye and the line. A ribbon widened along it therefore shows its broad side to the viewer.
    const vec3f_t& eye = backEnd.params.viewer.origin;
    return Vec3_Normalized(Vec3_Cross(start - eye, end - eye));
}

// A ribbon whose first corner is dimmed.
static void RB_RailCoreQuad(const vec3f_t& start, const vec3f_t& end, const vec3f_t& halfWidth, rgbaBytes_t color)
{
    // Integer division drops the remainder: 255 becomes 63. Alpha is kept as it is.
    const auto quarter = [](uint8_t channel) { return static_cast<uint8_t>(channel / 4); };
    const rgbaBytes_t dimmed = {quarter(color[0]), quarter(color[1]), quarter(color[2]), color[3]};
    // The texture repeats along the line by length instead of being stretched: 512 units give 2
    // repeats.
    const float repeats = wholeDistance(start, end) / RAIL_UNITS_PER_REPEAT;

    // The two triangles share the edge from corner 1 to corner 2, so the dimmed corner 0 affects
    // just the first of them.
    const int first = RB_AppendGeometry(4, std::array{0, 1, 2, 2, 1, 3});
    RB_SetVertex(first, start + halfWidth, {0, 0}, dimmed);
    RB_SetVertex(first + 1, start - halfWidth, {0, 1}, color);
    RB_SetVertex(first + 2, end + halfWidth, {repeats, 0}, color);
    RB_SetVertex(first + 3, end - halfWidth, {repeats, 1}, color);
}

static void RB_TessRailCore(const sceneEntity_t& entity)
{
    const vec3f_t across = acrossLine(entity.prevOrigin, entity.origin);
    // The setting is applied to both sides of the line, so the ribbon is twice that wide.
    const auto halfWidth = static_cast<float>(backEnd.settings.r_railCoreWidth);
    RB_RailCoreQuad(entity.prevOrigin, entity.origin, across * halfWidth, entity.color);
}

// Crosses four ribbons along the same line so that the bolt has body from every side. The first
// faces the viewer and each next one is turned by 45 degrees more. Half a circle is enough, since
// a ribbon reaches out to both sides of the line.
static void RB_TessLightning(const sceneEntity_t& entity)
{
    const vec3f_t direction = Vec3_Normalized(entity.prevOrigin - entity.origin);
    vec3f_t across = acrossLine(entity.origin, entity.prevOrigin);
    for (int ribbon = 0; ribbon < LIGHTNING_RIBBONS; ribbon++) {
        RB_RailCoreQuad(entity.origin, entity.prevOrigin, across * LIGHTNING_HALF_WIDTH, entity.color);
        across = Vec3_RotateAroundAxis(direction, across, 180.0f / LIGHTNING_RIBBONS);
    }
}

// Squares across the line, a step apart. A long line leaves out the one at its start.
static void RB_RailDiscs(int segments, const vec3f_t& start, const vec3f_t& step, const directions_t& frame,
                         rgbaBytes_t color)
{
    static constexpr texCoord_t CORNER_COORDS[] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};

    const int discs = segments > 1 ? segments - 1 : 1;
    // The distance from the line to a corner, not half a side: a width of 16 gives a radius of 4
    // and squares with sides of about 5.7.
    const float radius = 0.25f * static_cast<float>(backEnd.settings.r_railWidth);
    vec3f_t corners[4];
    for (int i = 0; i < 4; i++) {
        const float angle = static_cast<float>(45 + 90 * i) * RADIANS_PER_DEGREE;
        corners[i] = start + (frame.right * std::cos(angle) + frame.up * std::sin(angle)) * radius;
        // With 5 segments there are 4 discs, at 1 to 4 steps from the start. With 2 segments or
        // fewer there is one disc, and it stays at the start.
        if (discs > 1)
            corners[i] += step;
    }

    for (int disc = 0; disc < discs; disc++) {
        // Room is made for one disc at a time, so a long rail may be spread over several batches.
        const int first = RB_AppendGeometry(4, std::array{0, 1, 3, 3, 1, 2});
        for (int i = 0; i < 4; i++) {
            RB_SetVertex(first + i, corners[i], CORNER_COORDS[i], color);
            corners[i] += step;
        }
    }
}

static void RB_TessRailRings(const sceneEntity_t& entity)
{
    const float spacing = backEnd.settings.r_railSegmentLength;
    const vec3f_t direction = Vec3_Normalized(entity.origin - entity.prevOrigin);
    // A line of 100 units with a spacing of 32 gives 3 segments, hence discs at 32 and 64 units.
    const int segments = Math_FloatToInt(wholeDistance(entity.prevOrigin, entity.origin) / spacing);
    RB_RailDiscs(segments, entity.prevOrigin, direction * spacing, Vec3_MakeNormals(direction), entity.color);
}

// Stands for a model that is missing: x in red, y in green, z in blue, drawn at once.
static void RB_TessAxis()
{
    GL_Bind(imageRegistry.whiteImage);
    vkglLineWidth(3);
    vkglBegin(GL_LINES);
    // Each row of the identity serves both as colour and as direction: (1, 0, 0) draws a red line
    // from the origin to 16 along x.
    for (const auto& [x, y, z] : Axis_Identity()) {
        vkglColor3f(x, y, z);
        vkglVertex3f(0, 0, 0);
        vkglVertex3f(x * AXIS_LENGTH, y * AXIS_LENGTH, z * AXIS_LENGTH);
    }
    vkglEnd();
    // Line width is lasting GL state, so it is put back for whatever draws lines next.
    vkglLineWidth(1);
}

// Works from the back end's current entity, which must be set beforehand; the surface itself is
// ignored. Beams and axes go straight to GL and add nothing to the batch, while the other shapes
// are appended to it.
void RB_TessEntity(const surface_t&)
{
    const sceneEntity_t& entity = *backEnd.currentEntity;
    switch (entity.reType) {
    case RETYPE_SPRITE: RB_TessSprite(entity); break;
    case RETYPE_BEAM: RB_TessBeam(entity); break;
    case RETYPE_RAIL_CORE: RB_TessRailCore(entity); break;
    case RETYPE_RAIL_RINGS: RB_TessRailRings(entity); break;
    case RETYPE_LIGHTNING: RB_TessLightning(entity); break;
    default: RB_TessAxis(); break;
    }
}
