/*
 * Takes the keys of the open console: they edit the input line, walk through its history or scroll
 * the text above. Enter echoes the line, puts it into the command buffer as a command or as
 * something to say, stores it in the history and empties the field. History lines are counted
 * upward without end and the ring keeps the latest HISTORY_SIZE, so next and current are running
 * numbers, not slots.
 */
#include "client/console/input_line.h"

#include "client/console/scrollback.h"
#include "client/input/keys.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "core/completion.h"
#include "core/print.h"
#include "core/secret.h"

constexpr int HISTORY_SIZE = 32;
constexpr int FAST_SCROLL_PAGES = 3;

static struct {
    ring_t<editField_t, HISTORY_SIZE> lines;
    int32_t next;    // the number of lines entered
    int32_t current; // the one recalled; next when none is
} consoleHistory;

void Con_ResetInputLines()
{
    consoleField = EMPTY_CONSOLE_FIELD;
    std::ranges::fill(consoleHistory.lines.slots, EMPTY_CONSOLE_FIELD);
}

// The echo goes to the log and to dumps, so it stops at the name of a password that is being set.
static void echoCommand(char mark, std::string_view command)
{
    // Finds the blank that ends the name. If nothing but blanks follows, no value is being set and
    // the line is echoed whole; otherwise all behind the name is replaced. The whole echo prints
    // data() as a C string, so the view must reach to a terminator.
    const size_t nameEnd = command.find(' ', Com_FindText(command, SECRET_NAME_WORD, false));
    if (command.find_first_not_of(' ', nameEnd) == command.npos)
        Com_Print("]%c%s\n", mark, command.data());
    else
        Com_Print("]%c%.*s %s\n", mark, static_cast<int>(nameEnd), command.data(), MASKED_SECRET);
}

// Outside a game there is nobody to talk to, so every line is a command. A full one is run without the mark.
static void markAsCommand(editField_t& field)
{
    // Counts the terminator, so the move below carries it along, and a size equal to the buffer's
    // means that no byte is free for the mark.
    const size_t size = std::strlen(field.buffer) + 1;
    if (size == sizeof field.buffer)
        return;
    std::memmove(field.buffer + 1, field.buffer, size);
    field.buffer[0] = '\\';
    field.cursor++;
}

static void enterLine()
{
    // Points into the field itself, so the reads below see a mark that markAsCommand has just put
    // in front.
    const char* const line = consoleField.buffer;
    if (cls.state != CONN_ACTIVE && !Com_IsCommandMark(*line))
        markAsCommand(consoleField);

    const bool marked = Com_IsCommandMark(*line);
    const char* const text = line + marked;
    // The second test is for the full line that got no mark outside a game; it is echoed as if it
    // had one.
    if (marked || cls.state != CONN_ACTIVE) {
        echoCommand(marked ? *line : '\\', text);
        Cbuf_AddText(Com_Fmt("%s\n", text));
    } else {
        Com_Print("]%s\n", text);
        if (*text)
            Cbuf_AddText(Com_Fmt("cmd say %s\n", text));
    }

    // A lone mark counts as empty and is not stored. What is stored is the whole field, with its
    // mark, so it has to be copied before the field is emptied.
    if (*text) {
        consoleHistory.lines[consoleHistory.next++] = consoleField;
        consoleHistory.current = consoleHistory.next;
    }
    consoleField = EMPTY_CONSOLE_FIELD;

    if (cls.state == CONN_DISCONNECTED)
        SCR_UpdateScreen(); // the command may take long
}

static void recallOlder()
{
    auto& [lines, next, current] = consoleHistory;
    // Stops at the oldest line the ring still holds: with 40 entered, current goes down from 40 to
    // 8.
    if (next - current < HISTORY_SIZE && current > 0)
        current--;
    consoleField = lines[current];
}

static void recallNewer()
{
    auto& [lines, next, current] = consoleHistory;
    if (current != next)
        consoleField = lines[++current];
}

static void turnWheel(void (*page)())
{
    for (int i = Key_IsPressed(KEY_CTRL) ? FAST_SCROLL_PAGES : 1; i > 0; i--)
        page();
}

void Con_KeyDown(int key)
{
    const auto withControl = [key](int other) { return key == other && Key_IsPressed(KEY_CTRL); };
    const auto withShift = [key](int other) { return key == other && Key_IsPressed(KEY_SHIFT); };

    // The first match wins, so the wheel with Shift must be tested before the plain wheel, or it
    // would scroll instead of recalling history. Keys that match nothing go to the field as
    // ordinary editing.
    if (withControl('l'))
        Cbuf_AddText("clear\n");
    else if (key == KEY_ENTER || key == KEY_KP_ENTER)
        enterLine();
    else if (key == KEY_TAB)
        Com_CompleteConsoleLine(consoleField);
    else if (key == KEY_UPARROW || withShift(KEY_MWHEELUP) || withControl('p'))
        recallOlder();
    else if (key == KEY_DOWNARROW || withShift(KEY_MWHEELDOWN) || withControl('n'))
        recallNewer();
    else if (key == KEY_PGUP)
        Con_PageUp();
    else if (key == KEY_PGDN)
        Con_PageDown();
    else if (key == KEY_MWHEELUP)
        turnWheel(Con_PageUp);
    else if (key == KEY_MWHEELDOWN)
        turnWheel(Con_PageDown);
    else if (withControl(KEY_HOME))
        Con_Top();
    else if (withControl(KEY_END))
        Con_Bottom();
    else
        Field_KeyDownEvent(consoleField, key);
}
