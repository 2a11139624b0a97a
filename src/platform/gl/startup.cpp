// Opening and closing the GL layer: which library, what to fall back on, and what to assume of the card.
#include "client/system.h"
#include "core/cvar.h"
#include "core/error.h"
#include "core/print.h"
#include "core/text.h"
#include "platform/gl/backend.h"
#include "platform/gl/binding.h"
#include "platform/gl/window.h"

#include <algorithm>

// Tried once more with the system's library, before giving it up.
constexpr int SAFE_MODE = 3;
constexpr int SAFE_COLOR_BITS = 16;

// Shared by the card table and the defaults for a new card. Like the table's names it must be
// lower case, because it is searched for in lower-cased text.
constexpr char SMALLEST_VOODOO[] = "voodoo graphics/1 tmu/2 mb";

// The first name found in the renderer's text decides.
constexpr struct {
    const char* name;
    glCardKind_t kind;
} CARD_KINDS[] = {
    {"banshee", GLCARD_3DFX_2D3D}, {"voodoo3", GLCARD_3DFX_2D3D},   {SMALLEST_VOODOO, GLCARD_GENERIC},
    {"glzicd", GLCARD_GENERIC},    {"rage pro", GLCARD_RAGEPRO},    {"ragepro", GLCARD_RAGEPRO},
    {"rage 128", GLCARD_GENERIC},  {"permedia2", GLCARD_PERMEDIA2}, {"riva 128", GLCARD_RIVA128},
};

static std::string lowerCased(std::string text)
{
    VK_strtolower(text.data());
    return text;
}

static bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != text.npos;
}

// Any name containing the system library's counts, in either case and with a path around it.
// r_maskMinidriver makes every library count as an ICD, which also allows the fallback mode in
// setFirstMode and stops a 3dfx library from being marked as full screen.
static glDriverKind_t classifyDriver(const std::string& driverName)
{
    const std::string name = lowerCased(driverName);
    if (contains(name, GL_DRIVER_SYSTEM) || Cvar_IntOf("r_maskMinidriver") != 0)
        return GLDRIVER_ICD;
    Com_Print("...assuming '%s' is a standalone driver\n", driverName.c_str());
    return contains(name, GL_DRIVER_3DFX) ? GLDRIVER_3DFX : GLDRIVER_STANDALONE;
}

static bool setFirstMode(std::string_view driverName)
{
    const modeRequest_t wanted{Cvar_IntOf("r_mode"), Cvar_IntOf("r_colorbits"), Cvar_IntOf("r_fullscreen") != 0,
                               driverName};
    const modeRequest_t safe{SAFE_MODE, SAFE_COLOR_BITS, true, driverName};
    // The second try is for an ICD only, and is left out when it would repeat the first: mode 3 at
    // 16 bits in full screen is already the fallback. The driver name is the same in both
    // requests, so it never makes them differ.
    return GLW_TryMode(wanted) || (glDriverConfig.driverKind == GLDRIVER_ICD && wanted != safe && GLW_TryMode(safe));
}

static bool GLW_LoadGLDriver(const std::string& driverName)
{
    // Set before the window is opened, because setFirstMode and the pixel format code read it.
    glDriverConfig.driverKind = classifyDriver(driverName);
    Sys_SetEnvironment("FX_GLIDE_NO_SPLASH", "0");

    // Opening a window can bring focus changes with it. While this is clear, GLimp_SetWindowMode
    // returns without doing anything, so they cannot start a mode change halfway through.
    windowModeReady = false;
    if (!VKGL_Load(lowerCased(driverName).c_str()) || !setFirstMode(driverName)) {
        // A context, or a pixel format that this library chose, would be of no use to the next.
        GLW_CloseWindow(false);
        VKGL_Unload();
        return false;
    }
    // Set whatever mode was requested, so later code treats the display as full screen with this
    // driver.
    if (glDriverConfig.driverKind == GLDRIVER_3DFX)
        glDriverConfig.fullscreen = true;
    windowModeReady = true;
    return true;
}

static void GLW_StartOpenGL()
{
    const std::string chosen = Cvar_TextOf("r_glDriver");
    if (GLW_LoadGLDriver(chosen))
        return;

    // The library that has just failed is not tried again. If the system's was chosen, only the
    // 3dfx one is left; for any other name both are tried, in this order.
    for (const char* fallback : {GL_DRIVER_3DFX, GL_DRIVER_SYSTEM}) {
        if (!VK_EqualNoCase(chosen, fallback) && GLW_LoadGLDriver(fallback)) {
            Cvar_SetForced("r_glDriver", fallback);
            // The cvar was written here to match the library in use, so it must not pass for a
            // change that still has to be acted on.
            Cvar_Find("r_glDriver")->modified = false;
            return;
        }
    }
    Com_RaiseError(ERRLVL_FATAL, "GLW_StartOpenGL() - could not load OpenGL subsystem\n");
}

