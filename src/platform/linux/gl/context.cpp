// The GL library, pixel format and context, through SDL. A window's own handle serves as its device context.
#include "core/print.h"
#include "platform/gl/backend.h"
#include "platform/gl/window.h"
#include "platform/linux/linux_layer.h"

#include <utility>

// SDL tells what it granted only through a context, so one is made with the pixel format and handed over later.
static SDL_GLContext waitingContext;

std::string GLW_SystemDirectory()
{
    return "";
}

bool GLW_LoadGlide()
{
    return false;
}

// Without a display SDL falls back to drawing where nobody can see it, which is of use only when asked for.
static bool startVideo()
{
    if (!Sys_StartSDL(SDL_INIT_VIDEO))
        return false;
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) || std::string_view(SDL_GetCurrentVideoDriver()) != "offscreen")
        return true;
    SDL_SetError("no display");
    return false;
}

// SDL keeps the one library, so any handle will do.
void* GLW_LoadLibrary(const char* name)
{
    const std::string file = std::string(name) + ".so";
    const bool systemLibrary = std::string_view(name) == GL_DRIVER_SYSTEM;
    if (startVideo() && SDL_GL_LoadLibrary(systemLibrary ? nullptr : file.c_str()) == 0)
        return &glWindowState;
    Com_Print("%s: ", SDL_GetError());
    return nullptr;
}

void GLW_FreeLibrary(void*)
{
    SDL_GL_UnloadLibrary();
}

glProc_t GLW_LibrarySymbol(void*, const char* name)
{
    return reinterpret_cast<glProc_t>(SDL_GL_GetProcAddress(name));
}

const char* GLW_BindContextFunctions(void*)
{
    return nullptr;
}

static int setSwapInterval(int interval)
{
    return SDL_GL_SetSwapInterval(interval) == 0;
}

glProc_t GLW_ExtensionAddress(const char* name)
{
    if (std::string_view(name) == "wglSwapIntervalEXT")
        return reinterpret_cast<glProc_t>(setSwapInterval);
    return GLW_LibrarySymbol(nullptr, name);
}

void* GLW_GetDeviceContext(void*)
{
    return winGlobals.mainWindow;
}

bool GLW_ReleaseDeviceContext(void*, void*)
{
    return true;
}

std::optional<int> GLW_CountPixelFormats()
{
    return std::nullopt;
}

pixelFormat_t GLW_DescribePixelFormat(int)
{
    return {};
}

static int granted(SDL_GLattr attribute)
{
    int value = 0;
    SDL_GL_GetAttribute(attribute, &value);
    return value;
}

bool GLW_SetPixelFormat(int, pixelFormat_t& format)
{
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
        SDL_GL_SetAttribute(channel, format.colorBits > 16 ? 8 : 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_STEREO, (format.flags & PIXEL_STEREO) != 0);

    waitingContext = Sys_OpenGameWindow() ? SDL_GL_CreateContext(Sys_GameWindow()) : nullptr;
    if (!waitingContext) {
        Sys_CloseGameWindow();
        return false;
    }
    format.colorBits = granted(SDL_GL_BUFFER_SIZE);
    format.depthBits = granted(SDL_GL_DEPTH_SIZE);
    format.stencilBits = granted(SDL_GL_STENCIL_SIZE);
    return true;
}

void* GLW_CreateContext()
{
    return std::exchange(waitingContext, nullptr);
}

bool GLW_DeleteContext(void* context)
{
    SDL_GL_DeleteContext(context);
    return true;
}

bool GLW_MakeCurrent(void*, void* context)
{
    return SDL_GL_MakeCurrent(Sys_GameWindow(), context) == 0;
}

bool GLW_SwapBuffers()
{
    SDL_GL_SwapWindow(Sys_GameWindow());
    return true;
}

// SDL makes a ramp up when it cannot read one, so only being able to set it shows that there is one.
bool GLW_GetGammaRamp(void* deviceContext, gammaRamp_t& ramp)
{
    return SDL_GetWindowGammaRamp(Sys_GameWindow(), ramp[0].data(), ramp[1].data(), ramp[2].data()) == 0 &&
           GLW_SetGammaRamp(deviceContext, ramp);
}

bool GLW_SetGammaRamp(void*, gammaRamp_t& ramp)
{
    return SDL_SetWindowGammaRamp(Sys_GameWindow(), ramp[0].data(), ramp[1].data(), ramp[2].data()) == 0;
}
