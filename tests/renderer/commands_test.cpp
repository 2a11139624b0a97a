/*
 * Fills the front end's command list through the exported calls and checks what becomes of it, on
 * the main thread or on a render thread. The checks read the queued commands, the printed text,
 * the errors raised and the swaps counted by the scripted display. The list, the cvars and the
 * swap counter carry over from step to step within a test, so the order of steps matters.
 */
#include "renderer/imports.h"
#include "renderer/render_thread.h"
#include "tests/renderer/frontend_fixture.h"

#include <future>
#include <thread>

using testing::ElementsAre;
using testing::HasSubstr;
using CommandList = frontEndTest_t;
using ThreadedCommandList = frontEndTest_t;

// Ends the current list, which also empties it, and copies out its commands of one type. The
// visitor runs with each command's own type, so the type test must happen at compile time: pushing
// another type would not compile.
template <typename Wanted>
static std::vector<Wanted> takeQueued()
{
    std::vector<Wanted> found;
    R_ForEachCommand(R_EndCommandList(), [&]<typename Command>(const Command& command) {
        if constexpr (std::is_same_v<Command, Wanted>)
            found.push_back(command);
    });
    return found;
}

TEST_F(CommandList, KeepsRoomForItsEndAndRefusesAnImpossibleSize)
{
    start();
    R_EndCommandList();
    // The list has 262144 bytes and keeps 4 for its end, so 262140 is the most an empty one can
    // grant. After that even 4 bytes get null.
    EXPECT_NE(R_GetCommandBuffer(262140), nullptr);
    EXPECT_EQ(R_GetCommandBuffer(4), nullptr);
    R_SwapFrameData();
    // With the 4 bytes for the end, 262141 exceeds even an empty list, so this is fatal instead of
    // a null return.
    EXPECT_EQ(fatalText([] { R_GetCommandBuffer(262141); }), "R_GetCommandBuffer: bad size 262141");
}

TEST_F(CommandList, AFullFrameDropsTheExcessIsStillShownAndTheNextStartsEmpty)
{
    start();
    R_EndCommandList();
    re().frame([&] {
        // After the 8 bytes of the draw buffer there is room for 6,553 pictures, and then for three bare codes.
        for (int i = 0; i < 7000; i++)
            re()->RE_DrawStretchedPic(0, 0, 1, 1, 0, 0, 1, 1, 0);
        EXPECT_EQ(frameBlocks.current().commands.used, 8 + 6553 * 40);
        // A color with its four floats does not fit in the 12 bytes left, so it is dropped and the
        // room stays for three swaps.
        re()->RE_SetDrawColor(nullptr);
        while (R_QueueCommand(rcmdSwapBuffers_t{})) {
        }
    });
    // The fourth swap is the one that ends the frame, and it must get through although the list is
    // full.
    EXPECT_EQ(scriptedDisplay.swaps, 3 + 1);

    re()->RE_SetDrawColor(nullptr);
    const auto colors = takeQueued<rcmdSetColor_t>();
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_THAT(colors[0].color, ElementsAre(1, 1, 1, 1));
}

TEST_F(CommandList, ChoosesTheDrawBufferAndRefusesTheWrongEye)
{
    // Without stereo the cvar picks the buffer, in upper or lower case. With stereo the eye picks
    // it, so GL_FRONT and the left eye give GL_BACK_LEFT. A refused frame queues no buffer, which
    // the loop reads as 0.
    const struct {
        bool stereo;
        const char* setting;
        stereoFrame_t frame;
        GLenum buffer;
        const char* error;
    } cases[] = {
        {false, "GL_BACK", STEREO_CENTER, GL_BACK, ""},
        {false, "gl_front", STEREO_CENTER, GL_FRONT, ""},
        {true, "GL_FRONT", STEREO_LEFT, GL_BACK_LEFT, ""},
        {true, "GL_BACK", STEREO_RIGHT, GL_BACK_RIGHT, ""},
        {true, "GL_BACK", STEREO_CENTER, 0, "RE_BeginFrame: Stereo is enabled, but stereoFrame was 0"},
        {false, "GL_BACK", STEREO_RIGHT, 0, "RE_BeginFrame: Stereo is disabled, but stereoFrame was 2"},
    };
    start();
    for (const auto& each : cases) {
        glDriverConfig.stereo = each.stereo;
        Cvar_SetForced("r_drawBuffer", each.setting);
        EXPECT_EQ(fatalText([&] { re()->RE_BeginFrame(each.frame); }), each.error);
        const auto queued = takeQueued<rcmdDrawBuffer_t>();
        EXPECT_EQ(queued.empty() ? 0 : queued[0].buffer, each.buffer);
    }
}