// Null becomes an empty string, so callers can copy and search the result without a check.
// glGetString answers null on an error.
static const char* driverText(GLenum name)
{
    const GLubyte* text = vkglGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Expects the name in lower case. The smallest Voodoo returns early with the coarser picmip of 2;
// the other cards get 1, and some of them one more change.
static void setDefaultsForNewCard(std::string_view card)
{
    Cvar_SetForced("r_textureMode", "GL_LINEAR_MIPMAP_NEAREST");
    if (contains(card, SMALLEST_VOODOO)) {
        Cvar_SetForced("r_picmip", "2");
        return;
    }
    Cvar_SetForced("r_picmip", "1");
    if (contains(card, "rage 128") || contains(card, "rage128"))
        Cvar_SetForced("r_finish", "0");
    else if (contains(card, "savage3d") || contains(card, "s3 savage4"))
        Cvar_SetForced("r_textureMode", "GL_LINEAR_MIPMAP_LINEAR");
}

static void identifyCard(const char* lastRenderer)
{
    const std::string card = lowerCased(glDriverConfig.rendererName);
    // The defaults are applied only when the renderer differs from the one stored last time, so
    // settings the user changes afterwards survive the next start. The stored name keeps its
    // capitals, hence the comparison without case.
    if (!VK_EqualNoCase(lastRenderer, card))
        setDefaultsForNewCard(card);

    const auto* known = std::ranges::find_if(CARD_KINDS, [&](const auto& row) { return contains(card, row.name); });
    glDriverConfig.cardKind = known != std::end(CARD_KINDS) ? known->kind : GLCARD_GENERIC;
    Cvar_SetForced("r_lastValidRenderer", glDriverConfig.rendererName);
}

void GLimp_Init()
{
    // The default matches no real renderer name, so a first run counts as a new card and gets its
    // defaults.
    const cvarRecord_t* lastRenderer = Cvar_Get("r_lastValidRenderer", "(uninitialized)", CVF_SAVE);
    Com_Print("Initializing OpenGL subsystem\n");
    if (!GLW_CheckOSVersion())
        Com_RaiseError(ERRLVL_FATAL, "GLimp_Init() - incorrect operating system\n");
    // This and the next cvar are registered before the driver is opened, because classifying the
    // library and rejecting software formats depend on them.
    Cvar_Get("r_allowSoftwareGL", "0", CVF_LATCHED);
    Cvar_Get("r_maskMinidriver", "0", CVF_LATCHED);
    GLW_FindFrameCvars();

    GLW_StartOpenGL();

    // The strings can be asked for only now, as glGetString needs a current context.
    // GLW_StartOpenGL either leaves one behind or raises a fatal error.
    VK_strncpyz(glDriverConfig.vendorName, driverText(GL_VENDOR));
    VK_strncpyz(glDriverConfig.rendererName, driverText(GL_RENDERER));
    VK_strncpyz(glDriverConfig.versionText, driverText(GL_VERSION));
    const char* extensions = driverText(GL_EXTENSIONS);
    VK_strncpyz(glDriverConfig.extensionList, extensions);

    identifyCard(lastRenderer->string);
    GLW_ProbeExtensions(extensions);
    GLimp_ProbeGammaRamp();
}

static const char* outcome(bool succeeded)
{
    return succeeded ? "success" : "failed";
}

// Takes things down in the reverse order of their making: the context is released and deleted,
// then the device context goes back while its window still exists, and the window is destroyed
// last. Each step is skipped if its object is missing, so this also clears up after an opening
// that stopped halfway.
void GLW_CloseWindow(bool report)
{
    glWindowState_t& state = glWindowState;
    // With a report, the release is done and printed even if there is no context. Without one, it
    // is done only when there is something to release.
    if (report || state.renderContext) {
        const bool released = GLW_MakeCurrent(nullptr, nullptr);
        if (report)
            Com_Print("...wglMakeCurrent( NULL, NULL ): %s\n", outcome(released));
    }
    if (state.renderContext) {
        const bool deleted = GLW_DeleteContext(state.renderContext);
        if (report)
            Com_Print("...deleting GL context: %s\n", outcome(deleted));
    }
    if (state.deviceContext) {
        const bool released = GLW_ReleaseDeviceContext(winGlobals.mainWindow, state.deviceContext);
        if (report)
            Com_Print("...releasing DC: %s\n", outcome(released));
    }
    state.renderContext = state.deviceContext = nullptr;
    // The next window has no format yet. Left set, this would make GLW_OpenDriver skip creating a
    // context for it.
    state.pixelFormatSet = false;

    if (winGlobals.mainWindow) {
        if (report)
            Com_Print("...destroying window\n");
        GLW_ShowWindow(SHOW_HIDDEN);
        GLW_DestroyWindow();
    }
}

void GLimp_TearDown()
{
    // The library is the first thing loaded and the last unloaded, so without it there is nothing
    // here to take down.
    if (!glWindowState.glLibrary)
        return;
    windowModeReady = false;
    // An error during the renderer's start can leave its thread running.
    GLimp_HandToRenderer(nullptr);

    Com_Print("Shutting down OpenGL subsystem\n");
    // Done before GLW_CloseWindow, while the window and its device context still exist.
    GLimp_RestoreDesktopGamma();
    glDriverConfig.hardwareGamma = false;
    GLW_CloseWindow(true);
    VKGL_CloseLogFile();
    if (glWindowState.displayChanged) {
        Com_Print("...resetting display\n");
        GLW_RestoreDesktopMode();
    }
    // Comes after the context is deleted, since that context belongs to this library.
    VKGL_Unload();

    glDriverConfig = {};
    R_ClearGLStateCache();
}

// Deals only with what the user sees. Unlike GLimp_TearDown it neither waits for the render thread
// nor touches the context or the library, so it cannot hang on a renderer that has stopped
// answering.
void GLW_AbandonDisplay()
{
    windowModeReady = false;
    GLimp_RestoreDesktopGamma();
    glDriverConfig.hardwareGamma = false;
    if (winGlobals.mainWindow)
        GLW_ShowWindow(SHOW_HIDDEN);
    if (glWindowState.displayChanged)
        GLW_RestoreDesktopMode();
}
