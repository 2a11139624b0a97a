// Flat drawing for the two modules that draw, on a screen of 640 by 480 whatever the window's size.
#pragma once

#include "renderer/driver_config.h"
#include "sample/common/text.h"

constexpr float SCREEN_WIDTH = 640, SCREEN_HEIGHT = 480;

struct color_t {
    float red, green, blue, alpha;
};

constexpr color_t WHITE = {1, 1, 1, 1}, GOLD = {1, 0.8f, 0.35f, 1}, SHADE = {0, 0, 0, 0.55f};

// The arguments are the module's numbers for four system calls.
template <int GetConfig, int RegisterShader, int SetColor, int DrawPic>
struct painter_t {
    glDriverConfig_t window;
    int font, white;

    void start()
    {
        sysCall(GetConfig, &window);
        font = sysCall(RegisterShader, "gfx/2d/bigchars");
        white = sysCall(RegisterShader, "white");
    }

    // Shows the square of the shader that begins at s and t.
    void picture(float x, float y, float width, float height, int shader, float s = 0, float t = 0,
                 float side = 1) const
    {
        const float across = static_cast<float>(window.screenWidth) / SCREEN_WIDTH;
        const float down = static_cast<float>(window.screenHeight) / SCREEN_HEIGHT;
        sysCall(DrawPic, x * across, y * down, width * across, height * down, s, t, s + side, t + side, shader);
    }

    void fill(float x, float y, float width, float height, const color_t& color) const
    {
        sysCall(SetColor, &color);
        picture(x, y, width, height, white);
        sysCall(SetColor, nullptr);
    }

    void centeredText(float y, float size, const color_t& color, const text_t& text) const
    {
        // Half a texel is left out on every side of a cell, or filtering would show its neighbours.
        constexpr float CELL = 1.0f / 16, MARGIN = 0.5f / 256;
        const auto edge = [](int cell) { return CELL * static_cast<float>(cell & 15) + MARGIN; };
        const float advance = size * 0.75f;
        float x = (SCREEN_WIDTH - advance * static_cast<float>(text.length() - 1) - size * 0.875f) / 2;
        sysCall(SetColor, &color);
        for (const char* c = text; *c; c++, x += advance)
            if (*c >= ' ')
                picture(x, y, size, size, font, edge(*c), edge(*c >> 4), CELL - 2 * MARGIN);
        sysCall(SetColor, nullptr);
    }
};
