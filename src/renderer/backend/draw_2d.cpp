/*
 * Draws pictures as flat rectangles in window pixels, and uploads raw pixels into the scratch
 * images. RB_AddStretchPic goes through shaders and only appends a quad to the batch in tess,
 * while Draw_StretchRaw and RB_DrawAllImages bind textures and draw at once. Both ways rest on the
 * matrices and blending of RB_Enter2D, and backEnd.in2D remembers that these are set, so a run of
 * pictures sets them once. The functions that take raw pixels wait for the render thread before
 * they touch OpenGL.
 */
#include "renderer/backend/draw_2d.h"

#include "core/numeric.h"
#include "renderer/backend/backend.h"
#include "renderer/backend/gl_state.h"
#include "renderer/backend/tessellators.h"
#include "renderer/cvars.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"
#include "renderer/render_thread.h"
#include "renderer/state.h"

// The grid of r_showImages, and the size of an image that fills its cell.
static constexpr int IMAGE_GRID_COLUMNS = 20;
// With 20 by 15 the cells of a 4:3 window are square: 640 by 480 gives 32 by 32 pixels.
static constexpr int IMAGE_GRID_ROWS = 15;
static constexpr float FULL_CELL_TEXELS = 512;

// Has to run again after each view, because RB_BeginView clears backEnd.in2D and loads matrices of
// its own.
void RB_Enter2D()
{
    const int width = glDriverConfig.screenWidth;
    const int height = glDriverConfig.screenHeight;
    backEnd.in2D = true;

    vkglViewport(0, 0, width, height);
    vkglScissor(0, 0, width, height);
    vkglMatrixMode(GL_PROJECTION);
    vkglLoadIdentity();
    // The bottom is given as height and the top as 0, which makes y grow downwards: in a window of
    // 640 by 480, (0, 0) is the top left corner and (640, 480) the bottom right.
    vkglOrtho(0, width, height, 0, 0, 1);
    vkglMatrixMode(GL_MODELVIEW);
    vkglLoadIdentity();

    // GL_State takes the whole state, so what is not named here is switched off too: depth writes,
    // the alpha test and line mode.
    GL_State(GLSTATE_NO_DEPTHTEST | GLSTATE_SRC_SRC_ALPHA | GLSTATE_DST_ONE_MINUS_SRC_ALPHA);
    GL_SetCullMode(CULL_TWOSIDED);
    // A portal view leaves its clip plane enabled, and that would cut pictures as well.
    vkglDisable(GL_CLIP_PLANE0);

    // Replaces the time of the last view, so shaders in 2D run on the present time in seconds:
    // 2500 ms becomes 2.5.
    backEnd.view.time = ri.milliseconds();
    backEnd.view.floatTime = static_cast<float>(backEnd.view.time) * 0.001f;
}

void RB_AddStretchPic(const rcmdStretchPic_t& picture)
{
    if (!backEnd.in2D)
        RB_Enter2D();

    const shaderRecord_t& shader = *shaderRegistry.byHandle[picture.shader];
    // The old batch must be ended before currentEntity changes, since its quads still belong to
    // the former entity.
    if (tess.shader != &shader.drawn()) {
        RB_EndSurface();
        backEnd.currentEntity = &backEnd.entity2D;
        RB_BeginSurface(shader, 0);
    }

    // The corners go round from the top left: 0 top left, 1 top right, 2 bottom right, 3 bottom
    // left. The triangles 3-0-2 and 2-0-1 share the diagonal from 0 to 2.
    const int first = RB_AppendGeometry(4, std::array{3, 0, 2, 2, 0, 1});
    const float right = picture.x + picture.w;
    const float bottom = picture.y + picture.h;
    RB_SetVertex(first, {picture.x, picture.y, 0}, {picture.s1, picture.t1}, backEnd.color2D);
    RB_SetVertex(first + 1, {right, picture.y, 0}, {picture.s2, picture.t1}, backEnd.color2D);
    RB_SetVertex(first + 2, {right, bottom, 0}, {picture.s2, picture.t2}, backEnd.color2D);
    RB_SetVertex(first + 3, {picture.x, bottom, 0}, {picture.s1, picture.t2}, backEnd.color2D);
}

// With the bound texture, bypassing shaders.
static void drawRectangle(float x, float y, float w, float h, texCoord_t from, texCoord_t to)
{
    const auto corner = [](float s, float t, float cornerX, float cornerY) {
        vkglTexCoord2f(s, t);
        vkglVertex2f(cornerX, cornerY);
    };
    vkglBegin(GL_QUADS);
    corner(from.s, from.t, x, y);
    corner(to.s, from.t, x + w, y);
    corner(to.s, to.t, x + w, y + h);
    corner(from.s, to.t, x, y + h);
    vkglEnd();
}

