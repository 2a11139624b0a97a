// Passing work, and the one GL context with it, between the main thread and the render thread.
//
// Each side releases the context before it changes the stage and takes it only after it has seen the change, so the
// context is never current on both. Only the main thread leaves IDLE, and only the render thread leaves the others.
#include "platform/gl/backend.h"
#include "platform/gl/window.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {
enum stage_t { IDLE, HANDED, BUSY };
}

static struct {
    std::thread thread;
    std::mutex lock;
    std::condition_variable changed;
    stage_t stage;
    void* renderHandoffData;
} renderThread;

static void enterStage(stage_t stage)
{
    {
        const std::scoped_lock held(renderThread.lock);
        renderThread.stage = stage;
    }
    renderThread.changed.notify_all();
}

template <typename Test>
static void waitForStage(Test test)
{
    std::unique_lock held(renderThread.lock);
    renderThread.changed.wait(held, [&] { return test(renderThread.stage); });
}

static void waitUntilIdle()
{
    waitForStage([](stage_t stage) { return stage == IDLE; });
}

static void takeContext()
{
    GLW_MakeCurrent(glWindowState.deviceContext, glWindowState.renderContext);
}

static void releaseContext()
{
    GLW_MakeCurrent(glWindowState.deviceContext, nullptr);
}

static void GLimp_RenderThreadEntry(void (*renderThreadFn)())
{
    renderThreadFn();
    releaseContext();
}

bool GLimp_StartRenderThread(void (*backEndLoop)())
{
    GLimp_HandToRenderer(nullptr);
    renderThread.stage = BUSY;
    try {
        renderThread.thread = std::thread(GLimp_RenderThreadEntry, backEndLoop);
    } catch (const std::system_error&) {
        return false;
    }
    // Its first wait releases a context, which is not to overlap the main thread's use of the driver.
    waitUntilIdle();
    return true;
}

void* GLimp_RenderThreadWait()
{
    releaseContext();
    enterStage(IDLE);
    waitForStage([](stage_t stage) { return stage == HANDED; });

    takeContext();
    void* work = renderThread.renderHandoffData;
    enterStage(BUSY);
    return work;
}

void GLimp_AwaitRenderer()
{
    if (!renderThread.thread.joinable())
        return;
    waitUntilIdle();
    takeContext();
    GLW_ApplyFrameResults();
}

void GLimp_HandToRenderer(void* work)
{
    if (!renderThread.thread.joinable())
        return;
    waitUntilIdle();
    GLW_ApplyFrameResults();
    GLW_ReadFrameSettings();

    renderThread.renderHandoffData = work;
    releaseContext();
    enterStage(HANDED);
    if (work) {
        waitForStage([](stage_t stage) { return stage != HANDED; });
    } else {
        renderThread.thread.join();
        takeContext();
    }
}
