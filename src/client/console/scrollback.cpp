/*
 * Keeps the console's text as a ring of coloured cells, cut into lines of the current width.
 * Printed text enters through Con_AddText, which wraps words and completes lines; a completed line
 * is filtered, stamped with the time for the notify display, and left behind as con.current moves
 * on. con.display is the line at the lower edge of the view: it follows con.current until the
 * player scrolls back. Changing the width lays out the whole ring anew and restarts the line
 * numbers.
 */
#include "client/console/scrollback.h"

#include "client/console/console.h"
#include "client/console/filters.h"
#include "client/cvars.h"
#include "client/screen/draw.h"
#include "client/state.h"
#include "core/common.h"
#include "core/host.h"
#include "core/print.h"
#include "filesystem/filesystem.h"

#include <string>
#include <vector>

constexpr consoleCell_t BLANK_CELL = {' ', COLOR_INDEX_WHITE};
constexpr int WIDTH_WITHOUT_SCREEN = 78;
constexpr int MARGIN_COLUMNS = 2;
constexpr int PAGE_LINES = 2;

constexpr std::string_view SKIP_NOTIFY_PREFIX = "[skipnotify]";

// The view points into a static buffer and holds until the next call. A blank line gives an empty
// view, as npos + 1 is 0.
std::string_view Con_LineText(consoleLine_t line)
{
    static char characters[MAX_CONSOLE_WIDTH];
    const auto end = std::ranges::transform(con.cells(line), characters, &consoleCell_t::character).out;
    const std::string_view text(characters, end);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

void Con_ClearNotify()
{
    std::ranges::fill(con.times, 0);
}

void Con_CheckResize()
{
    const int fitting = cls.glInfo.screenWidth / SMALL_CHAR_WIDTH - MARGIN_COLUMNS;
    // Before there is a screen its width is 0, which gives -2 columns and so the fallback of 78.
    const int width = fitting < 1 ? WIDTH_WITHOUT_SCREEN : std::min(fitting, MAX_CONSOLE_WIDTH);
    if (width == con.linewidth)
        return;

    // The newest lines stay, each cut to the new width.
    const int lineCount = CONSOLE_CELLS / width;
    // Laid out in a second buffer, because con.cells still reads the old lines by the old width;
    // con.linewidth may change only after the copy.
    std::vector<consoleCell_t> resized(CONSOLE_CELLS, BLANK_CELL);
    for (int age = 0; age < std::min(lineCount, con.totallines); age++) {
        // Age 0 is the newest line and goes into the last row: with 400 lines that is row 399, the
        // number con.current gets below.
        std::copy_n(con.cells(con.current - age).begin(), std::min(width, con.linewidth),
                    resized.begin() + (lineCount - 1 - age) * width);
    }
    std::ranges::copy(resized, con.text);

    con.linewidth = width;
    con.totallines = lineCount;
    con.current = con.display = lineCount - 1;
    // Keeps the next character inside the line when the width has shrunk.
    con.x = std::min(con.x, width - 1);
    // The times belonged to the old line numbers.
    Con_ClearNotify();
}

// A filtered line is erased, and the next text takes its place.
static void Con_Linefeed(bool skipNotify)
{
    if (!Con_HasFilters() || !Con_IsFiltered(Con_LineText(con.current))) {
        con.timeOf(con.current) = skipNotify ? 0 : cls.clientTime;
        // Only a view at the bottom moves along; one that is scrolled back stays on its lines.
        if (con.display == con.current)
            con.display++;
        con.current++;
    }
    con.x = 0;
    // The slot may still hold the oldest line of the ring, or the filtered one.
    std::ranges::fill(con.cells(con.current), BLANK_CELL);
}

// A word that would not fit a line of its own either starts where it is.
static bool wordNeedsNewLine(const char* word)
{
    int length = 0;
    while (length < con.linewidth && !VK_isblank(word[length]))
        length++;
    // At width 78 and column 70 a word of 7 stays, while one of 8 would fill the line to its edge
    // and moves to the next.
    return length < con.linewidth && con.x + length >= con.linewidth;
}

static void addCharacters(const char* text, bool skipNotify)
{
    uint8_t color = COLOR_INDEX_WHITE;
    bool raw = false, inWord = false;
    for (; *text; text++) {
        if (const std::optional<uint8_t> chosen = raw ? std::nullopt : SCR_TakeColorEscape(text)) {
            color = *chosen;
            continue;
        }

        // The exchange yields whether the previous character belonged to a word, so the wrap is
        // decided once, at a word's start.
        if (!std::exchange(inWord, !VK_isblank(*text)) && wordNeedsNewLine(text))
            Con_Linefeed(skipNotify);

        switch (*text) {
        case RAW_TEXT_TOGGLE: raw = !raw; break;
        // Only moves back; the old characters stay until others overwrite them.
        case '\r': con.x = 0; break;
        case '\n':
            Con_Linefeed(skipNotify);
            raw = false;
            break;
        default:
            con.cells(con.current)[static_cast<size_t>(con.x)] = {*text, color};
            // A full line is completed at once, so con.x is below the width whenever a cell is
            // written.
            if (++con.x == con.linewidth)
                Con_Linefeed(skipNotify);
        }
    }
}

void Con_AddText(const char* text)
{
    if (Cvar_IsOn(clientCvars.noPrint))
        return;
    if (!con.linewidth)
        Con_CheckResize();

    if (std::string_view(text).starts_with(SKIP_NOTIFY_PREFIX)) {
        addCharacters(text + SKIP_NOTIFY_PREFIX.size(), true);
        con.timeOf(con.current - 1) = 0;
    } else {
        addCharacters(text, false);
        // Stamps the unfinished line too, so that it can show among the notify lines before its
        // newline arrives.
        con.timeOf(con.current) = cls.clientTime;
    }
}

void Con_PageUp()
{
    con.display = std::max(con.display - PAGE_LINES, con.oldest());
}

void Con_PageDown()
{
    con.display = std::min(con.display + PAGE_LINES, con.current);
}

// To the first line completed since the last resize, while the ring still holds it.
void Con_Top()
{
    con.display = std::clamp<consoleLine_t>(con.totallines, con.oldest(), con.current);
}

void Con_Bottom()
{
    con.display = con.current;
}

void Con_Clear_f()
{
    // Blanks the cells only; the line numbers and con.x stay, and the next text goes on from
    // there.
    std::ranges::fill(con.text, BLANK_CELL);
    Con_Bottom();
}

void Con_Dump_f()
{
    if (Cmd_ArgCount() != 2) {
        Com_Print("usage: condump <filename>\n");
        return;
    }
    const ownedHandle_t file(FS_FOpenFileWrite(Cmd_Arg(1)));
    if (!file) {
        Com_Print("ERROR: couldn't open.\n");
        return;
    }
    Com_Print("Dumped console text to %s.\n", Cmd_Arg(1));

    std::string dump;
    for (consoleLine_t line = con.oldest(); line <= con.current; line++) {
        dump += Con_LineText(line);
        // Nothing is added until the first line with text, so blank lines at the top are left out
        // and later ones are kept.
        if (!dump.empty())
            dump += '\n';
    }
    const auto length = static_cast<int>(dump.size());
    // A short write counts as a failure, and so does a flush that fails after a full one.
    if (FS_Write(dump.data(), length, file.get()) != length || !FS_FlushHandle(file.get()))
        Com_Print("ERROR: couldn't write.\n");
}