// Leaves the slot's image bound.
static void uploadScratchImage(int slot, int columns, int rows, const uint8_t* pixels, bool dirty)
{
    imageRecord_t& image = *imageRegistry.scratchImages[slot];
    GL_BindExactly(image);

    // A new size needs new storage, so the pixels are sent even when dirty is false. With the same
    // size the old picture stays unless dirty is set.
    if (columns != image.uploadWidth || rows != image.uploadHeight) {
        image.width = image.uploadWidth = columns;
        image.height = image.uploadHeight = rows;
        vkglTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, columns, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        // Only level 0 is given, and the default minifying filter of OpenGL needs mipmaps, so
        // without this the texture would be incomplete.
        vkglTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        vkglTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        vkglTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        vkglTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    } else if (dirty) {
        vkglTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, columns, rows, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
}

static bool isPowerOfTwo(int value)
{
    // The sign is tested first because the cast would turn the lowest int into 0x80000000, which
    // has a single bit.
    return value > 0 && std::has_single_bit(static_cast<unsigned>(value));
}

void Draw_StretchRaw(int x, int y, int w, int h, int columns, int rows, const uint8_t* pixels, int slot, bool dirty)
{
    if (!renderer.registered)
        return;
    R_WaitRenderThreadIdle();
    // Work queued earlier is finished here, so it does not count in the upload time printed below.
    vkglFinish();

    if (!isPowerOfTwo(columns) || !isPowerOfTwo(rows))
        R_DropError("Draw_StretchRaw: size not a power of 2: %i by %i", columns, rows);

    const int32_t start = ri.milliseconds();
    uploadScratchImage(slot, columns, rows, pixels, dirty);
    // A wrapping difference stays right when the millisecond counter overflows between the two
    // readings.
    if (rcvars.r_speeds->integer)
        R_Print("vkglTexSubImage2D %i, %i: %i msec\n", columns, rows, Math_WrapSub(ri.milliseconds(), start));

    RB_Enter2D();
    const float light = colorMappings.identityLight;
    vkglColor3f(light, light, light);

    // From texel centre to texel centre, so that filtering does not take in the border.
    const auto width = static_cast<float>(columns);
    const auto height = static_cast<float>(rows);
    // For 256 columns s runs from 0.5 / 256 to 255.5 / 256, about 0.002 to 0.998.
    drawRectangle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h),
                  {0.5f / width, 0.5f / height}, {(width - 0.5f) / width, (height - 0.5f) / height});
}

// Changes only the texture; the matrices and backEnd.in2D stay as they are, so the two unnamed
// arguments have no use here.
void RE_UploadCinematicFrame(int, int, int columns, int rows, const uint8_t* pixels, int slot, bool dirty)
{
    if (!renderer.registered)
        return;
    R_WaitRenderThreadIdle();
    uploadScratchImage(slot, columns, rows, pixels, dirty);
}

void RB_DrawAllImages()
{
    if (!backEnd.in2D)
        RB_Enter2D();
    vkglClear(GL_COLOR_BUFFER_BIT);
    vkglFinish();
    const int32_t start = ri.milliseconds();

    // Cells are whole pixels.
    const int cellColumns = glDriverConfig.screenWidth / IMAGE_GRID_COLUMNS;
    // Integer division drops the rest: a window of 1024 by 768 gets cells of 51 by 51, with 4
    // columns and 3 rows of pixels left over.
    const int cellRows = glDriverConfig.screenHeight / IMAGE_GRID_ROWS;
    const auto cellWidth = static_cast<float>(cellColumns);
    const auto cellHeight = static_cast<float>(cellRows);
    // In mode 2 a side of 256 texels takes half the cell, and one of 1024 reaches across two.
    // Other modes stretch each image over its cell.
    const auto share = [](int texels) {
        return backEnd.settings.r_showImages == 2 ? static_cast<float>(texels) / FULL_CELL_TEXELS : 1;
    };
    for (int i = 0; i < imageRegistry.imageCount; i++) {
        imageRecord_t* const image = imageRegistry.images[i];
        // Image 45 lands in column 5 of row 2. Image 300 would begin row 15, which is below the
        // grid.
        const int column = i % IMAGE_GRID_COLUMNS, row = i / IMAGE_GRID_COLUMNS;
        GL_Bind(image);
        drawRectangle(static_cast<float>(column) * cellWidth, static_cast<float>(row) * cellHeight,
                      cellWidth * share(image->uploadWidth), cellHeight * share(image->uploadHeight), {0, 0}, {1, 1});
    }

    // Waits for the drawing itself, so the time covers more than handing over the commands.
    vkglFinish();
    R_Print("%i msec to draw all images\n", Math_WrapSub(ri.milliseconds(), start));
}