TEST_F(CommandList, SwitchesOffOverdrawCountingThatCannotWork)
{
    start("+set cg_shadows 2");
    const auto tryCounting = [&] {
        Cvar_SetForced("r_measureOverdraw", "1");
        return printedBy([&] { re().frame(); });
    };
    EXPECT_EQ(tryCounting(), "Warning: stencil shadows and overdraw measurement are mutually exclusive\n");
    EXPECT_EQ(Cvar_IntOf("r_measureOverdraw"), 0);
    // The shadow setting is still 2, so the new warning also shows that the stencil bits are
    // tested first.
    glDriverConfig.stencilBits = 3;
    EXPECT_EQ(tryCounting(), "Warning: not enough stencil bits to measure overdraw: 3\n");
}

TEST_F(CommandList, RenumbersQueuedKeysEvenBehindAScreenshot)
{
    start();
    drawSurfEntry_t early[] = {{R_MakeSortKey({1, 5, 2, true})}, {R_MakeSortKey({2, 5, 2, true})}};
    drawSurfEntry_t late[] = {{R_MakeSortKey({7, WORLD_ENTITY_NUMBER})}};
    R_QueueDrawSurfaces(early);
    R_QueueCommand(rcmdScreenshot_t{});
    R_QueueDrawSurfaces(late);

    // Indexes from 2 up move by one. The index starts at bit 17 and the entity at bit 7, so 2
    // becomes 3 and the key 0x60000 + 0x280 + 9 = 0x60289, while index 1 keeps its key.
    R_ShiftSortedIndexes(2);
    EXPECT_EQ(takeQueued<rcmdDrawSurfaces_t>().size(), 2u);
    EXPECT_EQ(early[0].key, 0x20289u);
    EXPECT_EQ(early[1].key, 0x60289u);
    EXPECT_EQ(late[0].key, 0x11FF00u);
}

TEST_F(CommandList, SkippingTheBackEndStillPrintsAndResetsTheCounters)
{
    startWithWorld("+set r_skipBackEnd 1 +set r_speeds 2");
    place(makeGrid({150, 0, -10}), {HOME});
    EXPECT_THAT(printedBy([&] { re().frame([&] { re()->RE_RenderScene(testView()); }); }),
                HasSubstr("(patch) 1 sin 0 sclip  0 sout 0 bin 0 bclip 0 bout\n(md3) 0 sin"));
    EXPECT_THAT(printedBy([&] { re().frame(); }), HasSubstr("(patch) 0 sin"));
    EXPECT_EQ(scriptedDisplay.swaps, 0);
}

TEST_F(CommandList, RunsOnTheMainThreadWhenNoOtherStarts)
{
    scriptedDisplay.threadsAvailable = false;
    start("+set r_smp 1");
    EXPECT_THAT(printedBy([&] { re().restart(); }), HasSubstr("Trying SMP acceleration...\n...failed.\n"));
    re().frame();
    EXPECT_EQ(scriptedDisplay.swaps, 1);
    EXPECT_FALSE(re().config.renderThreadActive);
}

