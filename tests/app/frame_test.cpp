/*
 * Drives the frame loop with a scripted clock and scripted events and compares what is printed.
 * The fixture boots with dedicated set to 1; the tests then queue input, run frames through
 * runFrames, which returns their output, and look at cvars or memory afterwards. Several read the
 * zone's or the hunk's use first and want the same value at the end, which shows that lost or
 * unwound work gives its memory back.
 */
#include "app/app.h"
#include "app/frame.h"
#include "core/common.h"
#include "core/error.h"
#include "core/host.h"
#include "core/hunk.h"
#include "core/print.h"
#include "core/zone.h"
#include "filesystem/filesystem.h"
#include "tests/support/scripted/engine.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

struct Frames : testing::Test, testEngine_t {
    Frames()
    {
        boot("+set dedicated 1 +set developer 1");
        run("developer 0");
        runFrames();
        run("developer 0");
    }
};

TEST_F(Frames, ScaleAndCapTheirTime)
{
    // A result below 1 is raised: 1 * 0.5 gives 1, while 3 * 0.5 is cut from 1.5 to 1. A timescale
    // of 0 counts only in camera mode, and fixedtime 9 overrides a timescale of 2. With dedicated
    // at 0, a running server caps 300 at 200, and without one 300 passes.
    const struct {
        const char *timescale, *fixedtime, *cameraMode, *dedicated, *serverRunning;
        int real, scaled;
    } cases[] = {
        {"0.5", "0", "0", "1", "0", 3, 1},     {"0.5", "0", "0", "1", "0", 1, 1},
        {"0", "0", "0", "1", "0", 7, 7},       {"0", "0", "1", "1", "0", 7, 0},
        {"2", "9", "0", "1", "0", 7, 9},       {"1", "0", "0", "0", "1", 300, 200},
        {"1", "0", "0", "0", "0", 300, 300},   {"1e30", "0", "0", "0", "0", 5, 5000},
        {"1", "0", "0", "1", "1", 6000, 5000},
    };
    for (const auto& row : cases) {
        Cvar_SetForced("timescale", row.timescale);
        Cvar_SetForced("fixedtime", row.fixedtime);
        Cvar_SetForced("com_cameraMode", row.cameraMode);
        Cvar_SetForced("dedicated", row.dedicated);
        Cvar_SetForced("sv_running", row.serverRunning);
        EXPECT_EQ(Com_ScaleFrameMsec(row.real), row.scaled) << "row " << &row - cases;
    }
    // The 1e30 row is also cut to 5000, but with dedicated at 0 and without a warning.
    EXPECT_EQ(scripted.takeOutput(), "Hitch warning: 6000 msec frame time\n");
}

TEST_F(Frames, SurviveAClockThatWrapsOrGoesBack)
{
    scripted.now = INT32_MAX - 100;
    runFrames();
    // The clock passes INT32_MAX within this step, yet the difference still comes out as 600.
    EXPECT_EQ(runFrames(1, 600), "Hitch warning: 600 msec frame time\n");

    const int32_t earlier = scripted.now - 200;
    EXPECT_EQ(runFrames(1, -200), "");
    EXPECT_EQ(com_frameTime, earlier + 1);
}

TEST_F(Frames, TheClockKeepsTheNewestEventsForTheLoop)
{
    const int zoneBefore = Z_Usage().mainBytes;
    // The lines that echo show which events survive: 0, 1 and 2 are lost and 3 is kept, which
    // leaves 1024 of the 1027.
    for (int line = 0; line < 1027; line++)
        scripted.typeLine(line < 4 || line == 1026 ? "echo " + std::to_string(line) : "");
    EXPECT_EQ(printedBy([] { EXPECT_EQ(Com_TimeMsec(), scripted.now); }), "WARNING: Com_PushEvent overflow\n");
    EXPECT_EQ(runFrames(), "3 \n1026 \n");
    EXPECT_EQ(Z_Usage().mainBytes, zoneBefore);
}

TEST_F(Frames, AFloodOfLargePacketsCannotFillTheZone)
{
    run("com_dropsim 1");
    const int zoneBefore = Z_Usage().mainBytes;
    // 32000000 bytes pass through, while the zone may grow by less than 3145728, which is under
    // 197 packets' worth.
    for (int packet = 0; packet < 2000; packet++) {
        scripted.queueEvent(CE_PACKET, 0, 0, std::string(16000, 'x'));
        Com_TimeMsec();
    }
    EXPECT_LT(Z_Usage().mainBytes - zoneBefore, 3 << 20);
    scripted.typeLine("echo alive");
    EXPECT_EQ(runFrames(), "alive \n");
    EXPECT_EQ(Z_Usage().mainBytes, zoneBefore);
}

