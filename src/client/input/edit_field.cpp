/*
 * Edits a line of text inside its own fixed buffer and draws the part of it that fits. Characters
 * and keys come in through two handlers that share the same small helpers, and pasted text goes
 * back through the character handler one byte at a time. The cursor is an index into the buffer
 * and scroll is the first character shown, so a helper that moves one may have to move the other.
 * Overstrike mode is a single setting for all fields.
 */
#include "client/input/edit_field.h"

#include "client/input/keys.h"
#include "client/screen/draw.h"
#include "client/state.h"
#include "core/system.h"

// Leaves a byte for the terminator.
constexpr int MAX_FIELD_LENGTH = MAX_EDIT_LINE - 1;

constexpr char INSERT_CURSOR_GLYPH = 10;
constexpr char OVERSTRIKE_CURSOR_GLYPH = 11;
constexpr int CURSOR_PULSE_MSEC = 512;

static bool overstrikeMode;

// True means that typing replaces the character under the cursor.
bool Key_GetInsertMode()
{
    return overstrikeMode;
}

void Key_SetInsertMode(bool overstrike)
{
    overstrikeMode = overstrike;
}

static constexpr int control(char letter)
{
    // ASCII puts the control characters at 1 to 26, so control('a') is 1 and control('v') is 22.
    return letter - 'a' + 1;
}

static int lengthOf(const editField_t& field)
{
    return static_cast<int>(std::strlen(field.buffer));
}

void Field_Reset(editField_t& field)
{
    field = {.widthInChars = field.widthInChars};
}

static void Field_Paste(editField_t& field)
{
    const zoneText_t text = Sys_ClipboardText();
    if (!text)
        return;
    for (const char c : std::string_view(text.get())) {
        // The cast keeps bytes from 128 up positive; as negative numbers they would fail the range
        // check in Field_CharEvent. Line breaks are dropped there, but a pasted backspace still
        // deletes.
        if (c != control('v')) // which would paste without end
            Field_CharEvent(field, static_cast<uint8_t>(c));
    }
}

static void deleteAtCursor(editField_t& field)
{
    char* const at = field.buffer + field.cursor;
    // The count takes in the terminator: in "abc" with the cursor at 1, the two bytes "c" and null
    // move down and leave "ac". At the end of the text it is 0 and nothing happens.
    std::memmove(at, at + 1, std::strlen(at));
}

static void moveLeft(editField_t& field)
{
    if (field.cursor > 0)
        field.cursor--;
    if (field.cursor < field.scroll)
        field.scroll--;
}

static void moveRight(editField_t& field)
{
    if (field.cursor < lengthOf(field))
        field.cursor++;
    // The visible cells run from scroll to scroll + widthInChars - 1, so a cursor at 10 in a field
    // 10 wide scrolls by one.
    if (field.cursor >= field.scroll + field.widthInChars)
        field.scroll++;
}

static void typeCharacter(editField_t& field, char character)
{
    char* const at = field.buffer + field.cursor;
    // At the end there is nothing to replace, so overstrike mode inserts there too. A full buffer
    // refuses an insert but can still be overstruck.
    if (!overstrikeMode || !*at) {
        if (lengthOf(field) == MAX_FIELD_LENGTH)
            return;
        std::memmove(at + 1, at, std::strlen(at) + 1);
    }
    *at = character;
    if (++field.cursor >= field.widthInChars)
        field.scroll++;
}

void Field_CharEvent(editField_t& field, int character)
{
    switch (character) {
    case control('v'): Field_Paste(field); break;
    case control('c'): Field_Reset(field); break;
    case control('a'): field.cursor = field.scroll = 0; break;
    case control('e'):
        field.cursor = lengthOf(field);
        // With 100 characters in a field 78 wide, scroll becomes 22 and the last 78 are in view.
        field.scroll = std::max(field.cursor - field.widthInChars, 0);
        break;
    case '\b':
        if (field.cursor > 0) {
            // The cursor steps back first, because deleteAtCursor removes the character it stands
            // on.
            moveLeft(field);
            deleteAtCursor(field);
        }
        break;
    default:
        if (character >= ' ' && character <= UINT8_MAX)
            typeCharacter(field, static_cast<char>(character));
    }
}

void Field_KeyDownEvent(editField_t& field, int key)
{
    const bool withControl = Key_IsPressed(KEY_CTRL);
    // Has to come before the plain KEY_INS test, or Shift+Ins would switch the mode instead of
    // pasting.
    if ((key == KEY_INS || key == KEY_KP_INS) && Key_IsPressed(KEY_SHIFT))
        Field_Paste(field);
    else if (key == KEY_INS)
        overstrikeMode = !overstrikeMode;
    else if (key == KEY_DEL)
        deleteAtCursor(field);
    else if (key == KEY_LEFTARROW)
        moveLeft(field);
    else if (key == KEY_RIGHTARROW)
        moveRight(field);
    else if (key == KEY_HOME || (key == 'a' && withControl))
        field.cursor = 0;
    else if (key == KEY_END || (key == 'e' && withControl))
        field.cursor = lengthOf(field);
}

static void drawCursor(int x, int y, int size)
{
    const char glyph[] = {overstrikeMode ? OVERSTRIKE_CURSOR_GLYPH : INSERT_CURSOR_GLYPH, '\0'};
    if (size != SMALL_CHAR_WIDTH) {
        SCR_DrawBigString(x, y, glyph, 1);
        return;
    }
    // The mask works because the period is a power of two. The grey climbs from 0 to 1 and drops
    // back every 512 msec: a clientTime of 767 gives 255 / 511, about half.
    const float grey = static_cast<float>(cls.clientTime & (CURSOR_PULSE_MSEC - 1)) / (CURSOR_PULSE_MSEC - 1);
    SCR_SetColor({grey, grey, grey, 1});
    SCR_DrawSmallChar(x, y, glyph[0]);
}

void Field_Draw(editField_t& field, int x, int y, int size, bool showCursor)
{
    const int cells = lengthOf(field) + 1; // the cursor can stand behind the text
    int first = 0;
    // After text was deleted, scroll may point too far right. With 100 characters and a width of
    // 78 it is held to 101 - 78 = 23, which leaves one cell for the cursor.
    if (cells > field.widthInChars)
        first = field.scroll = std::min(field.scroll, cells - field.widthInChars);

    const std::string_view rest = field.buffer + first;
    const fixedText_t<MAX_EDIT_LINE> shown(rest.substr(0, static_cast<size_t>(field.widthInChars)));
    if (size == SMALL_CHAR_WIDTH)
        SCR_DrawSmallStringExt(x, y, shown.c_str(), COLOR_WHITE, false, true);
    else
        SCR_DrawBigString(x, y, shown.c_str(), 1);

    // While the text fills the whole width, the cursor is drawn one cell further on.
    const bool filled = std::ssize(rest) >= field.widthInChars;
    if (showCursor)
        drawCursor(x + (field.cursor - first + filled) * size, y, size);
}

void Field_DrawSmall(editField_t& field, int x, int y, bool showCursor)
{
    Field_Draw(field, x, y, SMALL_CHAR_WIDTH, showCursor);
}