TEST_F(ThreadedCommandList, TheNextFrameIsBuiltWhileTheLastIsDrawn)
{
    start("+set r_smp 1");
    re().frame();
    std::promise<void> reached, released;
    // The swap blocks until this thread releases it, so any wait for the render thread before that
    // point would hang the test.
    scriptedDisplay.onSwap = [&] {
        reached.set_value();
        released.get_future().wait();
        R_Warn("from the thread\n");
    };

    const backEndFrameData_t* const handed = &frameBlocks.current();
    re()->RE_BeginFrame(STEREO_CENTER);
    re()->RE_FinishFrame(nullptr, nullptr);
    reached.get_future().wait();

    Cvar_SetForced("r_showtris", "1");
    re()->RE_BeginFrame(STEREO_CENTER);
    re()->RE_RenderScene(testView(VIEWFLAG_NOWORLD));
    EXPECT_NE(&frameBlocks.current(), handed);

    scripted.takeOutput();
    released.set_value();
    R_WaitRenderThreadIdle();
    EXPECT_EQ(scripted.takeOutput(), "from the thread\n");
}

TEST_F(ThreadedCommandList, AnErrorOnTheRenderThreadIsRaisedAtTheNextHandOff)
{
    start("+set r_smp 1");
    scriptedDisplay.onSwap = [] { R_DropError("broken %d", scriptedDisplay.swaps.load()); };
    const auto handOver = [&] { re()->RE_FinishFrame(nullptr, nullptr); };
    // The first hand-off succeeds and its error stays pending. The second raises it before passing
    // on its own frame, so the third causes swap 2 and "broken 2".
    EXPECT_EQ(dropText(handOver), "");
    EXPECT_EQ(dropText(handOver), "broken 1");

    // One that is still waiting at a shutdown must not break into the recovery from another.
    EXPECT_EQ(dropText(handOver), "");
    EXPECT_THAT(printedBy([&] { re().restart(); }), HasSubstr("failed: broken 2\n"));

    scriptedDisplay.onSwap = nullptr;
    EXPECT_EQ(dropText([&] { re().frame(); }), "");
    EXPECT_EQ(scriptedDisplay.swaps, 3);
    EXPECT_TRUE(re().config.renderThreadActive);
}

TEST_F(ThreadedCommandList, ANewShaderWaitsForTheThreadWhateverItsCvarSaysByNow)
{
    start("+set r_smp 1");
    // The thread is still running, so registering a shader has to flush the queued color whatever
    // the cvar now says.
    Cvar_SetForced("r_smp", "0");
    re()->RE_SetDrawColor(nullptr);
    re()->RE_RegisterShaderMipmapped("new");
    EXPECT_EQ(frameBlocks.current().commands.used, 0);
}

TEST_F(ThreadedCommandList, FramesThatNeedTheEngineRunOnTheMainThread)
{
    start("+set r_smp 1");
    const auto swapsOnMainThread = [&](const std::function<void()>& fill) {
        std::thread::id swapper;
        scriptedDisplay.onSwap = [&] {
            swapper = std::this_thread::get_id();
            R_WaitRenderThreadIdle(); // as a cinematic's upload does; it must not wait for itself
        };
        re().frame(fill);
        return swapper == std::this_thread::get_id();
    };

    shaderRecord_t& video = addShader();
    shaderRecord_t& remapped = addShader();
    video.hasVideoMap = true;
    remapped.remappedShader = &video;

    EXPECT_TRUE(swapsOnMainThread([&] {
        re()->RE_DrawStretchedPic(0, 0, 1, 1, 0, 0, 1, 1, remapped.index);
        // Ending the list early takes the picture out of it, yet the rest of the frame must still
        // stay on the main thread.
        R_EndCommandList();
    }));
    EXPECT_FALSE(swapsOnMainThread([] {}));
    EXPECT_TRUE(swapsOnMainThread([&] {
        re()->RE_AddRefEntityToScene({.reType = RETYPE_SPRITE, .shader = video.index});
        render(testView(VIEWFLAG_NOWORLD));
    }));
    Cvar_SetForced("r_measureOverdraw", "1");
    EXPECT_TRUE(swapsOnMainThread([] {}));
}
