/*
 * Boots the engine with different files and command lines and checks what start-up leaves behind.
 * Each test puts its files in place before boot, because start-up reads them. Command line
 * settings take part twice, once within boot and once in the frames after it.
 */
#include "core/command_line.h"
#include "core/common.h"
#include "core/zone.h"
#include "tests/support/scripted/engine.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

struct Startup : testing::Test, testEngine_t {};

TEST_F(Startup, RunsTheFilesInOrderAndTheCommandLineLast)
{
    putFile("default.cfg", "set a default; set b default; set c default; set d default");
    putFile("vkconfig.cfg", "set b saved; set c saved; set d saved");
    putFile("autoexec.cfg", "set c auto; set d auto");
    boot("+set dedicated 1 +set d line extra +SET e late +echo \"1+1\"");

    const auto values = [] {
        std::string joined;
        for (const char* name : {"a", "b", "c", "d", "e"})
            joined += Cvar_TextOf(name) + std::string(",");
        return joined;
    };
    // Each later file overrides the one before. So far the command line has set only the first
    // word of d, and the uppercase SET has not acted; the frames below run both lines in full.
    EXPECT_EQ(values(), "default,saved,auto,line,,");
    EXPECT_THAT(runFrames(), HasSubstr("1+1 \n"));
    EXPECT_EQ(values(), "default,saved,auto,line extra,late,");
    EXPECT_STREQ(com_version->string, "brakk 1.08 win-x86 Mar 28 2010");
}

TEST_F(Startup, SafeSkipsTheSavedConfigurationForGood)
{
    putFile("vkconfig.cfg", "set saved 1");
    boot("+set dedicated 1 +SAFE");
    // Uppercase is accepted, and the word is not run as a command afterwards.
    EXPECT_THAT(runFrames(), Not(HasSubstr("SAFE")));
    EXPECT_EQ(Cvar_Find("saved"), nullptr);
    EXPECT_TRUE(Com_CheckSafeStart());
}

TEST_F(Startup, TheLastOfThirtyTwoLinesTakesTheRest)
{
    // The empty lines use up the table until the echo has its last place, where a further plus is
    // plain text.
    boot("+set dedicated 1" + std::string(27, '+') + "+echo a +b");
    EXPECT_THAT(runFrames(), HasSubstr("a +b \n"));
}

TEST_F(Startup, AFatalErrorKeepsItsText)
{
    // The file exists, but an empty one counts as not loaded.
    putFile("default.cfg", "");
    EXPECT_EQ(fatalText([&] { boot(); }), "Couldn't load default.cfg");
}

TEST_F(Startup, AnImpossibleHunkIsRefused)
{
    // 4097 megabytes exceed 32 bits by one megabyte and would wrap to a size that can be had.
    EXPECT_EQ(fatalText([&] { boot("+set com_hunkMegs 4097"); }), "Hunk data failed to allocate 4097 megs");
}

TEST_F(Startup, TheLogHoldsDeveloperTextsAndTheFatalError)
{
    boot("+set dedicated 1 +set logfile 1 +set com_buildScript 1");
    // Nothing reaches the console, yet the log below has the developer text.
    EXPECT_EQ(run("set quiet 1"), "");
    EXPECT_EQ(fatalText([] { Z_Free(nullptr); }), "Z_Free: NULL pointer");

    const std::string log = fileText("vkconsole.log");
    EXPECT_THAT(log, testing::StartsWith("logfile opened on "));
    EXPECT_THAT(log, HasSubstr("Cvar_Set2: quiet 1\n"));
    EXPECT_THAT(log, testing::EndsWith("Z_Free: NULL pointer"));
}

TEST_F(Startup, ALogThatCannotOpenSaysNothing)
{
    // This makes a directory with the log's name, so the log cannot be opened as a file.
    putFile("vkconsole.log/in_the_way", "x");
    boot("+set dedicated 1 +set logfile 1");
    EXPECT_EQ(run("echo a"), "a \n");
}
