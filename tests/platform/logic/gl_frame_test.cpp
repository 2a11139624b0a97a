/*
 * Tests the end of a frame, the log of GL calls and the handing of frames to a render thread. The
 * scripted machine counts swaps and driver calls, while the log is read back from a scratch
 * directory. In the threaded tests the main thread passes pointers to frame numbers and drawFrames
 * takes them on the other side. framesDrawn belongs to the render thread until that thread has
 * been sent null.
 */
#include "platform/events.h"
#include "tests/platform/logic/common.h"
#include "tests/support/scratch.h"

#include <random>

// Without the date and the empty line after it.
static std::string logIn(const scratchDirectory_t& root)
{
    std::string text = root.fileText("gl.log");
    std::erase(text, '\r');
    // The date takes 24 characters and is followed by two line ends, hence 26. Anything else is
    // returned with a mark in front, which fails the comparison and shows the text.
    return text.size() >= 26 && text.substr(24, 2) == "\n\n" ? text.substr(26) : "no date: " + text;
}

TEST(FrameEnd, AppliesTheSwapIntervalOnceAndSwapsUnlessDrawingInFront)
{
    startPlatform("+set r_swapInterval 2");
    GLimp_Init();
    GLimp_EndFrame();
    Cvar_SetForced("r_drawBuffer", "gl_front");
    GLimp_EndFrame();
    // With stereo on, the new interval must not reach the driver, so the list still holds only the
    // 2 from the first frame.
    glDriverConfig.stereo = true;
    Cvar_SetForced("r_swapInterval", "1");
    GLimp_EndFrame();
    EXPECT_THAT(machine.swapIntervals, ElementsAre(2));
    EXPECT_EQ(machine.swaps, 1);

    Cvar_SetForced("r_drawBuffer", "GL_BACK");
    // A failed swap is ignored until the driver is a standalone one, where it is fatal.
    machine.failing = {"swap"};
    EXPECT_EQ(fatalErrorOf(GLimp_EndFrame), "");
    glDriverConfig.driverKind = GLDRIVER_STANDALONE;
    EXPECT_EQ(fatalErrorOf(GLimp_EndFrame), "GLimp_EndFrame() - SwapBuffers() failed!\n");
}

TEST(CallLog, CoversTheFramesAskedForAndCostsNothingAfter)
{
    const scratchDirectory_t root;
    startPlatform();
    Cvar_SetForced("fs_basepath", root.path().string().c_str());
    GLimp_Init();
    // Compared at the end, to show that the logging functions are taken out again and calls go
    // straight to the driver.
    const auto driverFunction = vkglCallList;

    Cvar_SetForced("r_logFile", "2");
    // The log opens at the end of frame 10 and each later end takes one off the count, so 11 and
    // 12 are written and 13 is not. All four calls still reach the driver.
    for (int frame = 10; frame < 14; ++frame) {
        vkglCallList(frame);
        GLimp_LogText("100% marker\n");
        GLimp_EndFrame();
    }
    EXPECT_EQ(logIn(root), "glCallList( 11 )\n100% marker\nglCallList( 12 )\n100% marker\n*** CLOSING LOG ***\n");
    EXPECT_EQ(Cvar_IntOf("r_logFile"), 0);
    EXPECT_EQ(machine.glCalls, 4);
    EXPECT_EQ(vkglCallList, driverFunction);

    // A file that cannot be opened still counts, and a negative count never runs out.
    Cvar_SetForced("fs_basepath", (root.path() / "missing").string().c_str());
    Cvar_SetForced("r_logFile", "-1");
    for (int frame = 0; frame < 3; ++frame) {
        GLimp_EndFrame();
        vkglCallList(1);
    }
    // The first end only starts the count and the other two take one each: -1, -2, -3.
    EXPECT_EQ(Cvar_IntOf("r_logFile"), -3);
    EXPECT_EQ(machine.glCalls, 7);
}

TEST(CallLog, WritesArgumentsByNameAndPassesResultsThrough)
{
    const scratchDirectory_t root;
    startPlatform("+set r_logFile 5");
    Cvar_SetForced("fs_basepath", root.path().string().c_str());
    GLimp_Init();
    // This name came through the logged glGetString, so the result was passed on.
    EXPECT_STREQ(glDriverConfig.rendererName, "Scripted");

    const GLfloat color[] = {1, 0.5f, 0, 1};
    vkglClear(0x4100);
    vkglBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR);
    vkglBegin(6);
    vkglBegin(12);
    vkglDepthMask(2);
    vkglDepthFunc(0);
    // 16777217 is 2^24 + 1, which a float cannot hold, so the log shows 16777216.
    vkglDepthRange(0, 16777217);
    vkglColor4fv(color);
    vkglCullFace(GL_FRONT_AND_BACK);
    vkglEnable(GL_CLIP_PLANE0);
    vkglDrawElements(GL_TRIANGLES, 9, GL_UNSIGNED_INT, nullptr);
    vkglTexCoordPointer(2, GL_FLOAT, 16, nullptr);
    vkglRasterPos2d(0, 0);
    vkglVertex3fv(color);
    // The log is read after the teardown and matched by its end only, because the calls made by
    // GLimp_Init stand before these.
    GLimp_TearDown();
    EXPECT_THAT(logIn(root), testing::EndsWith("glGetString\n"
                                               "glClear( 0x4100 = GL_COLOR_BUFFER_BIT GL_DEPTH_BUFFER_BIT )\n"
                                               "glBlendFunc( 0x300, GL_ONE_MINUS_DST_COLOR )\n"
                                               "glBegin( GL_TRIANGLE_FAN )\n"
                                               "glBegin( 0xc )\n"
                                               "glDepthMask( OUT OF RANGE FOR BOOLEAN )\n"
                                               "glDepthFunc( !!! UNKNOWN !!! )\n"
                                               "glDepthRange( 0.000000, 16777216.000000 )\n"
                                               "glColor4fv( 1.000000,0.500000,0.000000,1.000000 )\n"
                                               "glCullFace( GL_BACK )\n"
                                               "glEnable( GL_CLIP_PLANE0 )\n"
                                               "glDrawElements( GL_TRIANGLES, 9, GL_UNSIGNED_INT, MEM )\n"
                                               "glTexCoordPointer( 2, GL_FLOAT, 16, MEM )\n"
                                               "glRasterPot2d\n"
                                               "glVertex3fv\n"));
}