TEST_F(Frames, RefuseEventsThatMakeNoSense)
{
    for (const size_t length : {19, 20 + 16385}) {
        scripted.queueEvent(CE_PACKET, 0, 0, std::string(length, '\0'));
        EXPECT_EQ(runFrames(), "Com_EventLoop: oversize packet\n");
    }
    run("com_dropsim 1");
    // One byte is even shorter than the 19 refused above and prints nothing, so the simulated drop
    // comes before the length check.
    scripted.queueEvent(CE_PACKET, 0, 0, "x");
    EXPECT_EQ(runFrames(), "");

    scripted.queueEvent(comEventType_t{7}, 0, 0);
    EXPECT_EQ(fatalText(Com_RunFrame), "Com_EventLoop: bad event type 7");
}

TEST_F(Frames, ARedirectFlushesInPiecesAndLosesNothing)
{
    static std::vector<std::string> flushed;
    char capture[8];
    Com_RedirectStart(capture, [](const char* text) { flushed.emplace_back(text); });
    for (const char* text : {"abcd", "efg", "h", "0123456789"})
        Com_Print("%s", text);
    Com_RedirectStop();
    // Seven characters and the terminator fill the buffer. The "h" no longer fits and forces the
    // first seven out; the long text forces out the "h" and is itself cut after seven.
    EXPECT_THAT(flushed, testing::ElementsAre("abcdefg", "h", "0123456", "789"));
    EXPECT_EQ(scripted.takeOutput(), "");
}

TEST_F(Frames, ADropUnwindsScriptsRedirectsAndReads)
{
    putFile("outer.cfg", "exec inner; echo after");
    putFile("inner.cfg", "fail");
    Cmd_AddCommand("fail", [] {
        // The buffer ends with this function, so the redirect must not outlast the unwinding;
        // otherwise the error text below would go to it.
        char capture[64];
        Com_RedirectStart(capture, [](const char*) {});
        const fileBuffer_t file = FS_LoadFile("outer.cfg");
        Com_RaiseError(ERRLVL_DROP, "deep %s", "down");
    });
    const int hunkBefore = Hunk_FreeSpace();

    scripted.typeLine("exec outer");
    EXPECT_THAT(runFrames(), HasSubstr("********************\nERROR: deep down\n********************\n"));
    EXPECT_STREQ(Cvar_TextOf("com_errorMessage"), "deep down");
    // The error does not discard the rest of outer.cfg, which runs in the next frame.
    EXPECT_EQ(runFrames(), "after \n");
    EXPECT_EQ(std::tuple(FS_OutstandingReads(), FS_OpenHandleCount(), Hunk_FreeSpace()), std::tuple(0, 0, hunkBefore));
}

TEST_F(Frames, EachErrorLevelSaysItsOwn)
{
    Cmd_AddCommand("goodbye", [] { Com_RaiseError(ERRLVL_SERVERDROP, "goodbye"); });
    Cmd_AddCommand("leave", [] { Com_RaiseError(ERRLVL_DISCONNECT, "left"); });
    scripted.typeLine("goodbye; leave");
    EXPECT_THAT(runFrames(), testing::Not(HasSubstr("ERROR")));
    EXPECT_THAT(runFrames(), HasSubstr("ERROR: left\n"));
    // The disconnect came later but left the server drop's message in place.
    EXPECT_STREQ(Cvar_TextOf("com_errorMessage"), "goodbye");

    const auto raiseTwice = [] {
        try {
            Com_RaiseError(ERRLVL_DROP, "first");
        } catch (const comError_t&) {
            // Raised while the first error is still being handled, which makes it fatal.
            Com_RaiseError(ERRLVL_DROP, "second");
        }
    };
    EXPECT_EQ(fatalText(raiseTwice), "recursive error after: first");
}

TEST_F(Frames, TheFifthQuickErrorIsFatal)
{
    // The pause of 100 starts the count anew, so the eight errors here pass although the others
    // are 99 apart. The one after the loop is the fifth counted from that pause.
    for (const int pause : {99, 99, 99, 99, 100, 99, 99, 99}) {
        scripted.typeLine("error drop");
        runFrames(1, pause);
    }
    scripted.typeLine("error drop");
    EXPECT_THROW(runFrames(1, 99), processExit_t);
}
