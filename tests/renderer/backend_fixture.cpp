/*
 * Drives the real back end on a GL recorder and checks the state it leaves. Shaders and images are
 * collected first, then startRecording() writes the script and starts the renderer. After that
 * drawFrame() sends a whole frame through the renderer, while drawBatch() fills a single surface
 * batch directly, in the view that look() left in backEnd. Both clear the recording before they
 * draw and finish in expectSettledState().
 */
#include "tests/renderer/backend_fixture.h"

#include "renderer/backend/gl_state.h"
#include "renderer/frontend/orientation.h"
#include "tools/image/image_writer.h"

void backEndTest_t::define(const std::string& name, std::string body)
{
    std::ranges::replace(body, ';', '\n');
    script += name + "\n{\n" + body + "\n}\n";
}

void backEndTest_t::putImage(const std::string& name, rgbaBytes_t color)
{
    // The file name gets an extension that the registered image may or may not carry, which is why
    // textureOf() tries both forms.
    engine.putFile(name + ".tga", writeTga(solidPicture(4, 4, color)));
}

void backEndTest_t::startRecording(const std::string& settings, const rendererImports_t& imports)
{
    define("plain", "{ map $whiteimage; rgbGen exactVertex; alphaGen vertex; }");
    engine.putFile("scripts/test.shader", script);
    recordGL();
    start(settings, imports);
    drawFrame();
}

draws_t backEndTest_t::drawFrame(const std::function<void()>& fill)
{
    // The render thread may still be busy with the frame before; without the wait its draws could
    // land in the new recording.
    R_WaitRenderThreadIdle();
    recordedGL.forget();
    re().frame(fill);
    expectSettledState();
    return recordedGL.draws;
}

draws_t backEndTest_t::drawBatch(const std::string& shader, const std::function<void()>& fill, int fog)
{
    const shaderRecord_t& record = R_FindShader(shader.c_str(), LMI_NONE, true);
    // A default shader would still draw something, so the fallback is reported here, along with
    // the renderer's output, and not left to show up as puzzling draws.
    EXPECT_FALSE(record.defaultShader) << shader << ": " << scripted.output;
    RB_CaptureSettings();
    // Cleared after the lookup, so that nothing the lookup sends to GL is in the result.
    recordedGL.forget();
    RB_BeginSurface(record, fog);
    fill();
    RB_EndSurface();
    expectSettledState();
    return recordedGL.draws;
}

void backEndTest_t::look(const vec3f_t& eye, int milliseconds, const frameEntity_t* entity)
{
    // The params are replaced below, and isMirror with them. That flag decides which GL face a
    // cull mode stands for, so the cached mode can no longer be relied on. Until a draw sets it
    // again, expectSettledState() leaves culling out.
    glState.faceCulling = CULL_UNKNOWN;
    backEnd.view.time = milliseconds;
    backEnd.view.floatTime = static_cast<float>(milliseconds) * 0.001f;
    backEnd.params = {.viewer = {.origin = eye, .axis = Axis_Identity()}, .zFar = 1750};
    // Needs the viewer set just above, and must itself come before the entity's orientation, which
    // is worked out from the same params.
    backEnd.params.world = R_ViewerOrientation(backEnd.params.viewer);
    // Only the pointer is kept, so the entity must outlive the batches drawn with it.
    backEnd.currentEntity = entity ? entity : &backEnd.worldEntity;
    backEnd.orientation = entity ? R_EntityOrientation(*entity, backEnd.params) : backEnd.params.world;
}

void backEndTest_t::tessellateSoup(std::span<const mapVertex_t> vertexes, std::span<const int32_t> indexes)
{
    triSurface_t soup;
    soup.verts = vertexes;
    soup.indexes = indexes;
    RB_TessSurface(soup);
}

GLuint backEndTest_t::textureOf(const std::string& image)
{
    for (const imageRecord_t* record : imageRegistry.all())
        if (record->name == image || record->name == image + ".tga")
            return record->texNum;
    // The test goes on after this failure, with 0, which GL never gives out as a texture name.
    ADD_FAILURE() << "no image " << image;
    return 0;
}

