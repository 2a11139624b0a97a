/*
 * Stands in for the window system and the GL driver, and passes work between the main thread and a
 * real render thread. GLimp_Init fills in the configuration, points the GL entry points at
 * functions that do nothing, and then lets a test replace them. The hand-over rests on two values
 * under one lock: idle says whether the render thread is waiting, and work is what it gets next.
 */
#include "tests/support/scripted/gl_device.h"

#include "core/cvar.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

// Deduces the signature from the pointer itself and binds a function that ignores its arguments
// and returns a zero value.
template <typename Result, typename... Arguments>
static void bindNothing(Result(VKGL_CALL*& pointer)(Arguments...))
{
    struct idle_t {
        static Result VKGL_CALL call(Arguments...) { return Result(); }
    };
    pointer = idle_t::call;
}

static void VKGL_CALL getInteger(GLenum name, GLint* value)
{
    *value = name == GL_MAX_TEXTURE_SIZE ? scriptedDisplay.textureSizeLimit : 0;
}

static void bindIdleDriver()
{
#define BIND_NOTHING(name) bindNothing(vk##name);
    VKGL_ENTRY_POINTS(BIND_NOTHING)
#undef BIND_NOTHING
    vkglGetIntegerv = getInteger;

    // A null pointer is how the renderer sees that an extension is absent, so these are bound only
    // when their cvar is on.
    vkglMultiTexCoord2fARB = nullptr;
    vkglActiveTextureARB = vkglClientActiveTextureARB = nullptr;
    if (Cvar_IntOf("r_ext_multitexture")) {
        bindNothing(vkglMultiTexCoord2fARB);
        bindNothing(vkglActiveTextureARB);
        bindNothing(vkglClientActiveTextureARB);
    }

    vkglLockArraysEXT = nullptr;
    vkglUnlockArraysEXT = nullptr;
    if (Cvar_IntOf("r_ext_compiled_vertex_array")) {
        bindNothing(vkglLockArraysEXT);
        bindNothing(vkglUnlockArraysEXT);
    }
}

void GLimp_Init()
{
    // The reference is to the global copy, so the mode's size is written there and
    // scriptedDisplay.config stays as the test set it.
    glDriverConfig_t& config = glDriverConfig = scriptedDisplay.config;
    R_GetDisplayModeInfo(config.screenWidth, config.screenHeight, config.screenAspect, Cvar_IntOf("r_mode"));
    scriptedDisplay.windowsOpened++;
    bindIdleDriver();
    if (scriptedDisplay.bindDriver)
        scriptedDisplay.bindDriver();
}

void GLimp_TearDown()
{
    glDriverConfig = {};
    R_ClearGLStateCache();
}

void GLimp_EndFrame()
{
    scriptedDisplay.swaps++;
    if (scriptedDisplay.onSwap)
        scriptedDisplay.onSwap();
}

void GLimp_LogText(const char*) {}
void GLimp_FocusChanged(bool) {}
void GLimp_ApplyGammaRamp(gammaTable_t, gammaTable_t, gammaTable_t) {}

void GLimp_SetWindowMode(int mode)
{
    scriptedDisplay.windowMode = mode;
}

namespace {

struct renderThread_t {
    std::thread thread;
    std::mutex lock;
    std::condition_variable changed;
    bool idle = false;
    void* work = nullptr;
};

} // namespace

// Never destroyed: a test may end while the thread still waits on it.
static renderThread_t& renderThread = *new renderThread_t;
// Read by every GL call, on either thread, so kept apart from the lock.
static std::atomic<std::thread::id> renderThreadId;
static std::atomic<bool> listHanded;

bool scriptedThreadHoldsContext()
{
    // True when both sides agree: the render thread with a list handed over, or another thread
    // with none. Without a render thread the stored id matches no running thread, so the caller
    // holds the context.
    return (std::this_thread::get_id() == renderThreadId.load()) == listHanded.load();
}

bool GLimp_StartRenderThread(void (*backEndLoop)())
{
    if (!scriptedDisplay.threadsAvailable)
        return false;
    renderThread.thread = std::thread(backEndLoop);
    renderThreadId = renderThread.thread.get_id();
    return true;
}

// Going idle gives the context back and wakes whoever waits in GLimp_AwaitRenderer. The condition
// on idle guards against waking without new work.
void* GLimp_RenderThreadWait()
{
    std::unique_lock held(renderThread.lock);
    renderThread.idle = true;
    listHanded = false;
    renderThread.changed.notify_all();
    renderThread.changed.wait(held, [] { return !renderThread.idle; });
    return renderThread.work;
}

void GLimp_AwaitRenderer()
{
    std::unique_lock held(renderThread.lock);
    renderThread.changed.wait(held, [] { return renderThread.idle; });
}

void GLimp_HandToRenderer(void* work)
{
    // Waits for the previous work to finish, so that it is not overwritten.
    GLimp_AwaitRenderer();
    {
        const std::scoped_lock held(renderThread.lock);
        renderThread.work = work;
        renderThread.idle = false;
        listHanded = work != nullptr;
    }
    renderThread.changed.notify_all();
    // Null tells the back end's loop to return, which the join depends on. The id is then cleared,
    // so that it cannot match a later thread.
    if (!work) {
        renderThread.thread.join();
        renderThreadId = std::thread::id();
    }
}
