/*
 * Draws rectangles, pictures and text through the renderer's stretched-picture call. SCR_FillRect,
 * SCR_DrawPic and the sized strings take virtual coordinates and scale them with
 * SCR_AdjustFrom640, while SCR_FillPixels and the small characters take real pixels. The drawing
 * colour is state held by the renderer, so functions here that set one for their own drawing reset
 * it afterwards.
 */
#include "client/screen/draw.h"

#include "client/state.h"

// The character set is a grid of this many glyphs each way.
constexpr int GLYPH_GRID = 16;
constexpr int SHADOW_OFFSET = 2;

void SCR_SetColor(const drawColor_t& color)
{
    rendererApi.RE_SetDrawColor(color.data());
}

void SCR_ResetColor()
{
    rendererApi.RE_SetDrawColor(nullptr);
}

// Each axis has its own scale, so shapes stretch with the screen. On a screen twice as wide and
// three times as high as the virtual one, {10, 10, 8, 8} becomes {20, 30, 16, 24}.
drawRect_t SCR_AdjustFrom640(const drawRect_t& rect)
{
    const float xScale = static_cast<float>(cls.glInfo.screenWidth) / VIRTUAL_WIDTH;
    const float yScale = static_cast<float>(cls.glInfo.screenHeight) / VIRTUAL_HEIGHT;
    return {rect.x * xScale, rect.y * yScale, rect.width * xScale, rect.height * yScale};
}

// The texture's square of that size from s and t.
static void drawPixels(const drawRect_t& rect, float s, float t, float size, rhandle_t shader)
{
    rendererApi.RE_DrawStretchedPic(rect.x, rect.y, rect.width, rect.height, s, t, s + size, t + size, shader);
}

void SCR_FillPixels(const drawRect_t& rect)
{
    // A size of 0 maps the whole rectangle to a single point of the white texture, so what shows
    // is the current drawing colour.
    drawPixels(rect, 0, 0, 0, cls.whiteShader);
}

void SCR_FillRect(const drawRect_t& rect, const drawColor_t& color)
{
    SCR_SetColor(color);
    SCR_FillPixels(SCR_AdjustFrom640(rect));
    SCR_ResetColor();
}

void SCR_DrawPic(const drawRect_t& rect, rhandle_t shader)
{
    drawPixels(SCR_AdjustFrom640(rect), 0, 0, 1, shader);
}

static void drawGlyph(const drawRect_t& rect, char character)
{
    constexpr float CELL = 1.0f / GLYPH_GRID;
    // Without the cast, a character above 127 would be negative where char is signed and would
    // pick a cell outside the grid. 'A' is 65, which gives column 1 and row 4, so s is 0.0625 and
    // t is 0.25.
    const int code = static_cast<uint8_t>(character);
    const int column = code % GLYPH_GRID, row = code / GLYPH_GRID;
    drawPixels(rect, static_cast<float>(column) * CELL, static_cast<float>(row) * CELL, CELL, cls.charSetShader);
}

static void SCR_DrawChar(int x, int y, float size, char character)
{
    // Skips what would not show: spaces, and characters wholly above the screen. At size 16, y =
    // -17 is skipped and y = -16 is still drawn.
    if (character != ' ' && static_cast<float>(y) >= -size)
        drawGlyph(SCR_AdjustFrom640({static_cast<float>(x), static_cast<float>(y), size, size}), character);
}

void SCR_DrawSmallChar(int x, int y, char character)
{
    if (character != ' ' && y >= -SMALL_CHAR_HEIGHT)
        drawGlyph({static_cast<float>(x), static_cast<float>(y), SMALL_CHAR_WIDTH, SMALL_CHAR_HEIGHT}, character);
}

// Hands over each character that shows, with the drawing colour set for it.
template <typename Draw>
static void drawColoredText(const char* text, const drawColor_t& color, bool forceColor, bool noColorEscape, Draw draw)
{
    SCR_SetColor(color);
    for (; *text; text++) {
        // With noColorEscape, escapes are drawn like other characters. Otherwise they are taken
        // out of the text, even if forceColor then ignores their colour.
        const std::optional<uint8_t> chosen = noColorEscape ? std::nullopt : SCR_TakeColorEscape(text);
        if (!chosen) {
            draw(*text);
        } else if (!forceColor) {
            // Only the shade comes from the table; the alpha stays the caller's, so a fading
            // string fades in all its colours.
            const drawColor_t& shade = COLOR_TABLE[*chosen];
            SCR_SetColor({shade[0], shade[1], shade[2], color[3]});
        }
    }
    SCR_ResetColor();
}

void SCR_DrawStringExt(int x, int y, float size, const char* text, const drawColor_t& color, bool forceColor)
{
    // Each pen carries its own position starting at x, so the shadow and the text advance
    // separately. The offset is added only when drawing.
    const auto pen = [=](int offset) {
        return [=, penX = x](char character) mutable {
            SCR_DrawChar(penX + offset, y + offset, size, character);
            penX = Math_FloatToInt(static_cast<float>(penX) + size);
        };
    };
    // The shadow goes first so that the text covers it, and with forceColor set so that escapes
    // can't tint it.
    drawColoredText(text, {0, 0, 0, color[3]}, true, false, pen(SHADOW_OFFSET));
    drawColoredText(text, color, forceColor, false, pen(0));
}

void SCR_DrawBigString(int x, int y, const char* text, float alpha)
{
    SCR_DrawStringExt(x, y, BIG_CHAR_SIZE, text, {1, 1, 1, alpha}, false);
}

void SCR_DrawSmallStringExt(int x, int y, const char* text, const drawColor_t& color, bool forceColor,
                            bool noColorEscape)
{
    // The lambda captures by reference and moves the parameter x itself. It advances for spaces as
    // well, which SCR_DrawSmallChar doesn't draw.
    drawColoredText(text, color, forceColor, noColorEscape, [&](char character) {
        SCR_DrawSmallChar(x, y, character);
        x += SMALL_CHAR_WIDTH;
    });
}
