// Loading a JPEG beside libjpeg alone, and how a map's load time grows with its patches.
#include "bench/support/goals.h"
#include "renderer/resources/image_file.h"
#include "tests/support/scripted/renderer.h"
#include "tests/support/small_assets.h"

#include <cstdio>

#include <jpeglib.h>

constexpr int JPEG_SIDE = 1024;
constexpr int PATCH_COUNTS[] = {1000, 2000, 4000};
constexpr int PATCHES_IN_GROUP = 10;

static bytes_t jpeg;
static testRenderer_t* re;

// Gradients with some grain, which compresses about as a photograph does.
static rgbaBytes_t grainyTexel(int x, int y)
{
    // The multiplication wraps in 32 bits and the shift keeps the top four, so the grain is 0 to
    // 15. The sum before it stays below 2^27 for this picture and fits an int.
    const int grain = static_cast<int>(static_cast<uint32_t>(x * 7919 + y * 104729) * 2654435761u >> 28);
    // At most 1023 / 5 + 15 = 219, so red and green do not wrap. Blue keeps the low eight bits of
    // x ^ y.
    return {static_cast<uint8_t>(x / 5 + grain), static_cast<uint8_t>(y / 5 + grain), static_cast<uint8_t>(x ^ y), 255};
}

// Strips of arches, fine and coarse in turn so that every seam has cracks. Each strip is a level-of-detail group.
static bytes_t mapOfPatches(int count)
{
    mapDescription_t map{.lighting = {.tileSize = 2, .gridSize = std::nullopt}};
    for (int i = 0; i < count; i++) {
        // Ten patches make a strip: patch 25 lies in the third, at x = 2 * 80 = 160, and starts at
        // y = 5 * 64 = 320.
        const vec3f_t strip = {static_cast<float>(i / PATCHES_IN_GROUP * 80), 0, 0};
        const vec3f_t corner = strip + vec3f_t{0, static_cast<float>(i % PATCHES_IN_GROUP * 64), 0};
        mapPatch_t& patch = map.world.patches.emplace_back(archPatch(corner, 3, 3));
        // Odd patches get a point 20 units higher than even ones, so neighbours in a strip differ
        // in curvature.
        patch.points[4].z += static_cast<float>(i % 2 * 20);
        // Measured from the strip and not from the patch, so that all ten patches have equal
        // bounds and fall in one group.
        patch.lodBounds = {strip, strip + vec3f_t{64, 64 * PATCHES_IN_GROUP, 32}};
    }
    return writeMap(map);
}

static std::string mapName(int64_t patchCount)
{
    return "maps/" + std::to_string(patchCount) + ".bsp";
}

void setUpBenchmarks(testEngine_t& engine)
{
    // The same bytes serve bareLibjpeg from memory and the engine as a file, so both decode one
    // picture.
    jpeg = writeJpeg(paintPicture(JPEG_SIDE, JPEG_SIDE, grainyTexel), 85);
    engine.putFile("photo.jpg", jpeg);
    engine.putFile("curve.tga", writeTga(fourColorPicture()));
    for (const int count : PATCH_COUNTS)
        engine.putFile(mapName(count), mapOfPatches(count));
    engine.boot("+set dedicated 1 +set com_hunkMegs 56");
    re = new testRenderer_t;
}

// From memory to three channels in a buffer that is already there.
static void bareLibjpeg(benchmark::State& state)
{
    bytes_t pixels(JPEG_SIDE * JPEG_SIDE * 3);
    for (auto _ : state) {
        jpeg_error_mgr errors;
        jpeg_decompress_struct codec;
        // The error handler has to be in place before the codec is created, because creating it
        // can already report an error.
        codec.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&codec);
        jpeg_mem_src(&codec, jpeg.data(), jpeg.size());
        jpeg_read_header(&codec, TRUE);
        jpeg_start_decompress(&codec);
        // jpeg_read_scanlines advances output_scanline, which both picks the row and ends the
        // loop. Row 2 starts at byte 2 * 1024 * 3 = 6144.
        while (codec.output_scanline < codec.output_height) {
            JSAMPROW row = &pixels[codec.output_scanline * JPEG_SIDE * 3];
            jpeg_read_scanlines(&codec, &row, 1);
        }
        // Must come after the last row has been read; libjpeg treats an earlier call as an error.
        jpeg_finish_decompress(&codec);
        jpeg_destroy_decompress(&codec);
    }
}

static void loadJpeg(benchmark::State& state)
{
    for (auto _ : state) {
        if (!R_LoadImageFile("photo.jpg"))
            state.SkipWithError("the picture did not load");
    }
}

static void loadPatches(benchmark::State& state)
{
    const std::string name = mapName(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // The renderer starts anew for each load, with the clock stopped, so that the time is that
        // of RE_LoadWorldMap.
        re->restart();
        scripted.takeOutput();
        state.ResumeTiming();
        (*re)->RE_LoadWorldMap(name.c_str());
    }
    state.SetLabel(scripted.output.substr(0, scripted.output.find('\n')));
}

static void briefly(benchmark::internal::Benchmark* timed)
{
    timed->Repetitions(7)->MinTime(0.1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(bareLibjpeg)->Apply(briefly);
BENCHMARK(loadJpeg)->Apply(briefly);
BENCHMARK(loadPatches)->Arg(PATCH_COUNTS[0])->Arg(PATCH_COUNTS[1])->Arg(PATCH_COUNTS[2])->Apply(briefly);

void reportGoals()
{
    reportAtMost("Loading a JPEG, to libjpeg alone", secondsOf("loadJpeg") / secondsOf("bareLibjpeg"), 1.3);
    // These are figures without a limit. The count completes the benchmark's name, so it must be
    // one of those registered above.
    for (const int count : PATCH_COUNTS) {
        const std::string patches = std::to_string(count);
        reportFigure(("Loading a map of " + patches + " patches, milliseconds").c_str(),
                     secondsOf("loadPatches/" + patches) * 1e3);
    }
}
