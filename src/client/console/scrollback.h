// The console's text: a ring of lines of coloured cells, as wide as the screen, into which prints are wrapped.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

constexpr int CONSOLE_CELLS = 65536;
constexpr int MAX_CONSOLE_WIDTH = 4095;
constexpr int NOTIFY_LINES = 4;

struct consoleCell_t {
    char character;
    uint8_t color; // an index into COLOR_TABLE
};

// Lines are numbered for as long as the program runs; a server that prints enough could wrap 32 bits.
using consoleLine_t = int64_t;

struct consoleBuffer_t {
    consoleCell_t text[CONSOLE_CELLS];
    int linewidth; // 0 until the first print or Con_Setup
    int totallines;

    consoleLine_t current; // being written
    int x;
    consoleLine_t display; // at the bottom of the console

    int32_t times[NOTIFY_LINES]; // when each of the last lines was written, on cls.clientTime; 0 hides it

    // Take any line from 0 up.
    std::span<consoleCell_t> cells(consoleLine_t line)
    {
        return std::span(text).subspan(static_cast<size_t>(line % totallines * linewidth),
                                       static_cast<size_t>(linewidth));
    }
    int32_t& timeOf(consoleLine_t line) { return times[line & (NOTIFY_LINES - 1)]; }

    consoleLine_t oldest() const { return current - totallines + 1; }
};

inline consoleBuffer_t con;

// Without its trailing spaces. Valid until the next call.
std::string_view Con_LineText(consoleLine_t line);

void Con_PageUp();
void Con_PageDown();
void Con_Top();
void Con_Bottom();

// The commands "clear" and "condump".
void Con_Clear_f();
void Con_Dump_f();