// The word that describes the driver's state.
static glStateBits stateBitsOf(const recordedState_t& state)
{
    // The source factor takes the lowest four bits and the destination factor the next four.
    // Blending GL_SRC_ALPHA with GL_ONE_MINUS_SRC_ALPHA gives 5 | 0x60 = 0x65, and with depth
    // writes on, 0x165.
    static const std::map<GLenum, glStateBits> sources = {{GL_ZERO, 1},
                                                          {GL_ONE, 2},
                                                          {GL_DST_COLOR, 3},
                                                          {GL_ONE_MINUS_DST_COLOR, 4},
                                                          {GL_SRC_ALPHA, 5},
                                                          {GL_ONE_MINUS_SRC_ALPHA, 6},
                                                          {GL_DST_ALPHA, 7},
                                                          {GL_ONE_MINUS_DST_ALPHA, 8},
                                                          {GL_SRC_ALPHA_SATURATE, 9}};
    static const std::map<GLenum, glStateBits> destinations = {{GL_ZERO, 0x10},      {GL_ONE, 0x20},
                                                               {GL_SRC_COLOR, 0x30}, {GL_ONE_MINUS_SRC_COLOR, 0x40},
                                                               {GL_SRC_ALPHA, 0x50}, {GL_ONE_MINUS_SRC_ALPHA, 0x60},
                                                               {GL_DST_ALPHA, 0x70}, {GL_ONE_MINUS_DST_ALPHA, 0x80}};
    static const std::map<std::pair<GLenum, GLclampf>, glStateBits> alphaTests = {
        {{GL_GREATER, 0.0f}, 0x10000000}, {{GL_LESS, 0.5f}, 0x20000000}, {{GL_GEQUAL, 0.5f}, 0x40000000}};

    // Factors count only while their test or blend is enabled, and a combination missing from the
    // tables throws from at(). The depth test works the other way round: its bit is set when the
    // test is off.
    return (state.has(GL_BLEND) ? sources.at(state.blend.first) | destinations.at(state.blend.second) : 0) |
           (state.has(GL_ALPHA_TEST) ? alphaTests.at(state.alphaTest) : 0) | (state.depthMask ? 0x100 : 0) |
           (state.polygonMode == GL_LINE ? 0x1000 : 0) | (state.has(GL_DEPTH_TEST) ? 0 : 0x10000) |
           (state.depthFunc == GL_EQUAL ? 0x20000 : 0);
}

void backEndTest_t::expectSettledState()
{
    const recordedState_t& state = recordedGL.state;
    EXPECT_EQ(glState.stateBits, stateBitsOf(state));
    EXPECT_EQ(glState.currentUnit, state.activeUnit);
    // The second unit is checked only when the multitexture entry point was found.
    for (int unit = 0; unit < (vkglActiveTextureARB ? 2 : 1); unit++) {
        EXPECT_EQ(glState.currentTextures[unit], state.units[unit].texture);
        EXPECT_EQ(glState.texEnv[unit], state.units[unit].environment);
        // Between draws texturing is on for the first unit alone, so a pass that enables the
        // second must disable it again.
        EXPECT_EQ(state.units[unit].enabled, unit == 0);
    }
    if (glState.faceCulling != CULL_UNKNOWN) {
        // A mirror view reverses the winding of what is seen, so the faces swap: mode 0 culls
        // GL_FRONT in a plain view and GL_BACK in a mirrored one.
        const GLenum plain[] = {GL_FRONT, GL_BACK, GL_NONE}, mirrored[] = {GL_BACK, GL_FRONT, GL_NONE};
        EXPECT_EQ(state.culled(), (backEnd.params.isMirror ? mirrored : plain)[glState.faceCulling]);
    }

    // The state word has no bits for these, so a pass that changes one of them and doesn't restore
    // it is caught here.
    EXPECT_EQ(state.depthRange, std::pair(0.0, 1.0));
    EXPECT_FALSE(state.has(GL_POLYGON_OFFSET_FILL));
    EXPECT_TRUE(state.colorMask);
    EXPECT_EQ(tess.shader, nullptr);
    EXPECT_EQ(tess.numIndexes, 0);
    EXPECT_THAT(recordedGL.mistakes, testing::IsEmpty());
}

std::vector<vec3f_t> positionsOf(const recordedDraw_t& draw)
{
    std::vector<vec3f_t> positions;
    for (const recordedVertex_t& vertex : draw.vertexes)
        positions.push_back(vertex.position);
    return positions;
}

draws_t drawsWith(const draws_t& draws, GLuint texture)
{
    draws_t chosen = draws;
    // Erases from a copy, so the draws that remain keep their order.
    std::erase_if(chosen, [texture](const recordedDraw_t& draw) { return draw.texture() != texture; });
    return chosen;
}

MATCHER_P2(isWithin, expected, tolerance, "")
{
    return Vec3_Distance(arg, expected) <= tolerance;
}

testing::Matcher<vec3f_t> closeTo(const vec3f_t& expected, float tolerance)
{
    return isWithin(expected, tolerance);
}

testing::Matcher<std::vector<vec3f_t>> closeToAll(const std::vector<vec3f_t>& expected, float tolerance)
{
    std::vector<testing::Matcher<vec3f_t>> each;
    for (const vec3f_t& point : expected)
        each.push_back(closeTo(point, tolerance));
    // Number and order both count: each position is held against the expected one at the same
    // index, and an extra vertex is a mismatch.
    return testing::ElementsAreArray(each);
}
