// Choosing the window's pixel format by the engine's own scoring, and making its context.
#include "core/cvar.h"
#include "core/print.h"
#include "platform/gl/backend.h"
#include "platform/gl/window.h"

#include <algorithm>

namespace {
// Gives the game window a pixel format and a current GL context, falling back on plainer requests.
// GLW_OpenDriver gets the device context and works down through openContext and requestContext to
// GLW_SetupContext, which sets a format, creates the context and makes it current. A soft failure
// there means that no format was set, so another request can follow; after a hard one the window
// already has its format. requestedPixelFormat carries the wish down and the format found back up,
// where its bits are copied to glDriverConfig.
enum contextResult_t {
    CONTEXT_OK,
    CONTEXT_SOFT_FAIL, // a plainer request may work
    CONTEXT_HARD_FAIL,
};
}

constexpr int MAX_PFDS = 256;
constexpr int MIN_DEPTH_BITS = 15;
constexpr int MIN_STENCIL_BITS = 4;

// The request; once a format is set, that format.
static pixelFormat_t requestedPixelFormat;

// Also records in glDriverConfig whether stereo is being asked for, so a later request without
// stereo clears it again.
static pixelFormat_t GLW_FillPFD(int colorBits, int depthBits, int stencilBits, bool stereo)
{
    pixelFormat_t format{PIXEL_DRAW_TO_WINDOW | PIXEL_SUPPORT_OPENGL | PIXEL_DOUBLE_BUFFER, true, colorBits, depthBits,
                         stencilBits};
    if (stereo) {
        Com_Print("...attempting to use stereo\n");
        format.flags |= PIXEL_STEREO;
    }
    glDriverConfig.stereo = stereo;
    return format;
}

static bool acceptable(int number, const pixelFormat_t& format, const pixelFormat_t& request)
{
    const bool verbose = Cvar_IntOf("r_verbose") != 0;
    if ((format.flags & PIXEL_SOFTWARE) && Cvar_IntOf("r_allowSoftwareGL") == 0) {
        if (verbose)
            Com_Print("...PFD %d rejected, software acceleration\n", number);
        return false;
    }
    if (!format.rgba) {
        if (verbose)
            Com_Print("...PFD %d rejected, not RGBA\n", number);
        return false;
    }
    // Extra flags do no harm; only a requested one that is missing rejects the format. A stereo
    // request therefore never settles for a mono format.
    if ((format.flags & request.flags) != request.flags) {
        if (verbose)
            Com_Print("...PFD %d rejected, improper flags (%x instead of %x)\n", number, format.flags, request.flags);
        return false;
    }
    // These are fixed minimums, not the requested depths. For a request of 24 depth and 8 stencil
    // bits, a format with 16 and 4 passes, while one with 24 and 0 does not. Without a stencil
    // request, the stencil bits do not matter here.
    return format.depthBits >= MIN_DEPTH_BITS && (format.stencilBits >= MIN_STENCIL_BITS || request.stencilBits <= 0);
}

// One improvement is enough, whatever it costs elsewhere, so the choice depends on the order of the formats.
static bool improves(const pixelFormat_t& candidate, const pixelFormat_t& best, const pixelFormat_t& request)
{
    // An exact match cannot be improved on. With 24 bits requested, a best of 16 gives way to 32,
    // a best of 32 gives way to 24 but not to 16, and a best of 24 stays.
    const auto improvesOn = [&](int pixelFormat_t::*bits, bool moreIsBetter) {
        return best.*bits != request.*bits &&
               (candidate.*bits == request.*bits || (moreIsBetter && candidate.*bits > best.*bits));
    };
    // When no stencil is requested, more bits are no gain: a best of 8 gives way to 0, but not to
    // 4.
    return improvesOn(&pixelFormat_t::colorBits, true) || improvesOn(&pixelFormat_t::depthBits, true) ||
           improvesOn(&pixelFormat_t::stencilBits, request.stencilBits > 0);
}

// Answers the best format's number and puts it in place of the request, or answers 0.
static int GLW_ChoosePFD(int count, pixelFormat_t& request)
{
    Com_Print("...GLW_ChoosePFD( %d, %d, %d )\n", request.colorBits, request.depthBits, request.stencilBits);
    if (count > MAX_PFDS) {
        Com_Print("^3...numPFDs > MAX_PFDS (%d > %d)\n", count, MAX_PFDS);
        count = MAX_PFDS;
    }
    Com_Print("...%d PFDs found\n", count - 1);

    // Formats are numbered from 1, which leaves 0 free to mean that none was acceptable. The first
    // acceptable format is taken without comparison, since best is still empty.
    int bestNumber = 0;
    pixelFormat_t best{};
    for (int number = 1; number <= count; ++number) {
        const pixelFormat_t format = GLW_DescribePixelFormat(number);
        if (acceptable(number, format, request) && (bestNumber == 0 || improves(format, best, request))) {
            bestNumber = number;
            best = format;
        }
    }
    if (bestNumber == 0)
        return 0;

    if (best.flags & PIXEL_SOFTWARE)
        Com_Print("...using software emulation\n");
    else if (best.flags & PIXEL_MINI_DRIVER)
        Com_Print("...MCD acceleration found\n");
    else
        Com_Print("...hardware acceleration found\n");
    // From here on the caller sees the real format. When nothing was found, the request is left as
    // it was.
    request = best;
    return bestNumber;
}