// Each piece of work is a frame's number.
static std::vector<int> framesDrawn;

static void drawFrames()
{
    while (const void* work = GLimp_RenderThreadWait()) {
        framesDrawn.push_back(*static_cast<const int*>(work));
        vkglCallList(framesDrawn.back());
        GLimp_EndFrame();
    }
}

static void dawdle()
{
    // Each thread has its own generator and seed, so the delays differ between the threads without
    // any shared state. About one call in 2000 sleeps and 19 in 2000 yield.
    static thread_local std::minstd_rand random(Sys_OnMainThread() ? 1 : 2);
    const auto dice = random() % 2000;
    if (dice == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    else if (dice < 20)
        std::this_thread::yield();
}

TEST(ThreadedRendering, EveryHandOffArrivesOnceWithTheContextOnOneThread)
{
#ifdef _WIN32
    constexpr int HAND_OFFS = 5000; // each wait is a round trip to Wine's server
#else
    constexpr int HAND_OFFS = 100'000;
#endif
    startPlatform();
    GLimp_Init();
    machine.onMakeCurrent = dawdle;

    // Two slots, so that the next number can be written while the render thread may still be
    // reading the last.
    int lists[2];
    for (int frame = 0; frame < HAND_OFFS; ++frame) {
        // Starts the thread ten times over the run. After the first time, the one before it has
        // not been sent null, so starting must also replace a running thread.
        if (frame % (HAND_OFFS / 10) == 0) {
            ASSERT_TRUE(GLimp_StartRenderThread(drawFrames));
        }
        // Odd frames draw in front and are not swapped, which is why the swaps come to half of
        // HAND_OFFS.
        Cvar_SetForced("r_drawBuffer", frame % 2 ? "GL_FRONT" : "GL_BACK");
        lists[frame % 2] = frame;
        // Waits zero, one or two times. The second wait has no work outstanding and must still
        // return, with the context on this thread for vkglFinish.
        for (int waits = frame % 3; waits > 0; --waits) {
            GLimp_AwaitRenderer();
            vkglFinish();
        }
        GLimp_HandToRenderer(&lists[frame % 2]);
        dawdle();
    }
    GLimp_HandToRenderer(nullptr);
    vkglFinish(); // the context is back, for deleting the textures

    ASSERT_EQ(std::ssize(framesDrawn), HAND_OFFS);
    // With the count right, steps of exactly one rule out a lost, repeated or swapped frame.
    EXPECT_EQ(std::ranges::adjacent_find(framesDrawn, [](int a, int b) { return b != a + 1; }), framesDrawn.end());
    EXPECT_EQ(machine.swaps, HAND_OFFS / 2);
}

TEST(ThreadedRendering, LeavesCvarsAndErrorsToTheMainThread)
{
    const scratchDirectory_t root;
    startPlatform("+set r_glDriver mini");
    Cvar_SetForced("fs_basepath", root.path().string().c_str());
    machine.libraries = {"mini"};
    GLimp_Init();
    neighbours.onPrint = [](const char*) { EXPECT_TRUE(Sys_OnMainThread()); };
    ASSERT_TRUE(GLimp_StartRenderThread(drawFrames));

    Cvar_SetForced("r_logFile", "2");
    int frames[] = {0, 1, 2, 3};
    for (int& frame : frames)
        GLimp_HandToRenderer(&frame);
    // The log and the cvar are settled only once the renderer has finished; the count works as it
    // does without the thread.
    GLimp_AwaitRenderer();
    EXPECT_EQ(logIn(root), "glCallList( 1 )\nglCallList( 2 )\n*** CLOSING LOG ***\n");
    EXPECT_EQ(Cvar_IntOf("r_logFile"), 0);

    // The standalone driver makes this failure fatal. It happens on the render thread but is
    // raised here, by the wait on the main thread.
    machine.failing = {"swap"};
    GLimp_HandToRenderer(frames);
    EXPECT_EQ(fatalErrorOf(GLimp_AwaitRenderer), "GLimp_EndFrame() - SwapBuffers() failed!\n");
}
