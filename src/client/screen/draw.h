// Rectangles and text in two dimensions. The virtual screen is 640 by 480 whatever the window's size and shape; small
// characters are placed in pixels, so that they stay sharp. Only while the renderer is up.
#pragma once

#include "core/text.h"
#include "renderer/scene_types.h"

#include <array>
#include <optional>

constexpr int VIRTUAL_WIDTH = 640, VIRTUAL_HEIGHT = 480;
constexpr int SMALL_CHAR_WIDTH = 8, SMALL_CHAR_HEIGHT = 16;
constexpr int BIG_CHAR_SIZE = 16;

struct drawRect_t {
    float x, y, width, height;
};

using drawColor_t = std::array<float, 4>; // red, green, blue, alpha

constexpr drawColor_t COLOR_BLACK = {0, 0, 0, 1};
constexpr drawColor_t COLOR_WHITE = {1, 1, 1, 1};
constexpr drawColor_t COLOR_ORANGE = {1, 0.5f, 0, 1};

// What the colour codes choose from.
constexpr drawColor_t COLOR_TABLE[] = {COLOR_BLACK,  {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {0, 0, 1, 1},
                                       {0, 1, 1, 1}, {1, 0, 1, 1}, COLOR_WHITE,  COLOR_ORANGE, {0.5f, 0.5f, 0.5f, 1}};
constexpr uint8_t COLOR_INDEX_WHITE = 7;

// Of the character behind the escape.
constexpr uint8_t SCR_ColorIndex(char code)
{
    return static_cast<uint8_t>((code & 15) % 10);
}

// Steps over an escape and gives the colour it chooses. Nothing when the character at the cursor then is to be shown:
// a doubled escape stands for one escape character, and one at the end of the text for itself.
constexpr std::optional<uint8_t> SCR_TakeColorEscape(const char*& text)
{
    if (text[0] != COLOR_ESCAPE || text[1] == '\0')
        return std::nullopt;
    if (*++text == COLOR_ESCAPE)
        return std::nullopt;
    return SCR_ColorIndex(*text);
}

void SCR_SetColor(const drawColor_t& color);
void SCR_ResetColor();

// From the virtual screen to pixels.
drawRect_t SCR_AdjustFrom640(const drawRect_t& rect);

// In pixels and the current colour.
void SCR_FillPixels(const drawRect_t& rect);
void SCR_DrawSmallChar(int x, int y, char character);

// On the virtual screen.
void SCR_FillRect(const drawRect_t& rect, const drawColor_t& color);
void SCR_DrawPic(const drawRect_t& rect, rhandle_t shader);

// On the virtual screen, with a shadow. Forcing the colour skips the colour codes.
void SCR_DrawStringExt(int x, int y, float size, const char* text, const drawColor_t& color, bool forceColor);
void SCR_DrawBigString(int x, int y, const char* text, float alpha);

// In pixels. Without escapes the codes are shown as they were typed.
void SCR_DrawSmallStringExt(int x, int y, const char* text, const drawColor_t& color, bool forceColor,
                            bool noColorEscape);
