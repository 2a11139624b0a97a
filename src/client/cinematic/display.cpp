// Handing a video's frame to the renderer, for a rectangle of the screen or as a texture.
#include "client/cinematic/playback.h"
#include "client/cvars.h"
#include "client/screen/draw.h"
#include "client/state.h"

constexpr int PIXEL_BYTES = sizeof(roqPixel_t);

namespace {

// The pixels lie in the video's own frame or in storage, so the picture must live until the
// renderer call returns.
struct picture_t {
    int columns, rows;
    const uint8_t* pixels;
    hunkTemp_t<uint8_t> storage;
};

} // namespace

// Averages where the video is exactly twice as large, and otherwise takes the nearest pixel.
static void reduce(const picture_t& whole, uint8_t* out)
{
    const int stride = whole.columns * PIXEL_BYTES;
    const bool halveColumns = whole.columns == 2 * REDUCED_VIDEO_SIDE && whole.rows >= REDUCED_VIDEO_SIDE;
    const int right = halveColumns ? PIXEL_BYTES : 0;
    // An offset of 0 makes a pixel its own neighbour. For a video twice the side wide and once the
    // side high, below is 0 and the sum is 2a + 2b, the average of two pixels; with both offsets 0
    // it is 4a / 4 = a.
    const int below = halveColumns && whole.rows == 2 * REDUCED_VIDEO_SIDE ? stride : 0;

    for (int y = 0; y < REDUCED_VIDEO_SIDE; y++) {
        // Multiplying before dividing spreads the rows evenly: if the side were 256 and the video
        // had 384 rows, y = 3 would give 1152 / 256 = row 4. Dividing before the stride is applied
        // keeps the pointer at the start of a row.
        const uint8_t* const row = whole.pixels + y * whole.rows / REDUCED_VIDEO_SIDE * stride;
        for (int x = 0; x < REDUCED_VIDEO_SIDE; x++) {
            const uint8_t* in = row + x * whole.columns / REDUCED_VIDEO_SIDE * PIXEL_BYTES;
            for (int channel = 0; channel < PIXEL_BYTES; channel++, in++)
                *out++ = static_cast<uint8_t>((in[0] + in[right] + in[below] + in[below + right]) / 4);
        }
    }
}

static picture_t pictureOf(const cinHandle_t& video)
{
    picture_t whole = {video.width, video.height, reinterpret_cast<const uint8_t*>(video.frame)};
    if (!video.reduced)
        return whole;
    auto storage = Hunk_TempArray<uint8_t>(REDUCED_VIDEO_SIDE * REDUCED_VIDEO_SIDE * PIXEL_BYTES);
    reduce(whole, storage.get());
    // The pointer is taken before storage is moved, and the move leaves the pixels where they are.
    return {REDUCED_VIDEO_SIDE, REDUCED_VIDEO_SIDE, storage.get(), std::move(storage)};
}

void CIN_SetRect(int handle, int x, int y, int width, int height)
{
    if (cinHandle_t* const video = CIN_Slot(handle)) {
        video->rect = {x, y, width, height};
        // Makes the next CIN_Draw hand the frame over as changed, even if no new one was decoded.
        video->dirty = true;
    }
}

void CIN_Draw(int handle)
{
    cinHandle_t* const video = CIN_Slot(handle);
    if (!video || !video->frame)
        return;

    const auto [x, y, width, height] = video->rect;
    const drawRect_t area = SCR_AdjustFrom640(
        {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)});
    const picture_t picture = pictureOf(*video);
    // The dirty flag is cleared as it is passed, so drawing the same frame again reports no
    // change.
    rendererApi.Draw_StretchRaw(Math_FloatToInt(area.x), Math_FloatToInt(area.y), Math_FloatToInt(area.width),
                                Math_FloatToInt(area.height), picture.columns, picture.rows, picture.pixels, handle,
                                std::exchange(video->dirty, false));
}

void CIN_UploadFrame(int handle)
{
    cinHandle_t* const video = CIN_Slot(handle);
    if (!video || !video->frame)
        return;

    // With r_inGameVideo off, a texture gets its first frames and then stands still.
    if (video->dirty && video->playOnWalls < -1)
        video->dirty = false;
    else if (video->dirty && video->playOnWalls <= 0)
        video->playOnWalls--;

    const picture_t picture = pictureOf(*video);
    rendererApi.RE_UploadCinematicFrame(picture.columns, picture.rows, picture.columns, picture.rows, picture.pixels,
                                        handle, video->dirty);
    // Begins the countdown that the branches above go on with: 1 becomes 0 here, the next changed
    // frames give -1 and -2, and from then on advance decodes no more frames.
    if (!clientCvars.inGameVideo->integer && video->playOnWalls == 1)
        video->playOnWalls = 0;
}
