// The player's side of the client: a keyboard to press, and a record of what is drawn in two dimensions.
#pragma once

#include "client/client.h"
#include "client/screen/draw.h"
#include "tests/client/fixture.h"

// Presses them in order and releases them in reverse.
inline void tap(std::initializer_list<int> chord)
{
    for (const int key : chord)
        CL_KeyPressEvent(key, true, 0);
    for (const int key : std::vector(std::rbegin(chord), std::rend(chord)))
        CL_KeyPressEvent(key, false, 0);
}

inline void type(std::string_view text)
{
    for (const char character : text)
        CL_TypedCharEvent(character);
}

struct drawnPicture_t {
    std::array<float, 4> rect;
    rhandle_t shader;
    char glyph; // 0 unless it is one cell of a character set
    drawColor_t color;
};

inline std::vector<drawnPicture_t> drawnBy(const std::function<void()>& action)
{
    static std::vector<drawnPicture_t> drawn;
    static drawColor_t color;
    const rendererExports_t real = rendererApi;
    rendererApi.RE_SetDrawColor = [](const float* c) { color = c ? drawColor_t{c[0], c[1], c[2], c[3]} : COLOR_WHITE; };
    rendererApi.RE_DrawStretchedPic = [](float x, float y, float w, float h, float s, float t, float s2, float t2,
                                         rhandle_t shader) {
        const bool isGlyph = s2 - s == 0.0625f && t2 - t == 0.0625f;
        drawn.push_back({{x, y, w, h}, shader, static_cast<char>(isGlyph ? t * 256 + s * 16 : 0), color});
    };
    color = COLOR_WHITE;
    action();
    rendererApi = real;
    return std::exchange(drawn, {});
}

using textRows_t = std::map<int, std::string>;

// The small characters by their row of pixels, each in its column of 8.
inline textRows_t textRows(const std::vector<drawnPicture_t>& drawn)
{
    textRows_t rows;
    for (const drawnPicture_t& picture : drawn) {
        if (!picture.glyph)
            continue;
        std::string& row = rows[static_cast<int>(picture.rect[1])];
        const auto column = static_cast<size_t>(picture.rect[0] / 8);
        row.resize(std::max(row.size(), column + 1), ' ');
        row[column] = picture.glyph;
    }
    return rows;
}
