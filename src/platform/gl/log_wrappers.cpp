// The call log's wrappers: one for each entry point, made from one template. A wrapper writes its entry point's name,
// unless an overload of describe says more.
#include "platform/gl/binding.h"

#include "core/text.h"

#include <type_traits>

namespace {

// Puts a logging function in front of the driver's entry points. VKGL_PointAtWrappers aims the vk
// pointers at instances of VKGL_Trace. When called, an instance picks a describe overload by its
// entry number, writes a line if a log file is open, and passes the call on to the address in
// vkglDriverSet. The describe overloads turn enum values into names by way of nameOf and write
// through logLine, so they all share glWindowState.logFile.
struct namedValue_t {
    GLenum value;
    const char* name;
};

// Gives each entry number a type of its own, so that the matching describe is picked by overload
// resolution while compiling, with no lookup at run time.
template <glEntry_t Entry>
using call_t = std::integral_constant<glEntry_t, Entry>;

} // namespace

using valueName_t = fixedText_t<32>;

// Without a text for other values, they are shown as numbers.
static valueName_t nameOf(GLenum value, std::initializer_list<namedValue_t> names, const char* otherwise = nullptr)
{
    for (const namedValue_t& row : names) {
        if (row.value == value)
            return valueName_t(row.name);
    }
    if (otherwise)
        return valueName_t(otherwise);
    // An unlisted value can still be looked up by its number: GL_SCISSOR_TEST, which VKGL_CapName
    // does not list, comes out as 0xc11.
    valueName_t number;
    VK_snprintf(number.chars, "0x%x", value);
    return number;
}

// clang-format off
#define NAMED(constant) {constant, #constant}
// clang-format on

constexpr char UNKNOWN_NAME[] = "!!! UNKNOWN !!!";

static valueName_t VKGL_BoolName(GLboolean value)
{
    return nameOf(value, {NAMED(GL_FALSE), NAMED(GL_TRUE)}, "OUT OF RANGE FOR BOOLEAN");
}

// These eight are all the comparisons GL has, so another value is a caller's mistake and is marked
// as one instead of being shown as a number.
static valueName_t VKGL_DepthFuncName(GLenum value)
{
    return nameOf(value,
                  {NAMED(GL_NEVER), NAMED(GL_LESS), NAMED(GL_EQUAL), NAMED(GL_LEQUAL), NAMED(GL_GREATER),
                   NAMED(GL_NOTEQUAL), NAMED(GL_GEQUAL), NAMED(GL_ALWAYS)},
                  UNKNOWN_NAME);
}

static valueName_t VKGL_PrimitiveName(GLenum value)
{
    return nameOf(value, {NAMED(GL_POINTS), NAMED(GL_LINES), NAMED(GL_LINE_LOOP), NAMED(GL_LINE_STRIP),
                          NAMED(GL_TRIANGLES), NAMED(GL_TRIANGLE_STRIP), NAMED(GL_TRIANGLE_FAN), NAMED(GL_QUADS),
                          NAMED(GL_QUAD_STRIP), NAMED(GL_POLYGON)});
}

// Serves glEnable and glDisable as well as the client state calls. One table is enough because GL
// gives capabilities and client arrays different values.
static valueName_t VKGL_CapName(GLenum value)
{
    return nameOf(value, {NAMED(GL_CULL_FACE), NAMED(GL_DEPTH_TEST), NAMED(GL_STENCIL_TEST), NAMED(GL_ALPHA_TEST),
                          NAMED(GL_BLEND), NAMED(GL_TEXTURE_2D), NAMED(GL_CLIP_PLANE0), NAMED(GL_VERTEX_ARRAY),
                          NAMED(GL_COLOR_ARRAY), NAMED(GL_TEXTURE_COORD_ARRAY)});
}

static valueName_t VKGL_TypeName(GLenum value)
{
    return nameOf(value,
                  {NAMED(GL_BYTE), NAMED(GL_UNSIGNED_BYTE), NAMED(GL_SHORT), NAMED(GL_UNSIGNED_SHORT), NAMED(GL_INT),
                   NAMED(GL_UNSIGNED_INT), NAMED(GL_FLOAT), NAMED(GL_DOUBLE)},
                  UNKNOWN_NAME);
}

