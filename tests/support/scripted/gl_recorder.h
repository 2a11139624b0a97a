// A driver for the scripted GL layer that draws nothing and remembers everything: the calls, the state that they set,
// the texels uploaded, and each primitive with its vertexes and the state that it was drawn in.
#pragma once

#include "renderer/gl_device.h"
#include "renderer/scene_types.h"

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct recordedUnit_t {
    bool enabled = false;
    GLuint texture = 0;
    GLint environment = GL_MODULATE;

    bool operator==(const recordedUnit_t&) const = default;
};

// Starts as a new context does.
struct recordedState_t {
    std::set<GLenum> enabled; // all but GL_TEXTURE_2D, which each unit has
    std::array<recordedUnit_t, 2> units;
    int activeUnit = 0;
    std::pair<GLenum, GLenum> blend = {GL_ONE, GL_ZERO};
    std::pair<GLenum, GLclampf> alphaTest = {GL_ALWAYS, 0};
    GLenum depthFunc = GL_LESS;
    bool depthMask = true;
    bool colorMask = true;
    std::pair<double, double> depthRange = {0, 1};
    GLenum polygonMode = GL_FILL;
    GLenum cullFace = GL_BACK;
    GLenum stencilFunc = GL_ALWAYS;
    GLenum stencilPass = GL_KEEP;
    GLenum drawBuffer = GL_BACK;
    std::array<double, 4> clipPlane = {};
    std::array<float, 4> clearColor = {};

    bool has(GLenum capability) const { return enabled.contains(capability); }
    GLenum culled() const { return has(GL_CULL_FACE) ? cullFace : GL_NONE; }
};

// The coordinates of a unit that is off are zero.
struct recordedVertex_t {
    vec3f_t position;
    rgbaBytes_t color;
    std::array<texCoord_t, 2> st;

    bool operator==(const recordedVertex_t&) const = default;
};

// One glDrawElements, or one glBegin to its glEnd.
struct recordedDraw_t {
    GLenum mode;
    recordedState_t state;
    std::vector<recordedVertex_t> vertexes; // in the order sent, so an indexed one may come several times

    GLuint texture() const { return state.units[0].texture; }

    // Three vertexes each, wound as GL winds them; none for lines.
    std::vector<recordedVertex_t> triangles() const;
};

// Level 0.
struct recordedTexture_t {
    int width, height;
    std::vector<rgbaBytes_t> texels;
};

struct recordedRead_t {
    GLenum buffer;
    size_t drawsBefore;
    int swapsBefore;
};

struct recordedGL_t {
    recordedState_t state;
    std::map<GLuint, recordedTexture_t> textures;

    // What glReadPixels finds, y from the bottom. The stencil buffer holds the red channel.
    std::function<rgbaBytes_t(int x, int y)> screen = [](int, int) { return rgbaBytes_t{}; };

    // Since the last forget.
    std::vector<std::string_view> calls;
    std::vector<recordedDraw_t> draws;
    std::vector<GLbitfield> clears;
    std::vector<recordedRead_t> reads;

    // Calls that a real driver refuses or that read beyond the locked vertexes. Never forgotten.
    std::vector<std::string> mistakes;

    void forget();
    int count(std::string_view call) const;
};

// Read it only while the render thread is idle.
inline recordedGL_t recordedGL;

// Calls made by a thread that did not hold the context at the time. Never forgotten.
inline std::atomic<int> glCallsWithoutContext;

// Before the renderer starts. Each window that opens afterwards gets a fresh context.
void recordGL();
