// Picks the target that the command line names and hands its seeds to libFuzzer as a corpus.
#include "tests/fuzz/fuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Collects the targets that FUZZ_TARGET registers before main and connects one of them to
// libFuzzer's two entry points. LLVMFuzzerInitialize comes first: it picks the target, runs its
// setUp, saves the seeds and rewrites the command line. After that LLVMFuzzerTestOneInput hands
// every input to the chosen target, with one engine shared by all the calls.
static std::vector<fuzzTarget_t>& targets()
{
    // Built on first use, since registrations in other source files may run before this file's own
    // statics are initialized.
    static std::vector<fuzzTarget_t> all;
    return all;
}

bool registerFuzzTarget(const fuzzTarget_t& target)
{
    targets().push_back(target);
    return true;
}

static const fuzzTarget_t& namedTarget(std::span<char*> arguments)
{
    for (const fuzzTarget_t& target : targets()) {
        if (std::ranges::count(arguments, "--target=" + std::string(target.name)) > 0)
            return target;
    }
    std::puts("Name a target:");
    for (const fuzzTarget_t& target : targets())
        std::printf("    --target=%s\n", target.name);
    std::exit(EXIT_FAILURE);
}

static testEngine_t& engine()
{
    static testEngine_t instance;
    return instance;
}

static const fuzzTarget_t* chosen;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, as are the corpus path and its characters, because argv points into them after this
    // function has returned.
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static std::string corpus = engine().root() / "corpus";
    chosen = &namedTarget(arguments);

    std::filesystem::create_directory(corpus);
    for (int number = 0; const bytes_t& seed : chosen->setUp(engine()))
        saveFile(corpus + "/seed" + std::to_string(number++), seed);

    // Named files are inputs to run once, and go without a corpus.
    if (std::none_of(*argv + 1, *argv + *argc, [](const char* name) { return std::filesystem::is_regular_file(name); }))
        arguments.push_back(corpus.data());
    *argc = static_cast<int>(arguments.size());
    // The closing null pointer is not counted in argc, as is usual for argv.
    arguments.push_back(nullptr);
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    chosen->run(engine(), {data, size});
    // Captured output would otherwise pile up from one input to the next.
    scripted.output.clear();
    return 0;
}
