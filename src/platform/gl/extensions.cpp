// The extensions that the renderer can use. Their pointers are null, and their fields zero, until the probe.
#include "core/cvar.h"
#include "core/error.h"
#include "core/print.h"
#include "platform/gl/backend.h"
#include "platform/gl/window.h"

// True when the extension is to be used; otherwise says why not.
static bool usable(const char* extension, bool found, bool allowed)
{
    // Absence is reported ahead of refusal, so an extension that is both missing and switched off
    // reads as not found.
    if (!found)
        Com_Print("...%s not found\n", extension);
    else if (!allowed)
        Com_Print("...ignoring %s\n", extension);
    return found && allowed;
}

static void announce(const char* extension)
{
    Com_Print("...using %s\n", extension);
}

// A plain search for the text anywhere in the list, not a comparison of whole names.
static bool listed(std::string_view list, std::string_view extension)
{
    return list.find(extension) != list.npos;
}

static bool cvarIsOn(const char* name)
{
    return Cvar_IntOf(name) != 0;
}

// The pointer is overwritten even when the lookup fails, so false always comes with a null
// pointer. A context must be current.
template <typename Function>
static bool fetch(Function*& pointer, const char* name)
{
    VKGL_Assign(pointer, GLW_ExtensionAddress(name));
    return pointer != nullptr;
}

static void probeCompression(std::string_view list)
{
    constexpr char NAME[] = "GL_S3_s3tc";
    if (!usable(NAME, listed(list, NAME), cvarIsOn("r_ext_compressed_textures")))
        return;
    glDriverConfig.textureCompression = TEXCOMP_S3TC;
    announce(NAME);
}

static void probeTexEnvAdd(std::string_view list)
{
    constexpr char NAME[] = "GL_EXT_texture_env_add";
    // Searched without the GL_ prefix, so an entry with another prefix before EXT_ counts too.
    if (!usable(NAME, listed(list, "EXT_texture_env_add"), cvarIsOn("r_ext_texture_env_add")))
        return;
    glDriverConfig.texEnvAdd = true;
    announce(NAME);
}

// Takes no list: the extension counts as found when its function has an address.
static void probeSwapInterval()
{
    constexpr char NAME[] = "WGL_EXT_swap_control";
    if (!usable(NAME, fetch(vkwglSwapIntervalEXT, "wglSwapIntervalEXT"), true))
        return;
    announce(NAME);
    // Marks the cvar as changed so that GLW_ReadFrameSettings picks up its value, and the interval
    // is set at the end of the next frame even if the user never touched it.
    Cvar_Find("r_swapInterval")->modified = true;
}

static void probeMultitexture(std::string_view list)
{
    constexpr char NAME[] = "GL_ARB_multitexture";
    if (!usable(NAME, listed(list, NAME), cvarIsOn("r_ext_multitexture")))
        return;

    // The renderer tests one of the three and then calls them all.
    if (fetch(vkglMultiTexCoord2fARB, "glMultiTexCoord2fARB") && fetch(vkglActiveTextureARB, "glActiveTextureARB") &&
        fetch(vkglClientActiveTextureARB, "glClientActiveTextureARB")) {
        vkglGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &glDriverConfig.textureUnits);
        // A card with a single unit keeps textureUnits at 1 but loses the pointers.
        if (glDriverConfig.textureUnits >= 2) {
            announce(NAME);
            return;
        }
        Com_Print("...not using GL_ARB_multitexture, < 2 texture units\n");
    }
    vkglMultiTexCoord2fARB = nullptr;
    vkglActiveTextureARB = vkglClientActiveTextureARB = nullptr;
}

static void probeCompiledArrays(std::string_view list)
{
    constexpr char NAME[] = "GL_EXT_compiled_vertex_array";
    // On a Riva 128 the extension is reported as not found even if listed. The card's kind must
    // therefore be known before the probe.
    const bool found = listed(list, NAME) && glDriverConfig.cardKind != GLCARD_RIVA128;
    if (!usable(NAME, found, cvarIsOn("r_ext_compiled_vertex_array")))
        return;
    announce(NAME);
    // A driver that lists the extension but lacks either function is a fatal error, where
    // multitexture would just go unused.
    if (!fetch(vkglLockArraysEXT, "glLockArraysEXT") || !fetch(vkglUnlockArraysEXT, "glUnlockArraysEXT"))
        Com_RaiseError(ERRLVL_FATAL, "bad getprocaddress");
}

static void probe3DfxGamma(std::string_view list)
{
    constexpr char NAME[] = "WGL_3DFX_gamma_control";
    // r_ignorehwgamma overrules r_ext_gamma_control.
    if (!usable(NAME, listed(list, NAME), !cvarIsOn("r_ignorehwgamma") && cvarIsOn("r_ext_gamma_control")))
        return;
    // Both or neither: the gamma code tests only the setter before it calls either one.
    if (fetch(vkwglGetDeviceGammaRamp3DFX, "wglGetDeviceGammaRamp3DFX") &&
        fetch(vkwglSetDeviceGammaRamp3DFX, "wglSetDeviceGammaRamp3DFX"))
        announce(NAME);
    else
        vkwglGetDeviceGammaRamp3DFX = vkwglSetDeviceGammaRamp3DFX = nullptr;
}

// Needs a current context, the card's kind and the loaded library, since the probes look up
// addresses and the multitexture one calls vkglGetIntegerv.
void GLW_ProbeExtensions(std::string_view extensionList)
{
    if (!cvarIsOn("r_allowExtensions")) {
        Com_Print("*** IGNORING OPENGL EXTENSIONS ***\n");
        return;
    }
    Com_Print("Initializing OpenGL extensions\n");
    probeCompression(extensionList);
    probeTexEnvAdd(extensionList);
    probeSwapInterval();
    probeMultitexture(extensionList);
    probeCompiledArrays(extensionList);
    probe3DfxGamma(extensionList);
}
