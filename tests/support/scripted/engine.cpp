/*
 * Drives the engine inside a test: files go into a scratch basevk folder, boot starts the engine
 * on it, and run or runFrames then feeds it console text or clock time. Printed text collects in
 * the shared scripted.output, which printedBy empties before an action and takes afterwards.
 * Errors leave the engine as exceptions, and errorTextOf turns the expected type into text.
 */
#include "tests/support/scripted/engine.h"

#include "app/app.h"
#include "core/command.h"
#include "core/error.h"
#include "core/numeric.h"

#include <stdexcept>
#include <utility>

testEngine_t::testEngine_t()
{
    putFile("default.cfg", "// nothing to set\n");
    // Leaves room for 65536 characters before printing has to allocate.
    scripted.output.reserve(1 << 16);
}

void testEngine_t::putFile(const std::string& gamePath, std::span<const uint8_t> contents) const
{
    scratch.putFile("basevk/" + gamePath, contents);
}

void testEngine_t::putFile(const std::string& gamePath, std::string_view text) const
{
    putFile(gamePath, toBytes(text));
}

void testEngine_t::putDirectory(const std::filesystem::path& folder) const
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Paths are made relative to the folder and given forward slashes, so subfolders keep
        // their place under basevk.
        if (entry.is_regular_file())
            putFile(entry.path().lexically_relative(folder).generic_string(), loadFile(entry.path()));
    }
}

std::string testEngine_t::fileText(const std::string& gamePath) const
{
    return scratch.fileText("basevk/" + gamePath);
}

void testEngine_t::boot(std::string_view arguments) const
{
    static bool booted;
    // The flag is set before the start-up runs, so a second call throws even if the first one
    // failed.
    if (std::exchange(booted, true))
        throw std::logic_error("the engine starts once in a process: run one test at a time, as ctest does");
    Com_Startup("+set fs_basepath \"" + root().string() + "\" +set fs_game \"\" " + std::string(arguments));
}

std::string printedBy(const std::function<void()>& action)
{
    scripted.output.clear();
    action();
    return scripted.takeOutput();
}

std::string testEngine_t::run(std::string_view text)
{
    return printedBy([text] {
        Cbuf_InsertText(text);
        Cbuf_Run();
    });
}

std::string testEngine_t::runFrames(int count, int msec)
{
    return printedBy([=] {
        for (int frame = 0; frame < count; frame++) {
            // The clock moves before the frame, so the first frame already sees msec of time gone
            // by. The addition wraps on overflow.
            scripted.now = Math_WrapAdd(scripted.now, msec);
            Com_RunFrame();
        }
    });
}

// Catches only the given Error type; others pass to the caller. The text is read before
// Com_EndErrorHandling, while the error is still being handled.
template <typename Error, typename Describe>
static std::string errorTextOf(const std::function<void()>& action, Describe describe)
{
    const bool spacedBefore = scripted.spaceErrorsApart.exchange(true);
    std::string text;
    try {
        action();
    } catch (const Error& error) {
        text = describe(error);
        Com_EndErrorHandling();
    }
    scripted.spaceErrorsApart = spacedBefore;
    return text;
}

std::string dropText(const std::function<void()>& action)
{
    return errorTextOf<comError_t>(action, [](const comError_t&) { return Com_LastErrorText(); });
}

std::string fatalText(const std::function<void()>& action)
{
    return errorTextOf<processExit_t>(action, [](const processExit_t& exit) { return exit.errorText; });
}
