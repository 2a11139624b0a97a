// Drawing the console, or in its absence the notify lines and the chat field. Text is placed in pixels.
#include "client/screen/draw.h"
#include "client/console/chat.h"
#include "client/console/console.h"
#include "client/console/input_line.h"
#include "client/console/panel.h"
#include "client/console/scrollback.h"
#include "client/cvars.h"
#include "client/state.h"

#include <utility>

// The movement type of a player who watches the scores between levels.
constexpr int32_t MOVEMENT_INTERMISSION = 5;

constexpr int SCROLL_MARK_SPACING = 4;

// Above the console's lower edge.
constexpr int VERSION_RISE = 24;
constexpr int INPUT_RISE = 32;
constexpr int TEXT_RISE = 48;

static int columnX(int column)
{
    // Column 0 starts one character in, which leaves a margin at the left.
    return (column + 1) * SMALL_CHAR_WIDTH;
}

static void drawLine(consoleLine_t line, int left, int y)
{
    // No cell has colour -1, so the first visible character sets its colour. After that the colour
    // is set only when it changes, and blanks neither draw nor count as a change.
    int color = -1, column = 0;
    for (const consoleCell_t& cell : con.cells(line)) {
        if (cell.character != ' ') {
            if (std::exchange(color, cell.color) != cell.color)
                SCR_SetColor(COLOR_TABLE[cell.color]);
            // The offset comes from a cvar for notify lines and may be huge, hence the wrapping
            // sum.
            SCR_DrawSmallChar(Math_WrapAdd(left, columnX(column)), y, cell.character);
        }
        column++;
    }
}

static drawColor_t backgroundColor()
{
    drawColor_t color = {0, 0, 0, conPanel.opacity->value};
    std::string_view rest = conPanel.rgb->string;
    for (float& channel : std::span(color).first<3>()) {
        channel = static_cast<float>(VK_atof(rest));
        // Skips leading blanks and then the number just read: ".05 .05 .1" becomes " .05 .1" and
        // then " .1". After the last number find gives npos, which the minimum turns into the
        // whole rest.
        rest.remove_prefix(std::min(rest.find(' ', rest.find_first_not_of(' ')), rest.size()));
    }
    return color;
}

static void drawBackground(float fraction)
{
    // In virtual units, unlike the text, which is placed in pixels. One unit is taken off for the
    // orange line below; at 0 only that line is drawn.
    const auto edge = static_cast<float>(std::max(Math_FloatToInt(fraction * VIRTUAL_HEIGHT - 1), 0));
    if (edge > 0 && conPanel.useShader->integer)
        SCR_DrawPic({0, 0, VIRTUAL_WIDTH, edge}, cls.consoleShader);
    else if (edge > 0)
        SCR_FillRect({0, 0, VIRTUAL_WIDTH, edge}, backgroundColor());
    SCR_FillRect({0, edge, VIRTUAL_WIDTH, 1}, COLOR_ORANGE);
}

static void drawVersion(int bottom)
{
    const int x = cls.glInfo.screenWidth - SMALL_CHAR_WIDTH * static_cast<int>(std::strlen(ENGINE_VERSION));
    SCR_DrawSmallStringExt(x, bottom - VERSION_RISE, ENGINE_VERSION, COLOR_ORANGE, true, true);
}

static void drawScrollback(int bottom)
{
    int y = bottom - TEXT_RISE;
    // While scrolled back, the lowest row goes to the marks and the text starts one row higher.
    if (con.display != con.current) {
        SCR_SetColor(COLOR_ORANGE);
        for (int column = 0; column < con.linewidth; column += SCROLL_MARK_SPACING)
            SCR_DrawSmallChar(columnX(column), y, '^');
        y -= SMALL_CHAR_HEIGHT;
    }

    const consoleLine_t newest = con.x == 0 ? con.display - 1 : con.display;
    for (consoleLine_t line = newest; line >= con.oldest() && y >= -SMALL_CHAR_HEIGHT; line--, y -= SMALL_CHAR_HEIGHT)
        drawLine(line, 0, y);
}

static void Con_DrawInput(int bottom)
{
    // While the console slides shut its bit is already cleared, so the input line vanishes before
    // the text does.
    if (cls.state != CONN_DISCONNECTED && !(cls.catcherBits & CATCH_CONSOLE))
        return;
    SCR_SetColor(COLOR_WHITE);
    SCR_DrawSmallChar(columnX(0), bottom - INPUT_RISE, ']');
    Field_DrawSmall(consoleField, columnX(1), bottom - INPUT_RISE, true);
}

static void Con_DrawSolidConsole(float fraction)
{
    const int height = cls.glInfo.screenHeight;
    const int bottom = std::min(Math_FloatToInt(static_cast<float>(height) * fraction), height);
    if (bottom <= 0)
        return;
    drawBackground(fraction);
    drawVersion(bottom);
    drawScrollback(bottom);
    Con_DrawInput(bottom);
    SCR_ResetColor();
}

static bool moduleHasKeys()
{
    return cls.catcherBits & (CATCH_UI | CATCH_CGAME);
}

static bool isFresh(consoleLine_t line)
{
    const int32_t time = con.timeOf(line);
    // A time of 0 marks a line that is not to be shown here. The cvar is in seconds, so 3 keeps a
    // line for 3000 ms.
    return time != 0 && static_cast<float>(CL_MsecSince(time)) <= conPanel.notifyTime->value * 1000;
}

static void Con_DrawNotify()
{
    // A module that has the keys hides the notify lines, except during the intermission.
    if (moduleHasKeys() && cl.snap.playerState.pm_type != MOVEMENT_INTERMISSION)
        return;

    int y = 0;
    // From the oldest candidate down to the current line. A stale line takes no row, so the fresh
    // ones close up at the top and the chat field follows directly below them.
    for (consoleLine_t line = con.current - NOTIFY_LINES + 1; line <= con.current; line++) {
        if (isFresh(line)) {
            drawLine(line, clientCvars.conXOffset->integer, y);
            y += SMALL_CHAR_HEIGHT;
        }
    }
    if ((cls.catcherBits & CATCH_CHAT) && !moduleHasKeys())
        Chat_Draw(y);
    SCR_ResetColor();
}

void Con_DrawConsole()
{
    // Comes first, since the lines drawn below are laid out by the width it sets.
    Con_CheckResize();
    if (cls.state == CONN_DISCONNECTED && !moduleHasKeys())
        Con_DrawSolidConsole(1);
    else if (conPanel.displayFrac != 0)
        Con_DrawSolidConsole(conPanel.displayFrac);
    else if (cls.state == CONN_ACTIVE)
        Con_DrawNotify();
}
