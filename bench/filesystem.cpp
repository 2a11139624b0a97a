// Reading from packs beside bare zlib, how mounting scales, and what a lookup costs in packs and on the disk.
#include "filesystem/filesystem.h"
#include "bench/support/goals.h"
#include "core/cvar.h"
#include "filesystem/pure.h"
#include "tools/pack/pack_writer.h"

#include <zlib.h>

// Measures how fast a pack entry is read, how the time to mount grows with the number of packs,
// and what it costs to look for a file that is absent. setUpBenchmarks lays out all files before
// the engine boots: a compressed text, two folders of packs and two folders of loose files. Each
// benchmark calls mountGame for the game it needs, since the one before may have left another
// mounted. bareInflate needs none, as it works on the same text compressed in memory.
constexpr int ENTRIES_IN_PACK = 1000;
constexpr int REPETITIONS = 7;

static bytes_t text, deflated;

// A megabyte of words, which deflates to about a third as game data does.
static bytes_t makeText()
{
    std::string words;
    for (uint32_t seed = 1; words.size() < 1 << 20;) {
        // Unsigned arithmetic wraps at 32 bits, which keeps the sequence going and the same on
        // every run.
        seed = seed * 1664525 + 1013904223;
        // The shift keeps the top 12 bits, so the words run from word0 to word4095 and repeat
        // often enough to compress.
        words += "word" + std::to_string(seed >> 20) + ' ';
    }
    return toBytes(words);
}

// Each pack has a folder of its own, so only pack 7 holds textures/set7 and no entry hides
// another. The entries are a single stored byte, which leaves the names as the main cost of
// mounting.
static void putPacks(const testEngine_t& engine, int count)
{
    for (int i = 0; i < count; ++i) {
        packWriter_t pack;
        for (int entry = 0; entry < ENTRIES_IN_PACK; ++entry)
            pack.add("textures/set" + std::to_string(i) + "/image" + std::to_string(entry) + ".tga", "x", {ZIP_STORED});
        saveFile(engine.root() / ("packs" + std::to_string(count)) / (std::to_string(i) + ".pk3"), pack.build());
    }
}

void setUpBenchmarks(testEngine_t& engine)
{
    text = makeText();
    deflated = deflateRaw(text);
    engine.putFile("text.pk3", packWriter_t().add("text.txt", text).build());
    for (const int count : {10, 100})
        putPacks(engine, count);
    // The files are named by number, so "absent" is in neither folder.
    for (const int count : {10, 2000})
        for (int i = 0; i < count; ++i)
            engine.putFile("files" + std::to_string(count) + '/' + std::to_string(i), "");
    engine.boot();
}

static void mountGame(const std::string& game)
{
    Cvar_SetForced("fs_game", game.c_str());
    FS_RestartForGame(0);
    // Throws away what the restart printed, so that the output does not pile up while mount
    // repeats it.
    scripted.takeOutput();
}

static void bareInflate(benchmark::State& state)
{
    bytes_t output(text.size());
    for (auto _ : state) {
        z_stream stream = {.next_in = deflated.data(), .avail_in = static_cast<uInt>(deflated.size())};
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        // Negative window bits tell zlib that the stream is raw deflate data with no header or
        // checksum.
        inflateInit2(&stream, -MAX_WBITS);
        // The output has room for the whole text, so a single call must reach the end. Any other
        // result means that the timing is not of a full inflate.
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END)
            state.SkipWithError("the stream did not end");
        inflateEnd(&stream);
    }
}

static void readPackEntry(benchmark::State& state)
{
    mountGame("");
    // Comparing the size also catches a failed read, which would otherwise look very fast.
    for (auto _ : state)
        if (FS_LoadFile("text.txt").size() != text.size())
            state.SkipWithError("the entry was not read");
}

static void mount(benchmark::State& state)
{
    const std::string game = "packs" + std::to_string(state.range(0));
    for (auto _ : state)
        mountGame(game);
}

static void missInPacks(benchmark::State& state)
{
    mountGame("packs100");
    for (auto _ : state)
        benchmark::DoNotOptimize(FS_FileInPack("textures/set7/absent.tga", nullptr));
}

static void missOnDisk(benchmark::State& state)
{
    mountGame("");
    const std::string name = "files" + std::to_string(state.range(0)) + "/absent";
    for (auto _ : state)
        benchmark::DoNotOptimize(FS_FOpenFileRead(name.c_str(), nullptr, false));
}

static void briefly(benchmark::internal::Benchmark* timed)
{
    timed->Repetitions(REPETITIONS)->MinTime(0.1)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(bareInflate)->Apply(briefly);
BENCHMARK(readPackEntry)->Apply(briefly);
BENCHMARK(mount)->Arg(10)->Arg(100)->Apply(briefly);
BENCHMARK(missInPacks)->Apply(briefly);
BENCHMARK(missOnDisk)->Arg(10)->Arg(2000)->Apply(briefly);

void reportGoals()
{
    mountGame("packs100");
    // Counts one lookup that finds its file and one that does not. Mounting is done beforehand and
    // is not counted.
    const int64_t allocations = allocationsBy([] {
        FS_FOpenFileRead("textures/set7/image7.tga", nullptr, false);
        FS_FileInPack("textures/set7/absent.tga", nullptr);
    });

    reportAtMost("Reading a deflated pack entry, to bare inflate",
                 secondsOf("readPackEntry") / secondsOf("bareInflate"), 1.2);
    // Ten times the packs may take at most 12 times as long, so the cost of a pack must hardly
    // rise with the number already mounted.
    reportAtMost("Mounting 100 packs of 1000 entries, to 10", secondsOf("mount/100") / secondsOf("mount/10"), 12);
    reportAtMost("Allocations by a lookup in packs", static_cast<double>(allocations), 0);
    // There are 200 times as many files, so a miss that read through the whole folder would be
    // likely to break this limit.
    reportAtMost("A miss in a directory of 2000 files, to 10",
                 secondsOf("missOnDisk/2000") / secondsOf("missOnDisk/10"), 2);
    reportFigure("Mounting 100 packs of 1000 entries, milliseconds", secondsOf("mount/100") * 1e3);
    reportFigure("A miss in 100 packs, microseconds", secondsOf("missInPacks") * 1e6);
}
