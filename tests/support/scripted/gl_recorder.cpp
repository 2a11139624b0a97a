/*
 * Records what the renderer asks of GL, so that tests can inspect draws, state, textures and
 * misuse. Each entry point gets a hook that logs the call and runs a behaviour, if one is set, in
 * place of the idle driver's function. The behaviours keep a small model of GL: state calls update
 * recordedGL.state, array calls update context, and vertex calls combine the two into recorded
 * draws. recordGL must run before GLimp_Init, which installs the hooks through
 * scriptedDisplay.bindDriver.
 */
#include "tests/support/scripted/gl_recorder.h"

#include "tests/support/scripted/gl_device.h"

#include <cstring>

namespace {

// Notes the call, then does what it was told to, or else what the idle driver does.
template <auto& Pointer, typename = std::remove_reference_t<decltype(Pointer)>>
struct hook_t;

// Pointer is a template argument, so each entry point has its own set of these static members, and
// a plain function can find its name and behaviour without any lookup.
template <auto& Pointer, typename Result, typename... Arguments>
struct hook_t<Pointer, Result(VKGL_CALL*)(Arguments...)> {
    static inline const char* name;
    static inline Result (*behaviour)(Arguments...);
    static inline Result(VKGL_CALL* idle)(Arguments...);

    static Result VKGL_CALL call(Arguments... arguments)
    {
        // A call from the wrong thread is only counted. It skips the log and the behaviour, which
        // keeps it from changing the model while the other thread uses it.
        if (!scriptedThreadHoldsContext()) {
            glCallsWithoutContext++;
            return idle(arguments...);
        }
        recordedGL.calls.push_back(name);
        return behaviour ? behaviour(arguments...) : idle(arguments...);
    }

    static void install(const char* callName)
    {
        name = callName;
        // Saves the idle function before replacing it. The pointer must have been bound afresh, as
        // GLimp_Init does; installing twice in a row would make idle the hook itself, and call
        // would recurse without end. A null pointer stays null, so an absent extension still looks
        // absent.
        idle = Pointer;
        if (Pointer)
            Pointer = call;
    }
};

template <typename T>
struct clientArray_t {
    bool enabled;
    const void* first;
    GLsizei stride;

    // Leaves value as it was when the array is disabled, so the current colour or coordinate
    // applies, as in GL. Stride 0 means tightly packed elements; with stride 16, index 3 is read
    // from byte 48.
    void fetch(GLint index, T& value) const
    {
        if (enabled)
            std::memcpy(&value, static_cast<const char*>(first) + index * (stride ? stride : sizeof(T)), sizeof(T));
    }
};

// The part of the context that tests do not look at.
struct context_t {
    clientArray_t<vec3f_t> positions;
    clientArray_t<rgbaBytes_t> colors;
    clientArray_t<texCoord_t> texCoords[2];
    int clientUnit;
    recordedVertex_t current;
    // 0 while no arrays are locked.
    GLsizei lockedVertexes;
    bool insidePrimitive;
    GLenum readBuffer = GL_BACK;
    GLint packAlignment = 4;
};

} // namespace

#define ON(name) hook_t<vk##name>::behaviour

static context_t context;
// A second name for the public state, so resetting or changing it here is what tests see.
static recordedState_t& state = recordedGL.state;

static void require(bool condition, const char* mistake)
{
    if (!condition)
        recordedGL.mistakes.push_back(mistake);
}

static void setCapability(GLenum capability, bool on)
{
    // Texturing is switched separately for each unit, so it is kept with the active unit. Other
    // capabilities go into one set.
    if (capability == GL_TEXTURE_2D)
        state.units[state.activeUnit].enabled = on;
    else if (on)
        state.enabled.insert(capability);
    else
        state.enabled.erase(capability);
}