static valueName_t VKGL_BlendName(GLenum value)
{
    // The source and destination factors share this table. A factor outside it, such as
    // GL_SRC_COLOR, is logged as its number, 0x300.
    return nameOf(value, {NAMED(GL_ZERO), NAMED(GL_ONE), NAMED(GL_SRC_ALPHA), NAMED(GL_ONE_MINUS_SRC_ALPHA),
                          NAMED(GL_DST_ALPHA), NAMED(GL_DST_COLOR), NAMED(GL_ONE_MINUS_DST_COLOR)});
}

// The file must be open, as there is no check here. VKGL_Trace makes that check once, before it
// calls describe.
PRINTF_LIKE(1) static void logLine(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(glWindowState.logFile, format, arguments);
    va_end(arguments);
}

// Used for entry points without an overload of their own. A plain function wins over this template
// only if its parameters match equally well, so an overload whose types differ from the entry
// point's would lose to it, and only the name would be logged.
template <glEntry_t Entry, typename... Arguments>
static void describe(call_t<Entry>, Arguments...)
{
    logLine("%s\n", VKGL_ENTRY_NAMES[Entry]);
}

// Builds one line from several writes. A mask of 0x4100 gives "glClear( 0x4100 =
// GL_COLOR_BUFFER_BIT GL_DEPTH_BUFFER_BIT )"; the blank that ends each name separates it from what
// follows. Bits outside the table show up only in the number.
static void describe(call_t<ENTRY_glClear>, GLbitfield mask)
{
    constexpr namedValue_t BUFFERS[] = {
        {GL_COLOR_BUFFER_BIT, "GL_COLOR_BUFFER_BIT "},
        {GL_DEPTH_BUFFER_BIT, "GL_DEPTH_BUFFER_BIT "},
        {GL_STENCIL_BUFFER_BIT, "GL_STENCIL_BUFFER_BIT "},
        {GL_ACCUM_BUFFER_BIT, "GL_ACCUM_BUFFER_BIT "},
    };
    logLine("glClear( 0x%x = ", mask);
    for (const auto& [bit, name] : BUFFERS) {
        if (mask & bit)
            logLine("%s", name);
    }
    logLine(")\n");
}

// DESCRIBE(entry point, (parameters), format, values...)
#define UNPACK(...) __VA_ARGS__
// The parameter list comes in parentheses so that its commas do not split it into several macro
// arguments, and UNPACK takes the parentheses off again. Names returned by value live until
// logLine returns, so c_str() may be passed straight in, and two names in one call do not share a
// buffer.
#define DESCRIBE(name, parameters, ...)                                                                                \
    static void describe(call_t<ENTRY_##name>, UNPACK parameters)                                                      \
    {                                                                                                                  \
        logLine(__VA_ARGS__);                                                                                          \
    }

// clang-format off
DESCRIBE(glAlphaFunc, (GLenum function, GLclampf reference), "glAlphaFunc( 0x%x, %f )\n", function, reference)
DESCRIBE(glBegin, (GLenum mode), "glBegin( %s )\n", VKGL_PrimitiveName(mode).c_str())
DESCRIBE(glBindTexture, (GLenum target, GLuint texture), "glBindTexture( 0x%x, %u )\n", target, texture)
DESCRIBE(glBlendFunc, (GLenum source, GLenum dest),
         "glBlendFunc( %s, %s )\n", VKGL_BlendName(source).c_str(), VKGL_BlendName(dest).c_str())
DESCRIBE(glCallList, (GLuint list), "glCallList( %u )\n", list)
DESCRIBE(glClearDepth, (GLclampd depth), "glClearDepth( %f )\n", static_cast<float>(depth))
DESCRIBE(glClearStencil, (GLint value), "glClearStencil( %d )\n", value)
DESCRIBE(glColor4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), "glColor4f( %f,%f,%f,%f )\n", r, g, b, a)
DESCRIBE(glColor4fv, (const GLfloat* v), "glColor4fv( %f,%f,%f,%f )\n", v[0], v[1], v[2], v[3])
DESCRIBE(glColorPointer, (GLint size, GLenum type, GLsizei stride, const void*),
         "glColorPointer( %d, %s, %d, MEM )\n", size, VKGL_TypeName(type).c_str(), stride)
