/*
 * Puts together the command and the environment for one of the two builds, and reads the console
 * log that the program leaves in its root. The Linux build is started directly, the Windows build
 * through a script for Wine and with a display. commandFor() and environmentFor() run before
 * process_t forks. A program_t only refers to its root, which therefore has to outlive it.
 */
#include "tests/system/program.h"

#include <algorithm>
#include <stdexcept>

constexpr char LOG_NAME[] = "basevk/vkconsole.log";

build_t buildUnderTest()
{
    return std::getenv("BRAKK_TEST_WINDOWS") ? build_t::windows : build_t::native;
}

std::filesystem::path buildDirectory(build_t build)
{
    return build == build_t::windows ? SOURCE_DIRECTORY "/build/win64" : BUILD_DIRECTORY;
}

gameRoot_t::gameRoot_t()
{
    putFile("basevk/default.cfg", "// nothing to set\n");
}

const std::string& testDisplay()
{
    // Xvfb picks a free number itself and writes it to descriptor 1, its output file.
    static process_t server({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
    static const std::string entry = [] {
        // The newline shows that the number is complete: "12" half written would read as display
        // 1.
        if (!eventually([] { return server.output().ends_with('\n') || !server.running(); }) || !server.running())
            throw std::runtime_error("Xvfb did not start: " + server.errors());
        return "DISPLAY=:" + std::to_string(std::stoi(server.output()));
    }();
    return entry;
}

static words_t commandFor(build_t build, const std::string& name, const gameRoot_t& root, const words_t& arguments)
{
    // Otherwise logs() could find its text in what an earlier program wrote in the same root.
    std::filesystem::remove(root.path() / LOG_NAME);
    words_t command = {buildDirectory(build) / name};
    if (build == build_t::windows)
        command = {SOURCE_DIRECTORY "/scripts/lib/wine", buildDirectory(build) / (name + ".exe")};
    command.insert(command.end(), {"+set", "fs_basepath", root.path(), "+set", "fs_game", "basevk"});
    command.insert(command.end(), {"+set", "logfile", "1", "+set", "net_ip", "127.0.0.1"});
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

static words_t environmentFor(build_t build, words_t environment)
{
    const auto isDisplay = [](const std::string& entry) { return entry.starts_with("DISPLAY="); };
    // Even an entry that only clears DISPLAY counts as one.
    if (build == build_t::windows && std::ranges::none_of(environment, isDisplay))
        environment.push_back(testDisplay());
    return environment;
}

program_t::program_t(const gameRoot_t& root, const words_t& arguments, const words_t& environment, build_t build,
                     const std::string& name)
    : process_t(commandFor(build, name, root, arguments), environmentFor(build, environment)), gameRoot(root)
{
}

std::string program_t::log() const
{
    return gameRoot.fileText(LOG_NAME);
}

bool program_t::logs(std::string_view text)
{
    const auto found = [&] { return log().find(text) != std::string::npos; };
    // Looks once more after the wait, since the program may write the text and end between the two
    // checks.
    return eventually([&] { return found() || !running(); }) && found();
}