static void followState()
{
    ON(glEnable) = [](GLenum capability) { setCapability(capability, true); };
    ON(glDisable) = [](GLenum capability) { setCapability(capability, false); };
    // Turns the GL name into an index from 0, which the later texture calls use to choose their
    // unit.
    ON(glActiveTextureARB) = [](GLenum unit) { state.activeUnit = static_cast<int>(unit - GL_TEXTURE0_ARB); };
    ON(glBindTexture) = [](GLenum, GLuint texture) { state.units[state.activeUnit].texture = texture; };
    ON(glTexEnvf) = [](GLenum, GLenum, GLfloat mode) { state.units[state.activeUnit].environment = GLint(mode); };
    ON(glBlendFunc) = [](GLenum source, GLenum destination) { state.blend = {source, destination}; };
    ON(glAlphaFunc) = [](GLenum func, GLclampf reference) { state.alphaTest = {func, reference}; };
    ON(glDepthFunc) = [](GLenum func) { state.depthFunc = func; };
    ON(glDepthMask) = [](GLboolean on) { state.depthMask = on; };
    // The generic lambda takes its parameter types from the pointer it is assigned to. The mask
    // counts as on if any one channel is written.
    ON(glColorMask) = [](auto... on) { state.colorMask = (on || ...); };
    ON(glDepthRange) = [](double from, double to) { state.depthRange = {from, to}; };
    ON(glPolygonMode) = [](GLenum, GLenum mode) { state.polygonMode = mode; };
    ON(glCullFace) = [](GLenum face) { state.cullFace = face; };
    ON(glStencilFunc) = [](GLenum func, GLint, GLuint) { state.stencilFunc = func; };
    ON(glStencilOp) = [](GLenum, GLenum, GLenum pass) { state.stencilPass = pass; };
    ON(glDrawBuffer) = [](GLenum buffer) { state.drawBuffer = buffer; };
    ON(glClipPlane) = [](GLenum, const double* plane) { std::copy_n(plane, 4, state.clipPlane.begin()); };
    ON(glClearColor) = [](auto... parts) { state.clearColor = {parts...}; };
    ON(glClear) = [](GLbitfield buffers) { recordedGL.clears.push_back(buffers); };
}

// An array that is neither positions nor colours is taken as the texture coordinates of the client
// unit. That unit is separate from state.activeUnit.
static void setClientArray(GLenum array, bool on)
{
    (array == GL_VERTEX_ARRAY  ? context.positions.enabled
     : array == GL_COLOR_ARRAY ? context.colors.enabled
                               : context.texCoords[context.clientUnit].enabled) = on;
}

template <typename T>
static void point(clientArray_t<T>& array, GLsizei stride, const void* first)
{
    // Keeps the enabled flag, because setting a pointer does not switch an array on. The callers'
    // remaining arguments are the stride and the address, in that order.
    array = {array.enabled, first, stride};
}

static void followArrays()
{
    ON(glEnableClientState) = [](GLenum array) { setClientArray(array, true); };
    ON(glDisableClientState) = [](GLenum array) { setClientArray(array, false); };
    ON(glClientActiveTextureARB) = [](GLenum unit) { context.clientUnit = static_cast<int>(unit - GL_TEXTURE0_ARB); };
    ON(glVertexPointer) = [](GLint, GLenum, auto... where) { point(context.positions, where...); };
    ON(glColorPointer) = [](GLint, GLenum, auto... where) { point(context.colors, where...); };
    ON(glTexCoordPointer) = [](GLint, GLenum, auto... where) {
        point(context.texCoords[context.clientUnit], where...);
    };
    ON(glLockArraysEXT) = [](GLint, GLsizei count) {
        // The mistake is noted and the new count still applies, so later index checks use the
        // latest lock.
        require(context.lockedVertexes == 0 && count > 0, "a second lock, or one of no vertexes");
        context.lockedVertexes = count;
    };
    ON(glUnlockArraysEXT) = [] {
        require(context.lockedVertexes > 0, "an unlock without a lock");
        context.lockedVertexes = 0;
    };
}

