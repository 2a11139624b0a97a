// For tests of the back end: real shaders and images, drawn on the recording driver.
#pragma once

#include "renderer/backend/backend.h"
#include "renderer/backend/tess.h"
#include "renderer/render_thread.h"
#include "renderer/resources/world.h"
#include "tests/renderer/fixture.h"
#include "tests/support/printers.h"
#include "tests/support/scripted/gl_recorder.h"

using draws_t = std::vector<recordedDraw_t>;

class backEndTest_t : public rendererTest_t {
protected:
    // Whatever the test, GL is called only by the thread that holds the context.
    void TearDown() override { EXPECT_EQ(glCallsWithoutContext, 0); }

    // Before the start. The body is what stands between a script's outer braces, with ';' for a line break.
    void define(const std::string& name, std::string body);
    void putImage(const std::string& name, rgbaBytes_t color = {255, 255, 255, 255});

    void startRecording(const std::string& settings = "", const rendererImports_t& imports = testRendererImports());

    // Both return what was drawn, and expect the state cache to be true and the state of a batch to be gone.
    draws_t drawFrame(const std::function<void()>& fill = [] {});
    // The fill appends to one open batch, in the view and space that `look` set up.
    draws_t drawBatch(const std::string& shader, const std::function<void()>& fill, int fog = 0);

    // What the back end has set up when it comes to an entity's surfaces: the viewer looks along +x. Null is the world.
    static void look(const vec3f_t& eye, int milliseconds = 0, const frameEntity_t* entity = nullptr);

    static void tessellateSoup(std::span<const mapVertex_t> vertexes, std::span<const int32_t> indexes);
    rhandle_t handleOf(const std::string& shader) { return re()->RE_RegisterShaderMipmapped(shader.c_str()); }
    static GLuint textureOf(const std::string& image);
    static void expectSettledState();

private:
    std::string script;
};

// Each vertex of a draw, in the order sent.
std::vector<vec3f_t> positionsOf(const recordedDraw_t& draw);
draws_t drawsWith(const draws_t& draws, GLuint texture);

testing::Matcher<vec3f_t> closeTo(const vec3f_t& expected, float tolerance = 0.01f);
testing::Matcher<std::vector<vec3f_t>> closeToAll(const std::vector<vec3f_t>& expected, float tolerance = 0.01f);
