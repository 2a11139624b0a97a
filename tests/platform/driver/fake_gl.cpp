// A standalone GL driver for 64-bit Windows that draws nothing. It reads "name text" lines from the file that
// FAKE_GL_SCRIPT names and appends each call, with its thread, to that name and ".calls":
//
//   renderer TEXT, extensions TEXT     the driver's strings
//   format COLOR DEPTH STENCIL         one more pixel format
//   fail FUNCTION                      it answers 0
#include "renderer/gl_entry_points.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <windows.h>

// Equal names keep the order of their lines, which is what numbers the pixel formats.
static std::multimap<std::string, std::string> script;
static std::ofstream calls;
static std::mutex callsLock;
static DWORD loadingThread;

// Records the call; false when it is to fail.
static bool called(const std::string& function)
{
    const std::scoped_lock held(callsLock);
    calls << (GetCurrentThreadId() == loadingThread ? "main " : "other ") << function << std::endl;
    // The name and text must both match, and one such line fails every call of that function.
    // std::endl has already flushed the record, so a test can read it while the driver is loaded.
    return std::ranges::count(script, decltype(script)::value_type("fail", function)) == 0;
}

// Lives as long as the library is loaded, so the log shows each load and unload. It must stay
// below the script, the log and the lock: both its ends use them, and they are built before it and
// destroyed after it.
static const struct lifetime_t {
    lifetime_t()
    {
        const std::string path = std::getenv("FAKE_GL_SCRIPT");
        std::ifstream file(path);
        // The text is the rest of the line and may hold spaces. std::ws skips line ends too, so a
        // name without text would swallow the next line.
        for (std::string name, text; file >> name >> std::ws && std::getline(file, text);)
            script.emplace(name, text);
        // Appends, so that several loads in one run add to the same log.
        calls.open(path + ".calls", std::ios::app | std::ios::binary);
        // Set before the first record, or the load itself would be logged as coming from another
        // thread.
        loadingThread = GetCurrentThreadId();
        called("load");
    }
    ~lifetime_t() { called("unload"); }
} lifetime;

static uintptr_t stringNamed(unsigned name)
{
    constexpr unsigned RENDERER = 0x1F01, EXTENSIONS = 0x1F03;
    // A name read from the file is never empty, so an unknown number finds nothing and gets
    // "fake". The pointer stays good because the script does not change after loading.
    const auto found = script.find(name == RENDERER ? "renderer" : name == EXTENSIONS ? "extensions" : "");
    return reinterpret_cast<uintptr_t>(found != script.end() ? found->second.c_str() : "fake");
}

static uintptr_t describeFormat(int number, PIXELFORMATDESCRIPTOR& format)
{
    // Numbers start at 1. With two format lines, number 2 reads the second and number 3 answers 0;
    // a success returns the count, as Windows does.
    const int count = static_cast<int>(script.count("format"));
    if (number > count)
        return 0;
    int color = 0, depth = 0, stencil = 0;
    std::istringstream(std::next(script.lower_bound("format"), number - 1)->second) >> color >> depth >> stencil;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.cColorBits = static_cast<BYTE>(color);
    format.cDepthBits = static_cast<BYTE>(depth);
    format.cStencilBits = static_cast<BYTE>(stencil);
    return count;
}

static int getRamp(HDC, WORD* ramp)
{
    // Marks the whole ramp with one value, by which setRamp tells the desktop's ramp being put
    // back from one that the game built.
    std::fill_n(ramp, 3 * 256, 1234);
    return called("getRamp");
}

static int setRamp(HDC, const WORD* ramp)
{
    return called(ramp[0] == 1234 ? "setRamp desktop" : "setRamp game");
}

static uintptr_t extensionNamed(std::string_view name)
{
    return name == "wglGetDeviceGammaRamp3DFX"   ? reinterpret_cast<uintptr_t>(getRamp)
           : name == "wglSetDeviceGammaRamp3DFX" ? reinterpret_cast<uintptr_t>(setRamp)
                                                 : 0;
}

static uintptr_t answer(std::string_view function, uintptr_t first, uintptr_t second, uintptr_t fourth)
{
    // Recorded before anything else, so a call that is scripted to fail still appears in the log.
    if (!called(std::string(function)))
        return 0;
    if (function == "glGetString")
        return stringNamed(static_cast<unsigned>(first));
    // The number is the second argument and the descriptor the fourth; the size between them is
    // ignored.
    if (function == "wglDescribePixelFormat")
        return describeFormat(static_cast<int>(second), *reinterpret_cast<PIXELFORMATDESCRIPTOR*>(fourth));
    if (function == "wglGetProcAddress")
        return extensionNamed(reinterpret_cast<const char*>(first));
    // Serves as success or as a non-null handle for the functions without an answer of their own.
    return 1;
}

// The caller clears the stack on this target, so one signature serves for all.
#define EXPORT(name)                                                                                                   \
    extern "C" __declspec(dllexport) uintptr_t fake_##name(uintptr_t, uintptr_t, uintptr_t, uintptr_t) asm(#name);     \
    uintptr_t fake_##name(uintptr_t first, uintptr_t second, uintptr_t, uintptr_t fourth)                              \
    {                                                                                                                  \
        return answer(#name, first, second, fourth);                                                                   \
    }

// clang-format off
VKGL_ENTRY_POINTS(EXPORT)
EXPORT(wglCopyContext) EXPORT(wglCreateContext) EXPORT(wglCreateLayerContext) EXPORT(wglDeleteContext)
EXPORT(wglDescribeLayerPlane) EXPORT(wglGetCurrentContext) EXPORT(wglGetCurrentDC) EXPORT(wglGetLayerPaletteEntries)
EXPORT(wglGetProcAddress) EXPORT(wglMakeCurrent) EXPORT(wglRealizeLayerPalette) EXPORT(wglSetLayerPaletteEntries)
EXPORT(wglShareLists) EXPORT(wglSwapLayerBuffers) EXPORT(wglUseFontBitmapsA) EXPORT(wglUseFontOutlinesA)
EXPORT(wglChoosePixelFormat) EXPORT(wglDescribePixelFormat) EXPORT(wglGetPixelFormat) EXPORT(wglSetPixelFormat)
EXPORT(wglSwapBuffers)