static bool setPixelFormat(pixelFormat_t& format)
{
    int number = 0;
    // Without a count there is nothing to score, so the request itself is passed on with the
    // number 0.
    if (const std::optional<int> count = GLW_CountPixelFormats()) {
        number = GLW_ChoosePFD(*count, format);
        if (number == 0) {
            Com_Print("...GLW_ChoosePFD failed\n");
            return false;
        }
        Com_Print("...PIXELFORMAT %d selected\n", number);
    }

    // Kept in the window state because openContext and GLW_OpenDriver both decide by it whether a
    // format may still be set.
    glWindowState.pixelFormatSet = GLW_SetPixelFormat(number, format);
    if (!glWindowState.pixelFormatSet)
        Com_Print("%s", glDriverConfig.driverKind == GLDRIVER_ICD ? "...SetPixelFormat failed\n"
                                                                  : "...vkwglSetPixelFormat failed\n");
    return glWindowState.pixelFormatSet;
}

static bool reported(bool succeeded)
{
    Com_Print("%s", succeeded ? "succeeded\n" : "failed\n");
    return succeeded;
}

// A context that cannot be made current is left for the caller, who closes the window.
static contextResult_t GLW_SetupContext(pixelFormat_t& format)
{
    if (!setPixelFormat(format))
        return CONTEXT_SOFT_FAIL;

    Com_Print("...creating GL context: ");
    glWindowState.renderContext = GLW_CreateContext();
    // The window has its format by now, so a plainer request could not be applied to it. That
    // makes this failure a hard one.
    if (!reported(glWindowState.renderContext))
        return CONTEXT_HARD_FAIL;

    Com_Print("...making context current: ");
    return reported(GLW_MakeCurrent(glWindowState.deviceContext, glWindowState.renderContext)) ? CONTEXT_OK
                                                                                               : CONTEXT_HARD_FAIL;
}

// The full request, then one without stencil at no more than the desktop's depth.
static contextResult_t requestContext(int colorBits, bool stereo)
{
    const int desktopBits = glWindowState.desktopBits;
    int depthBits = Cvar_IntOf("r_depthbits");
    if (depthBits == 0)
        depthBits = colorBits > 16 ? 24 : 16;
    // A stencil is asked for only along with at least 24 depth bits. With r_depthbits at 0, a
    // 16-bit color request gets 16 depth bits and no stencil, whatever r_stencilbits says.
    const int stencilBits = depthBits < 24 ? 0 : Cvar_IntOf("r_stencilbits");

    requestedPixelFormat = GLW_FillPFD(colorBits, depthBits, stencilBits, stereo);
    const contextResult_t result = GLW_SetupContext(requestedPixelFormat);
    const bool nothingPlainer = Cvar_IntOf("r_colorbits") == desktopBits && stencilBits == 0;
    if (result != CONTEXT_SOFT_FAIL || nothingPlainer)
        return result;

    // The depth bits stay as first worked out. At 32 color bits on a 16-bit desktop, with
    // r_depthbits 0 and r_stencilbits 8, the first request is for 32, 24 and 8 bits and this one
    // for 16, 24 and 0.
    requestedPixelFormat = GLW_FillPFD(std::min(colorBits, desktopBits), depthBits, 0, stereo);
    return GLW_SetupContext(requestedPixelFormat) == CONTEXT_OK ? CONTEXT_OK : CONTEXT_SOFT_FAIL;
}

static bool openContext(int colorBits)
{
    const bool wantStereo = Cvar_IntOf("r_stereo") != 0;
    contextResult_t result = requestContext(colorBits, wantStereo);
    // The whole sequence runs again without stereo, but only while the window has no format. Once
    // one is set, a failure has another cause.
    if (wantStereo && !glWindowState.pixelFormatSet)
        result = requestContext(colorBits, false);

    if (result == CONTEXT_HARD_FAIL) {
        Com_Print("...failed hard\n");
    } else if (result == CONTEXT_SOFT_FAIL) {
        Com_Print("...failed to find an appropriate PIXELFORMAT\n");
    } else if (wantStereo && !(requestedPixelFormat.flags & PIXEL_STEREO)) {
        Com_Print("...failed to select stereo pixel format\n");
        glDriverConfig.stereo = false;
    }
    return result == CONTEXT_OK;
}

bool GLW_OpenDriver(int colorBits)
{
    Com_Print("Initializing OpenGL driver\n");
    if (!glWindowState.deviceContext) {
        Com_Print("...getting DC: ");
        glWindowState.deviceContext = GLW_GetDeviceContext(winGlobals.mainWindow);
        if (!reported(glWindowState.deviceContext))
            return false;
    }
    // pixelFormatSet alone decides that the context is already there. After a failed attempt,
    // GLW_CloseWindow has to clear it before this is called again.
    if (!glWindowState.pixelFormatSet && !openContext(colorBits != 0 ? colorBits : glWindowState.desktopBits))
        return false;

    // These are the bits of the chosen format, which can differ from those the cvars asked for.
    glDriverConfig.colorBits = requestedPixelFormat.colorBits;
    glDriverConfig.depthBits = requestedPixelFormat.depthBits;
    glDriverConfig.stencilBits = requestedPixelFormat.stencilBits;
    return true;
}
