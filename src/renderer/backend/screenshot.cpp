#include "renderer/backend/screenshot.h"

#include "core/text.h"
#include "renderer/backend/backend.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"
#include "renderer/render_thread.h"
#include "renderer/resources/image_file.h"
#include "renderer/resources/world.h"
#include "renderer/state.h"

#include <utility>
#include <vector>

static constexpr int SHOT_NUMBERS = 9999;
static constexpr int JPEG_QUALITY = 95;

// Each pixel of a level shot is the mean of a block of samples.
static constexpr int LEVEL_SHOT_SIDE = 128;
static constexpr int SAMPLE_COLUMNS = 4;
static constexpr int SAMPLE_ROWS = 3;

namespace {

// Temporary memory for rows of pixels without padding, the bottom one first, behind room for a header.
class shotBuffer_t {
public:
    shotBuffer_t(int width, int height, int channels)
        : header{.type = TGA_TRUE_COLOR,
                 .width = static_cast<uint16_t>(width),
                 .height = static_cast<uint16_t>(height),
                 .pixelSize = 24},
          size(static_cast<size_t>(width) * height * channels), memory(R_TempArray<uint8_t>(sizeof header + size))
    {
    }

    std::span<uint8_t> pixels() const { return {memory.get() + sizeof header, size}; }

    // For three channels, which it reorders in place. False when the file was not written.
    bool writeTGA(const char* name) const
    {
        const std::span<uint8_t> bytes = pixels();
        for (size_t at = 0; at < size; at += 3)
            std::swap(bytes[at], bytes[at + 2]);
        std::memcpy(memory.get(), &header, sizeof header);
        return ri.writeFile(name, memory.get(), static_cast<int>(sizeof header + size));
    }

private:
    tgaHeader_t header;
    size_t size;
    rendererTemp_t<uint8_t> memory;
};

} // namespace

// Those of the frame being drawn. Such a frame runs on the main thread.
static std::vector<rcmdScreenshot_t> pendingShots;

// From the buffer that was drawn to, even after a swap: some drivers give nothing but black for the front one.
static shotBuffer_t readScreen(const rcmdScreenshot_t& area, int channels)
{
    shotBuffer_t picture(area.width, area.height, channels);
    vkglReadBuffer(backEnd.drawsToFront ? GL_FRONT : GL_BACK);
    vkglPixelStorei(GL_PACK_ALIGNMENT, 1);
    vkglReadPixels(area.x, area.y, area.width, area.height, channels == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                   picture.pixels().data());
    return picture;
}

// The display's ramp brightens the frame buffer, and the file should show what the display shows.
static void applyDisplayRamp(const shotBuffer_t& picture)
{
    if (colorMappings.overbrightBits > 0 && glDriverConfig.hardwareGamma)
        R_GammaCorrectBytes(picture.pixels());
}

static void averageBlock(const shotBuffer_t& screen, const rcmdScreenshot_t& area, int column, int row,
                         std::span<uint8_t> pixel)
{
    const auto place = [](int sample, int samples, int size) {
        return static_cast<size_t>(static_cast<float>(size) / static_cast<float>(samples) * static_cast<float>(sample));
    };

    int sums[3] = {};
    for (int down = 0; down < SAMPLE_ROWS; down++) {
        const size_t y = place(row * SAMPLE_ROWS + down, LEVEL_SHOT_SIDE * SAMPLE_ROWS, area.height);
        for (int across = 0; across < SAMPLE_COLUMNS; across++) {
            const size_t x = place(column * SAMPLE_COLUMNS + across, LEVEL_SHOT_SIDE * SAMPLE_COLUMNS, area.width);
            for (int channel = 0; channel < 3; channel++)
                sums[channel] += screen.pixels()[(y * area.width + x) * 3 + channel];
        }
    }
    std::ranges::transform(sums, pixel.begin(), [](int sum) { return sum / (SAMPLE_ROWS * SAMPLE_COLUMNS); });
}

