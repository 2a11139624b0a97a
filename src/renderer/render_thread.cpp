#include "renderer/render_thread.h"

#include "core/text.h"
#include "renderer/backend/backend.h"
#include "renderer/cvars.h"
#include "renderer/frame.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"
#include "renderer/state.h"

#include <atomic>
#include <optional>
#include <utility>

namespace {

// Unwinds the render thread to its loop.
struct listAbandoned_t {};

struct deferredError_t {
    errorLevel_t level;
    fixedText_t<MAX_PRINT_CHARS> text;
};

// The render thread writes the prints and the error while it runs a list; the main thread reads them while it is idle.
struct handOffState_t {
    std::array<char, 4 * MAX_PRINT_CHARS> prints; // each is a level byte, a text and a terminator
    size_t printsUsed;
    std::optional<deferredError_t> error;
    std::atomic<bool> executing;
};

} // namespace

static handOffState_t handOff;
static thread_local bool onRenderThread;
static thread_local bool insideList;

bool R_OnRenderThread()
{
    return onRenderThread;
}

// A list that prints more than the buffer holds loses the rest.
void RB_DeferPrint(rendererPrintLevel_t level, const char* text)
{
    const size_t size = std::strlen(text) + 1;
    if (1 + size > handOff.prints.size() - handOff.printsUsed)
        return;
    handOff.prints[handOff.printsUsed] = static_cast<char>(level);
    std::memcpy(&handOff.prints[handOff.printsUsed + 1], text, size);
    handOff.printsUsed += 1 + size;
}

void RB_DeferError(errorLevel_t level, const char* text)
{
    handOff.error = {level, fixedText_t<MAX_PRINT_CHARS>(text)};
    throw listAbandoned_t{};
}

static void runList(const renderCommandQueue_t& list)
{
    struct insideList_t {
        insideList_t() { insideList = true; }
        ~insideList_t() { insideList = false; }
    } mark;
    RB_RunCommandList(list);
}

void RB_RenderThreadLoop()
{
    onRenderThread = true;
    while (const void* const work = GLimp_RenderThreadWait()) {
        handOff.executing = true;
        try {
            runList(*static_cast<const renderCommandQueue_t*>(work));
        } catch (const listAbandoned_t&) {
            // The error waits in handOff for the main thread.
        }
        handOff.executing = false;
    }
}

// Takes the context back and prints what the thread had to say. Returns the error that ended its list, if any.
static std::optional<deferredError_t> collectRenderThread()
{
    GLimp_AwaitRenderer();
    const size_t used = std::exchange(handOff.printsUsed, 0);
    for (size_t at = 0; at < used;) {
        const char* const text = &handOff.prints[at + 1];
        ri.printMessage(static_cast<rendererPrintLevel_t>(handOff.prints[at]), "%s", text);
        at += std::strlen(text) + 2;
    }
    return std::exchange(handOff.error, std::nullopt);
}

static void awaitRenderThread()
{
    if (const auto error = collectRenderThread())
        ri.raiseError(error->level, "%s", error->text.c_str());
}

// Overdraw is counted in temporary hunk memory, and both threads would write to the GL call log.
static bool listNeedsMainThread()
{
    return frameBlocks.needsMainThread || rcvars.r_measureOverdraw->integer || rcvars.r_logFile->integer;
}

void R_FlushCommandList(bool runCounters)
{
    renderCommandQueue_t& list = R_EndCommandList();
    const bool threaded = glDriverConfig.renderThreadActive;

    if (threaded) {
        if (rcvars.r_showSmp->integer)
            R_Print("%s", handOff.executing ? "R" : ".");
        awaitRenderThread();
    }
    if (runCounters)
        R_PrintFrameCounters();
    RB_CaptureSettings();

    if (rcvars.r_skipBackEnd->integer)
        return;
    if (threaded && !listNeedsMainThread())
        GLimp_HandToRenderer(&list);
    else
        runList(list);
}

void R_WaitRenderThreadIdle()
{
    if (insideList || !renderer.registered)
        return;
    R_FlushCommandList(false);
    if (glDriverConfig.renderThreadActive)
        awaitRenderThread();
}

void R_StartRenderThread()
{
    glDriverConfig.renderThreadActive = false;
    if (!rcvars.r_smp->integer)
        return;

    R_Print("Trying SMP acceleration...\n");
    glDriverConfig.renderThreadActive = GLimp_StartRenderThread(RB_RenderThreadLoop);
    R_Print("%s", glDriverConfig.renderThreadActive ? "...succeeded.\n" : "...failed.\n");
}

void R_StopRenderThread()
{
    if (!glDriverConfig.renderThreadActive)
        return;
    if (const auto error = collectRenderThread())
        R_Warn("WARNING: the render thread's last list failed: %s\n", error->text.c_str());
    GLimp_HandToRenderer(nullptr);
    glDriverConfig.renderThreadActive = false;
}
