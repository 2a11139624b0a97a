// The GL library, pixel formats and contexts. The system's library is reached through GDI, which calls it; a standalone
// driver is unknown to GDI and is called directly.
#include "platform/gl/backend.h"
#include "platform/services/module_library.h"
#include "platform/win32/windows_layer.h"

static_assert(PIXEL_DOUBLE_BUFFER == PFD_DOUBLEBUFFER && PIXEL_STEREO == PFD_STEREO &&
              PIXEL_DRAW_TO_WINDOW == PFD_DRAW_TO_WINDOW && PIXEL_SUPPORT_OPENGL == PFD_SUPPORT_OPENGL &&
              PIXEL_SOFTWARE == PFD_GENERIC_FORMAT && PIXEL_MINI_DRIVER == PFD_GENERIC_ACCELERATED);

namespace {
enum need_t { NEVER, ALWAYS, STANDALONE };
}

// Each name, the function whose signature it has, and when the engine calls it.
// clang-format off
#define WGL_ENTRY_POINTS(X) \
    X(wglCopyContext,            wglCopyContext,            NEVER) \
    X(wglCreateContext,          wglCreateContext,          ALWAYS) \
    X(wglCreateLayerContext,     wglCreateLayerContext,     NEVER) \
    X(wglDeleteContext,          wglDeleteContext,          ALWAYS) \
    X(wglDescribeLayerPlane,     wglDescribeLayerPlane,     NEVER) \
    X(wglGetCurrentContext,      wglGetCurrentContext,      NEVER) \
    X(wglGetCurrentDC,           wglGetCurrentDC,           NEVER) \
    X(wglGetLayerPaletteEntries, wglGetLayerPaletteEntries, NEVER) \
    X(wglGetProcAddress,         wglGetProcAddress,         ALWAYS) \
    X(wglMakeCurrent,            wglMakeCurrent,            ALWAYS) \
    X(wglRealizeLayerPalette,    wglRealizeLayerPalette,    NEVER) \
    X(wglSetLayerPaletteEntries, wglSetLayerPaletteEntries, NEVER) \
    X(wglShareLists,             wglShareLists,             NEVER) \
    X(wglSwapLayerBuffers,       wglSwapLayerBuffers,       NEVER) \
    X(wglUseFontBitmapsA,        wglUseFontBitmapsA,        NEVER) \
    X(wglUseFontOutlinesA,       wglUseFontOutlinesA,       NEVER) \
    X(wglChoosePixelFormat,      ChoosePixelFormat,         NEVER) \
    X(wglDescribePixelFormat,    DescribePixelFormat,       STANDALONE) \
    X(wglGetPixelFormat,         GetPixelFormat,            NEVER) \
    X(wglSetPixelFormat,         SetPixelFormat,            STANDALONE) \
    X(wglSwapBuffers,            SwapBuffers,               STANDALONE)
// clang-format on

#define DEFINE_POINTER(name, model, need) static decltype(&model) vk##name;
WGL_ENTRY_POINTS(DEFINE_POINTER)
#undef DEFINE_POINTER

static bool standalone()
{
    return glDriverConfig.driverKind != GLDRIVER_ICD;
}

static HDC windowContext()
{
    return static_cast<HDC>(glWindowState.deviceContext);
}

std::string GLW_SystemDirectory()
{
    char path[1024] = "";
    GetSystemDirectoryA(path, sizeof(path));
    return path;
}

// It stays loaded for the driver's sake.
bool GLW_LoadGlide()
{
    return LoadLibraryA("Glide3X") != nullptr;
}

void* GLW_LoadLibrary(const char* name)
{
    return LoadLibraryA(name);
}

void GLW_FreeLibrary(void* library)
{
    Sys_FreeLibrary(library);
#define CLEAR_POINTER(name, model, need) vk##name = nullptr;
    WGL_ENTRY_POINTS(CLEAR_POINTER)
#undef CLEAR_POINTER
}

glProc_t GLW_LibrarySymbol(void* library, const char* name)
{
    return Sys_LibraryFunction(library, name);
}

const char* GLW_BindContextFunctions(void* library)
{
    const char* missing = nullptr;
    const auto bind = [&](auto& pointer, const char* name, need_t need) {
        VKGL_Assign(pointer, GLW_LibrarySymbol(library, name));
        if (!pointer && (need == ALWAYS || (need == STANDALONE && standalone())))
            missing = name;
    };
#define BIND_POINTER(name, model, need) bind(vk##name, #name, need);
    WGL_ENTRY_POINTS(BIND_POINTER)
#undef BIND_POINTER
    return missing;
}

glProc_t GLW_ExtensionAddress(const char* name)
{
    return reinterpret_cast<glProc_t>(vkwglGetProcAddress(name));
}

// Answers the number of formats.
static int describe(int number, PIXELFORMATDESCRIPTOR& descriptor)
{
    descriptor = {};
    return (standalone() ? vkwglDescribePixelFormat : DescribePixelFormat)(windowContext(), number, sizeof(descriptor),
                                                                           &descriptor);
}

std::optional<int> GLW_CountPixelFormats()
{
    PIXELFORMATDESCRIPTOR first;
    return describe(1, first);
}

pixelFormat_t GLW_DescribePixelFormat(int number)
{
    PIXELFORMATDESCRIPTOR found;
    describe(number, found);
    return {found.dwFlags, found.iPixelType == PFD_TYPE_RGBA, found.cColorBits, found.cDepthBits, found.cStencilBits};
}

bool GLW_SetPixelFormat(int number, pixelFormat_t&)
{
    PIXELFORMATDESCRIPTOR descriptor;
    describe(number, descriptor);
    return (standalone() ? vkwglSetPixelFormat : SetPixelFormat)(windowContext(), number, &descriptor);
}

void* GLW_CreateContext()
{
    return vkwglCreateContext(windowContext());
}

bool GLW_DeleteContext(void* context)
{
    return vkwglDeleteContext(static_cast<HGLRC>(context));
}

bool GLW_MakeCurrent(void* deviceContext, void* context)
{
    return vkwglMakeCurrent(static_cast<HDC>(deviceContext), static_cast<HGLRC>(context));
}

bool GLW_SwapBuffers()
{
    return (standalone() ? vkwglSwapBuffers : SwapBuffers)(windowContext());
}