// The area shrunk to a small picture.
static bool writeLevelShot(const rcmdScreenshot_t& command)
{
    const shotBuffer_t screen = readScreen(command, 3);
    const shotBuffer_t shot(LEVEL_SHOT_SIDE, LEVEL_SHOT_SIDE, 3);
    for (int row = 0; row < LEVEL_SHOT_SIDE; row++)
        for (int column = 0; column < LEVEL_SHOT_SIDE; column++)
            averageBlock(screen, command, column, row, shot.pixels().subspan((row * LEVEL_SHOT_SIDE + column) * 3, 3));
    applyDisplayRamp(shot);
    return shot.writeTGA(command.fileName);
}

static bool writeShot(const rcmdScreenshot_t& shot)
{
    const bool jpeg = shot.kind == SHOT_JPEG;
    const shotBuffer_t picture = readScreen(shot, jpeg ? 4 : 3);
    applyDisplayRamp(picture);
    if (!jpeg)
        return picture.writeTGA(shot.fileName);
    // Claims the name, whatever the encoder does; a name that cannot be claimed is not worth encoding for.
    return ri.writeFile(shot.fileName, picture.pixels().data(), 1) &&
           SaveJPG(shot.fileName, JPEG_QUALITY, shot.width, shot.height, picture.pixels());
}

// A file that was not written has had its own message.
static void takeShot(const rcmdScreenshot_t& shot)
{
    const bool written = shot.kind == SHOT_LEVEL ? writeLevelShot(shot) : writeShot(shot);
    if (written && shot.announce)
        R_Print("Wrote %s\n", shot.fileName);
}

void RB_ExecScreenshot(const rcmdScreenshot_t& command)
{
    pendingShots.push_back(command);
}

void RB_TakePendingScreenshots()
{
    // A shot whose own frame never reached its swap waits for the next one on the main thread.
    if (R_OnRenderThread())
        return;
    for (const rcmdScreenshot_t& shot : std::exchange(pendingShots, {}))
        takeShot(shot);
}

static rcmdScreenshot_t wholeWindow(shotKind_t kind, bool announce)
{
    return {
        .width = glDriverConfig.screenWidth, .height = glDriverConfig.screenHeight, .kind = kind, .announce = announce};
}

// Named after the map.
static bool nameLevelShot(rcmdScreenshot_t& shot)
{
    if (!worldState.map) {
        R_Print("ScreenShot: no map is loaded\n");
        return false;
    }
    Com_sprintf(shot.fileName, "levelshots/%s.tga", worldState.map->baseName);
    return true;
}

// False when the name does not fit: cutting it would let the argument choose the extension.
static bool nameShot(rcmdScreenshot_t& shot, const char* stem)
{
    const int length =
        VK_snprintf(shot.fileName, shot.kind == SHOT_JPEG ? "screenshots/%s.jpg" : "screenshots/%s.tga", stem);
    return length < std::ssize(shot.fileName);
}

// Numbers are never tried twice, so two shots of one frame differ although neither file exists yet.
static bool numberShot(rcmdScreenshot_t& shot, int& nextNumber)
{
    while (nextNumber < SHOT_NUMBERS) {
        nameShot(shot, Com_Fmt("shot%04i", nextNumber++));
        if (!ri.fileExists(shot.fileName))
            return true;
    }
    return false;
}

// False when there is to be no shot, after saying why.
static bool chooseName(rcmdScreenshot_t& shot, bool silent, int& nextNumber)
{
    if (shot.kind == SHOT_LEVEL)
        return nameLevelShot(shot);
    if (ri.argCount() == 2 && !silent ? nameShot(shot, ri.arg(1)) : numberShot(shot, nextNumber))
        return true;
    R_Print("ScreenShot: Couldn't create a file\n");
    return false;
}

static void runScreenshotCommand(shotKind_t kind, int& nextNumber)
{
    if (!renderer.registered)
        return;
    const std::string_view argument = ri.arg(1);
    const bool silent = argument == "silent";
    rcmdScreenshot_t shot = wholeWindow(argument == "levelshot" ? SHOT_LEVEL : kind, !silent);
    if (chooseName(shot, silent, nextNumber) && R_QueueCommand(shot))
        R_RunFrameOnMainThread();
}

void R_ScreenShotTGA_f()
{
    static int nextNumber;
    runScreenshotCommand(SHOT_TGA, nextNumber);
}

void R_ScreenShotJPEG_f()
{
    static int nextNumber;
    runScreenshotCommand(SHOT_JPEG, nextNumber);
}