DESCRIBE(glCullFace, (GLenum face), "glCullFace( %s )\n", face == GL_FRONT ? "GL_FRONT" : "GL_BACK")
DESCRIBE(glDepthFunc, (GLenum function), "glDepthFunc( %s )\n", VKGL_DepthFuncName(function).c_str())
DESCRIBE(glDepthMask, (GLboolean flag), "glDepthMask( %s )\n", VKGL_BoolName(flag).c_str())
DESCRIBE(glDepthRange, (GLclampd nearest, GLclampd farthest),
         "glDepthRange( %f, %f )\n", static_cast<float>(nearest), static_cast<float>(farthest))
DESCRIBE(glDisable, (GLenum cap), "glDisable( %s )\n", VKGL_CapName(cap).c_str())
DESCRIBE(glDisableClientState, (GLenum cap), "glDisableClientState( %s )\n", VKGL_CapName(cap).c_str())
DESCRIBE(glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void*),
         "glDrawElements( %s, %d, %s, MEM )\n", VKGL_PrimitiveName(mode).c_str(), count, VKGL_TypeName(type).c_str())
DESCRIBE(glEnable, (GLenum cap), "glEnable( %s )\n", VKGL_CapName(cap).c_str())
DESCRIBE(glEnableClientState, (GLenum cap), "glEnableClientState( %s )\n", VKGL_CapName(cap).c_str())
DESCRIBE(glHint, (GLenum target, GLenum mode), "glHint( 0x%x, 0x%x )\n", target, mode)
DESCRIBE(glPolygonMode, (GLenum face, GLenum mode), "glPolygonMode( 0x%x, 0x%x )\n", face, mode)
DESCRIBE(glRasterPos2d, (GLdouble, GLdouble), "glRasterPot2d\n")
DESCRIBE(glRasterPos2i, (GLint, GLint), "glRasterPos2if\n")
DESCRIBE(glScissor, (GLint x, GLint y, GLsizei w, GLsizei h), "glScissor( %d, %d, %d, %d )\n", x, y, w, h)
DESCRIBE(glTexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void*),
         "glTexCoordPointer( %d, %s, %d, MEM )\n", size, VKGL_TypeName(type).c_str(), stride)
DESCRIBE(glTexEnvf, (GLenum target, GLenum name, GLfloat value), "glTexEnvf( 0x%x, 0x%x, %f )\n", target, name, value)
DESCRIBE(glTexEnvi, (GLenum target, GLenum name, GLint value), "glTexEnvi( 0x%x, 0x%x, 0x%x )\n", target, name, value)
DESCRIBE(glTexParameterf, (GLenum target, GLenum name, GLfloat value),
         "glTexParameterf( 0x%x, 0x%x, %f )\n", target, name, value)
DESCRIBE(glTexParameteri, (GLenum target, GLenum name, GLint value),
         "glTexParameteri( 0x%x, 0x%x, 0x%x )\n", target, name, value)
DESCRIBE(glVertexPointer, (GLint size, GLenum type, GLsizei stride, const void*),
         "glVertexPointer( %d, %s, %d, MEM )\n", size, VKGL_TypeName(type).c_str(), stride)
DESCRIBE(glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), "glViewport( %d, %d, %d, %d )\n", x, y, w, h)
// clang-format on

template <glEntry_t Entry, typename Result, typename... Arguments>
static Result VKGL_CALL VKGL_Trace(Arguments... arguments)
{
    // The wrappers can be in place without a file, for instance when it could not be opened. Calls
    // then go on to the driver unlogged.
    if (glWindowState.logFile)
        describe(call_t<Entry>(), arguments...);
    // The stored address does not carry the entry point's signature, so the cast restores it from
    // Result and Arguments. A wrong signature would not be noticed while compiling. Returning the
    // call itself also works where Result is void.
    return reinterpret_cast<Result(VKGL_CALL*)(Arguments...)>(vkglDriverSet[Entry])(arguments...);
}

void VKGL_PointAtWrappers()
{
// Only the entry number is given. The compiler deduces the result and parameter types from the
// pointer being assigned, so the declaration of that pointer decides the signature used for both
// the wrapper and the driver call.
#define POINT_AT_WRAPPER(name) vk##name = VKGL_Trace<ENTRY_##name>;
    // The list macro applies POINT_AT_WRAPPER to its entry points, so one added there needs both a
    // vk pointer and an ENTRY_ number, but no describe overload.
    VKGL_ENTRY_POINTS(POINT_AT_WRAPPER)
#undef POINT_AT_WRAPPER
}
