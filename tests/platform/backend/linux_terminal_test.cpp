#include "platform/linux/linux_layer.h"
#include "platform/process.h"
#include "tests/platform/support/fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

// A service manager stops a server with one signal and waits only a moment. The frames here run nothing, as the
// frames of a server whose console text waits, and the second of them ends the process with its number.
TEST(LinuxTerminalDeathTest, OneSignalEndsTheProgramBeforeItsNextFrame)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        const auto runUntilSignalled = [signal] {
            Sys_PrepareProcess();
            int frames = 0;
            onFrame = [&] {
                if (++frames == 1)
                    std::raise(signal);
                else
                    _exit(frames);
            };
            Sys_RunProgram("+set net_noudp 1 +set net_noipx 1");
        };
        EXPECT_EXIT(runUntilSignalled(), testing::ExitedWithCode(0), "") << signal;
    }
}
