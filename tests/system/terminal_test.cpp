// On Linux the terminal is the system console.
#include "tests/system/program.h"

#include <csignal>
#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

TEST(LinuxTerminal, RunsEveryPipedLineAndOutlivesItsInput)
{
    const gameRoot_t root;
    program_t server(root, {"+set", "dedicated", "1"});
    std::string script, expected;
    for (int line = 0; line < 300; ++line) {
        script += "echo ^1line" + std::to_string(line) + " // " + std::string(line % 100 ? 80 : 3000, 'x') + "\n";
        expected += "line" + std::to_string(line) + " \n";
    }
    // The last command has no newline, so the end of the input has to complete it.
    server.type(script + "echo unended");
    server.closeInput();

    ASSERT_TRUE(server.logs("unended"));
    EXPECT_TRUE(server.running());
    server.signal(SIGTERM);
    EXPECT_EQ(server.exitCode(), 0);
    // The expected text is one unbroken string, so a lost, repeated or reordered line fails the
    // test.
    EXPECT_THAT(server.output(), HasSubstr(expected + "unended \n"));
}

TEST(LinuxTerminal, KeepsTheShellsWordsWholeAndSavesOnAnInterrupt)
{
    const gameRoot_t root;
    // The first argument holds a whole command, while "a+b c//d" must stay one value despite its
    // plus, space and slashes, and the empty argument must survive as an empty value.
    program_t server(root, {"+set dedicated 1", "+seta", "odd", "a+b c//d", "+seta", "none", "", "+echo", "ready"});
    // The echo comes last, so once it shows, both seta commands have run and the interrupt can't
    // overtake them.
    ASSERT_TRUE(server.logs("ready \n"));
    server.signal(SIGINT);
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_THAT(root.fileText("basevk/vkconfig.cfg"), HasSubstr("seta odd \"a+b c//d\"\n"));
    EXPECT_THAT(root.fileText("basevk/vkconfig.cfg"), HasSubstr("seta none \"\"\n"));
}

// As a service manager stops a server, which ends the run of a configuration that holds the rest back for good.
TEST(LinuxTerminal, OneSignalEndsAServerWhoseConsoleTextWaits)
{
    const gameRoot_t root;
    root.putFile("basevk/service.cfg", "seta kept 1\necho waiting\nwait 1000000\necho never\n");
    program_t server(root, {"+set", "dedicated", "1", "+exec", "service.cfg"});
    // Once this shows, the wait is next in line and holds back the last echo when the signal
    // comes.
    ASSERT_TRUE(server.logs("waiting \n"));
    server.signal(SIGTERM);
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_THAT(root.fileText("basevk/vkconfig.cfg"), HasSubstr("seta kept \"1\"\n"));
    EXPECT_THAT(server.output(), Not(HasSubstr("never")));
}

TEST(LinuxTerminal, AFatalErrorGoesToStandardErrorAndExitsWithOne)
{
    const gameRoot_t root;
    program_t server(root, {"+set", "dedicated", "1", "+set", "developer", "1", "+error"});
    EXPECT_EQ(server.exitCode(), 1);
    // An exact comparison, so nothing else may reach standard error.
    EXPECT_EQ(server.errors(), "Testing fatal error\n");
}

TEST(LinuxTerminal, AClientWithoutADisplaySaysSoInsteadOfRunningUnseen)
{
    const gameRoot_t root;
    // The last list sets the environment, leaving neither X11 nor Wayland a usable display.
    program_t client(root, {}, {"DISPLAY=", "WAYLAND_DISPLAY=none"});
    EXPECT_EQ(client.exitCode(), 1);
    EXPECT_THAT(client.errors(), HasSubstr("could not load OpenGL subsystem"));
}
