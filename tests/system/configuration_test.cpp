/*
 * Runs the dedicated server from start to quit and judges it by its log. Each run is a new
 * process, so what one run knows of an earlier one has to come from files in the game directory
 * they share. The tests of saved settings and of the journal rest on that.
 */
#include "tests/system/program.h"
#include "tools/pack/pack_writer.h"

#include <gmock/gmock.h>
#include <regex>

using testing::HasSubstr;
using testing::Not;

static std::string runToQuit(const gameRoot_t& root, words_t arguments)
{
    arguments.insert(arguments.begin(), {"+set", "dedicated", "1"});
    // Goes last, so that the test's own commands come before it.
    arguments.push_back("+quit");
    program_t program(root, arguments);
    EXPECT_EQ(program.exitCode(), 0) << program.log() << program.errors();
    return program.log();
}

TEST(Configuration, SurvivesARestartAndYieldsToTheCommandLine)
{
    const gameRoot_t root;
    root.putFile("basevk/pak0.pk3", packWriter_t().add("t.cfg", "seta colour \"deep red\"").build());

    EXPECT_THAT(runToQuit(root, {"+exec", "t"}), HasSubstr("execing t\n"));
    EXPECT_THAT(root.fileText("basevk/vkconfig.cfg"), HasSubstr("seta colour \"deep red\"\n"));

    // Nothing executes t.cfg this time, so the value has to come from the vkconfig.cfg that the
    // first run wrote.
    EXPECT_THAT(runToQuit(root, {"+colour"}), HasSubstr("\"colour\" is:\"deep red^7\""));
    EXPECT_THAT(runToQuit(root, {"+colour", "+set", "colour", "blue"}), HasSubstr("\"colour\" is:\"blue^7\""));
    EXPECT_THAT(runToQuit(root, {"+safe", "+colour"}), Not(HasSubstr("\"colour\" is:")));
}

TEST(Configuration, ADropErrorEndsOnlyItsFrame)
{
    const gameRoot_t root;
    EXPECT_THAT(runToQuit(root, {"+set", "developer", "1", "+error", "drop", "+echo", "still", "here"}),
                testing::ContainsRegex("ERROR: Testing drop error\n.*still here"));
}

TEST(Configuration, AJournalReplaysARunWhoseFilesAreGone)
{
    const gameRoot_t root;
    root.putFile("basevk/autoexec.cfg", "set early 7");
    root.putFile("basevk/t.cfg", "echo one; wait 20; exec missing; early");
    // The log also holds the developer's messages about the journal itself, and a busy machine's hitches.
    const auto afterStartUp = [](const std::string& log) {
        // "couldn't exec missing" lacks the ".cfg", so it stays and is compared.
        return std::regex_replace(log.substr(log.find("execing t\n")),
                                  std::regex(".*(missing\\.cfg|Hitch warning).*\n"), "");
    };

    const std::string recorded = afterStartUp(runToQuit(root, {"+set", "journal", "1", "+exec", "t"}));
    EXPECT_THAT(recorded, HasSubstr("one \ncouldn't exec missing\n\"early\" is:\"7^7\""));

    // Without these files, the 7 and the echoed words must come from the journal.
    std::filesystem::remove(root.path() / "basevk/autoexec.cfg");
    std::filesystem::remove(root.path() / "basevk/t.cfg");
    EXPECT_EQ(afterStartUp(runToQuit(root, {"+set", "journal", "2", "+exec", "t"})), recorded);
}
