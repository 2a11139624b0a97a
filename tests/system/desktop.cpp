/*
 * Gives a test a display with a window manager, and talks to the programs on it. The constructor
 * waits for the window manager, and environment() then points xdotool and the tested programs at
 * the same display and Wine prefix. The platform driver takes its console lines from a file and
 * answers in its log, where a numbered mark shows how far each answer reaches.
 */
#include "tests/system/desktop.h"

#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

// Borrows the files of the project's prefix, which saves making one. Without it Wine makes one itself.
static void borrowWinePrefix(const fs::path& prefix)
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const fs::path shared = (cache ? fs::path(cache) : fs::path(std::getenv("HOME")) / ".cache") / "brakk/wine";
    if (!fs::exists(shared / "system.reg"))
        return;
    for (const char* name : {"system.reg", "user.reg", "userdef.reg", ".update-timestamp"})
        fs::copy_file(shared / name, prefix / name);
    // The registry files are copies that a test may change, but drive_c is a link, so writes there
    // reach the shared prefix.
    fs::create_directory_symlink(shared / "drive_c", prefix / "drive_c");
}

desktop_t::desktop_t() : windowManager({"openbox", "--sm-disable", "--startup", "echo ready"}, {testDisplay()})
{
    if (buildUnderTest() == build_t::windows)
        borrowWinePrefix(winePrefix.path());
    // Also stops waiting if the window manager has exited.
    eventually([&] { return windowManager.output().find("ready") != std::string::npos || !windowManager.running(); });
}

desktop_t::~desktop_t()
{
    // Must come before the members go, as the Wine session still uses the prefix directory and the
    // display.
    if (buildUnderTest() == build_t::windows)
        process_t({"wineserver", "-k"}, environment()).exitCode();
}

words_t desktop_t::environment(const words_t& more) const
{
    words_t entries = {testDisplay(), "SDL_VIDEODRIVER=x11", "WINEPREFIX=" + winePrefix.path().string()};
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

std::string desktop_t::xdotool(const std::string& words) const
{
    std::istringstream stream("xdotool " + words);
    process_t tool(words_t(std::istream_iterator<std::string>(stream), {}), environment());
    tool.exitCode();
    const std::string printed = tool.output();
    // With nothing but newlines, npos + 1 wraps to 0 and the result is empty.
    return printed.substr(0, printed.find_last_not_of('\n') + 1);
}

std::string desktop_t::engineWindow() const
{
    std::string number;
    eventually([&] { return !(number = xdotool("search --onlyvisible --limit 1 --name ^brakk.1")).empty(); });
    return number;
}

platformDriver_t::platformDriver_t(const gameRoot_t& root, const words_t& arguments, const words_t& environment)
    : program_t(root, arguments, environment, buildUnderTest(), "platform_driver"), files(root)
{
}

std::string platformDriver_t::run(const std::string& line)
{
    const std::string mark = "done" + std::to_string(++linesRun);
    files.putFile("next", line + "; echo " + mark + "\n");
    // Renaming puts the file in place whole, so the driver can't read a half-written line.
    fs::rename(files.path() / "next", files.path() / "basevk/commands");
    logs(mark + " \n");
    const std::string all = log();
    const size_t end = std::min(all.rfind(mark), all.size());
    const std::string fresh = all.substr(logged, end - logged);
    // Skips the mark, and the space and newline that echo adds: with "done3" at 140, the next call
    // starts at 147. Without a mark, all that is left counts as read.
    logged = std::min(end + mark.size() + 2, all.size());
    return fresh;
}

std::string platformDriver_t::stateOnceSettled(const std::string& expected)
{
    std::string state;
    eventually([&] {
        const std::string printed = run("state");
        const size_t start = printed.find("state: ");
        // Takes only as many characters as expected has, so whatever follows them is not compared.
        state = start == printed.npos ? printed : printed.substr(start + 7, expected.size());
        return state == expected || !running();
    });
    return state;
}