static void beginPrimitive(GLenum mode)
{
    require(!context.insidePrimitive, "a primitive inside another");
    context.insidePrimitive = true;
    // The draw is filed with the state at this moment, and its vertexes are added as they arrive.
    recordedGL.draws.push_back({mode, state});
}

static void endPrimitive()
{
    require(context.insidePrimitive, "glEnd without glBegin");
    context.insidePrimitive = false;
}

// Appends to the latest draw, so a primitive must have been begun. Coordinates are copied only for
// units with texturing on; the others keep their initial value.
static void addVertex(const vec3f_t& position)
{
    recordedVertex_t vertex = {position, context.current.color};
    for (int unit = 0; unit < 2; unit++)
        if (state.units[unit].enabled)
            vertex.st[unit] = context.current.st[unit];
    recordedGL.draws.back().vertexes.push_back(vertex);
}

// Colour and coordinates are fetched before the position, because the position completes the
// vertex. With 4 vertexes locked, indexes 0 to 3 pass the check.
static void addElement(GLint index)
{
    require(context.lockedVertexes == 0 || index < context.lockedVertexes, "an index beyond the locked vertexes");
    context.colors.fetch(index, context.current.color);
    for (int unit = 0; unit < 2; unit++)
        context.texCoords[unit].fetch(index, context.current.st[unit]);
    context.positions.fetch(index, context.current.position);
    addVertex(context.current.position);
}

static void setColor(float red, float green, float blue, float alpha = 1)
{
    // Rounds to the nearest byte, so 0.5 becomes 127.5 and then 128. Parts must lie between 0 and
    // 1 to fit.
    const auto byte = [](float part) { return static_cast<uint8_t>(std::lround(part * 255)); };
    context.current.color = {byte(red), byte(green), byte(blue), byte(alpha)};
}

static void followPrimitives()
{
    ON(glBegin) = beginPrimitive;
    ON(glEnd) = endPrimitive;
    ON(glArrayElement) = addElement;
    // Indexes are read as 32-bit whatever type is passed. Each one goes through addElement, so
    // both ways of drawing arrays give the same records.
    ON(glDrawElements) = [](GLenum mode, GLsizei count, GLenum, const void* indexes) {
        beginPrimitive(mode);
        std::for_each_n(static_cast<const GLuint*>(indexes), count, addElement);
        endPrimitive();
    };
    // A default argument is not part of a function pointer's type, so the three-part call needs a
    // lambda to get alpha 1.
    ON(glColor3f) = [](auto... parts) { setColor(parts...); };
    ON(glColor4f) = setColor;
    ON(glColor4ubv) = [](const GLubyte* parts) { std::copy_n(parts, 4, context.current.color.begin()); };
    ON(glTexCoord2f) = [](float s, float t) { context.current.st[0] = {s, t}; };
    ON(glTexCoord2fv) = [](const float* st) { context.current.st[0] = {st[0], st[1]}; };
    ON(glMultiTexCoord2fARB) = [](GLenum unit, float s, float t) {
        context.current.st[unit - GL_TEXTURE0_ARB] = {s, t};
    };
    ON(glVertex2f) = [](float x, float y) { addVertex({x, y, 0}); };
    ON(glVertex3f) = [](float x, float y, float z) { addVertex({x, y, z}); };
    ON(glVertex3fv) = [](const float* v) { addVertex({v[0], v[1], v[2]}); };
}

static void storeTexels(GLint level, GLsizei width, GLsizei height, const void* texels)
{
    const auto* const first = static_cast<const rgbaBytes_t*>(texels);
    // Only the full-size level is kept, under the texture bound to the active unit. A later upload
    // replaces the whole stored image and its size. Texels are read as four bytes each.
    if (level == 0)
        recordedGL.textures[state.units[state.activeUnit].texture] = {width, height, {first, first + width * height}};
}

static void readPixels(GLint left, GLint bottom, GLsizei width, GLsizei height, GLenum format, GLenum, void* pixels)
{
    // Notes how many draws and swaps came before, which lets a test place the read in the order of
    // events.
    recordedGL.reads.push_back({context.readBuffer, recordedGL.draws.size(), scriptedDisplay.swaps});
    const int channels = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : 1;
    // Rounds each row up to the pack alignment: 5 RGB pixels take 15 bytes, which alignment 4
    // makes 16. Formats other than RGBA and RGB count as one channel.
    const int rowSize = (width * channels + context.packAlignment - 1) / context.packAlignment * context.packAlignment;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            std::memcpy(static_cast<char*>(pixels) + y * rowSize + x * channels,
                        recordedGL.screen(left + x, bottom + y).data(), channels);
}

static void followPixels()
{
    ON(glTexImage2D) = [](GLenum, GLint level, GLint, GLsizei width, GLsizei height, GLint, GLenum, GLenum,
                          const void* texels) { storeTexels(level, width, height, texels); };
    ON(glTexSubImage2D) = [](GLenum, GLint level, GLint, GLint, GLsizei width, GLsizei height, GLenum, GLenum,
                             const void* texels) { storeTexels(level, width, height, texels); };
    ON(glReadBuffer) = [](GLenum buffer) { context.readBuffer = buffer; };
    ON(glPixelStorei) = [](GLenum name, GLint value) {
        if (name == GL_PACK_ALIGNMENT)
            context.packAlignment = value;
    };
    ON(glReadPixels) = readPixels;
}

void recordGL()
{
    followState();
    followArrays();
    followPrimitives();
    followPixels();

    // Runs at the end of each GLimp_Init, once the idle functions are bound. The model starts
    // afresh with the new window, while calls, draws and mistakes recorded earlier remain.
    scriptedDisplay.bindDriver = [] {
        context = {};
        state = {};
        recordedGL.textures.clear();
#define INSTALL(name) hook_t<vk##name>::install(#name);
        VKGL_ENTRY_POINTS(INSTALL)
        INSTALL(glMultiTexCoord2fARB)
        INSTALL(glActiveTextureARB)
        INSTALL(glClientActiveTextureARB)
        INSTALL(glLockArraysEXT)
        INSTALL(glUnlockArraysEXT)
#undef INSTALL
    };
}

// Clears the logs only. State, textures and mistakes stay, since GL's own state also outlives a
// frame.
void recordedGL_t::forget()
{
    calls.clear();
    draws.clear();
    clears.clear();
    reads.clear();
}

int recordedGL_t::count(std::string_view call) const
{
    return static_cast<int>(std::ranges::count(calls, call));
}

// Splits the draw into separate triangles, three corners each. Vertexes left over from an
// incomplete strip or quad are dropped, and modes other than triangles, strips and quads give an
// empty list.
std::vector<recordedVertex_t> recordedDraw_t::triangles() const
{
    if (mode == GL_TRIANGLES)
        return vertexes;

    std::vector<recordedVertex_t> corners;
    const auto add = [&](size_t a, size_t b, size_t c) {
        corners.insert(corners.end(), {vertexes[a], vertexes[b], vertexes[c]});
    };
    // Every second triangle of a strip swaps its first two corners to keep the same winding: i = 0
    // gives 0, 1, 2 and i = 1 gives 2, 1, 3.
    for (size_t i = 0; mode == GL_TRIANGLE_STRIP && i + 2 < vertexes.size(); i++)
        add(i + i % 2, i + 1 - i % 2, i + 2);
    // Corners 0 to 3 become 0, 1, 2 and 0, 2, 3, which share the diagonal from 0 to 2.
    for (size_t i = 0; mode == GL_QUADS && i + 3 < vertexes.size(); i += 4) {
        add(i, i + 1, i + 2);
        add(i, i + 2, i + 3);
    }
    return corners;
}
