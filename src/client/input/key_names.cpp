// The keys' names, as bindings and configuration files spell them.
#include "client/input/keys.h"
#include "core/text.h"

#include <algorithm>

namespace {

// One row serves both directions, name to number and number to name. Both searches take the first
// match, so if two rows shared a key, the earlier name would be the one written out.
struct keyName_t {
    const char* name;
    // Can be a plain character code as well, as the semicolon's row shows.
    int key;
};

} // namespace

// clang-format off
constexpr keyName_t keyNameTable[] = {
    {"TAB", KEY_TAB}, {"ENTER", KEY_ENTER}, {"ESCAPE", KEY_ESCAPE}, {"SPACE", KEY_SPACE}, {"BACKSPACE", KEY_BACKSPACE},
    {"UPARROW", KEY_UPARROW}, {"DOWNARROW", KEY_DOWNARROW}, {"LEFTARROW", KEY_LEFTARROW},
    {"RIGHTARROW", KEY_RIGHTARROW}, {"ALT", KEY_ALT}, {"CTRL", KEY_CTRL}, {"SHIFT", KEY_SHIFT}, {"WIN", KEY_WIN},
    {"MENU", KEY_MENU}, {"COMMAND", KEY_COMMAND}, {"CAPSLOCK", KEY_CAPSLOCK},
    {"F1", KEY_F1}, {"F2", KEY_F1 + 1}, {"F3", KEY_F1 + 2}, {"F4", KEY_F1 + 3}, {"F5", KEY_F1 + 4}, {"F6", KEY_F1 + 5},
    {"F7", KEY_F1 + 6}, {"F8", KEY_F1 + 7}, {"F9", KEY_F1 + 8}, {"F10", KEY_F1 + 9}, {"F11", KEY_F1 + 10},
    {"F12", KEY_F1 + 11},
    {"INS", KEY_INS}, {"DEL", KEY_DEL}, {"PGDN", KEY_PGDN}, {"PGUP", KEY_PGUP}, {"HOME", KEY_HOME}, {"END", KEY_END},
    {"MOUSE1", KEY_MOUSE1}, {"MOUSE2", KEY_MOUSE2}, {"MOUSE3", KEY_MOUSE3}, {"MOUSE4", KEY_MOUSE4},
    {"MOUSE5", KEY_MOUSE5}, {"MWHEELUP", KEY_MWHEELUP}, {"MWHEELDOWN", KEY_MWHEELDOWN},
    {"JOY1", KEY_JOY1}, {"JOY2", KEY_JOY1 + 1}, {"JOY3", KEY_JOY1 + 2}, {"JOY4", KEY_JOY1 + 3}, {"JOY5", KEY_JOY1 + 4},
    {"JOY6", KEY_JOY1 + 5}, {"JOY7", KEY_JOY1 + 6}, {"JOY8", KEY_JOY1 + 7}, {"JOY9", KEY_JOY1 + 8},
    {"JOY10", KEY_JOY1 + 9}, {"JOY11", KEY_JOY1 + 10}, {"JOY12", KEY_JOY1 + 11}, {"JOY13", KEY_JOY1 + 12},
    {"JOY14", KEY_JOY1 + 13}, {"JOY15", KEY_JOY1 + 14}, {"JOY16", KEY_JOY1 + 15}, {"JOY17", KEY_JOY1 + 16},
    {"JOY18", KEY_JOY1 + 17}, {"JOY19", KEY_JOY1 + 18}, {"JOY20", KEY_JOY1 + 19}, {"JOY21", KEY_JOY1 + 20},
    {"JOY22", KEY_JOY1 + 21}, {"JOY23", KEY_JOY1 + 22}, {"JOY24", KEY_JOY1 + 23}, {"JOY25", KEY_JOY1 + 24},
    {"JOY26", KEY_JOY1 + 25}, {"JOY27", KEY_JOY1 + 26}, {"JOY28", KEY_JOY1 + 27}, {"JOY29", KEY_JOY1 + 28},
    {"JOY30", KEY_JOY1 + 29}, {"JOY31", KEY_JOY1 + 30}, {"JOY32", KEY_JOY1 + 31},
    {"AUX1", KEY_AUX1}, {"AUX2", KEY_AUX1 + 1}, {"AUX3", KEY_AUX1 + 2}, {"AUX4", KEY_AUX1 + 3}, {"AUX5", KEY_AUX1 + 4},
    {"AUX6", KEY_AUX1 + 5}, {"AUX7", KEY_AUX1 + 6}, {"AUX8", KEY_AUX1 + 7}, {"AUX9", KEY_AUX1 + 8},
    {"AUX10", KEY_AUX1 + 9}, {"AUX11", KEY_AUX1 + 10}, {"AUX12", KEY_AUX1 + 11}, {"AUX13", KEY_AUX1 + 12},
    {"AUX14", KEY_AUX1 + 13}, {"AUX15", KEY_AUX1 + 14}, {"AUX16", KEY_AUX1 + 15},
    {"KP_HOME", KEY_KP_HOME}, {"KP_UPARROW", KEY_KP_UPARROW}, {"KP_PGUP", KEY_KP_PGUP},
    {"KP_LEFTARROW", KEY_KP_LEFTARROW}, {"KP_5", KEY_KP_5}, {"KP_RIGHTARROW", KEY_KP_RIGHTARROW},
    {"KP_END", KEY_KP_END}, {"KP_DOWNARROW", KEY_KP_DOWNARROW}, {"KP_PGDN", KEY_KP_PGDN}, {"KP_ENTER", KEY_KP_ENTER},
    {"KP_INS", KEY_KP_INS}, {"KP_DEL", KEY_KP_DEL}, {"KP_SLASH", KEY_KP_SLASH}, {"KP_MINUS", KEY_KP_MINUS},
    {"KP_PLUS", KEY_KP_PLUS}, {"KP_NUMLOCK", KEY_KP_NUMLOCK}, {"KP_STAR", KEY_KP_STAR}, {"KP_EQUALS", KEY_KP_EQUALS},
    {"PAUSE", KEY_PAUSE}, {"SEMICOLON", ';'},
};
// clang-format on
static_assert(std::size(keyNameTable) == 109);

// Anything else, an upper-case digit too, counts as 0.
static int hexDigitValue(char c)
{
    // Lower case is enough to read back what Key_NameForNumber writes, since its "%02x" makes
    // lower-case digits.
    return VK_isdigit(c) ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
}

// Tries a single character, then a hexadecimal number, then the table. The order matters little to
// the result, as no table name is one character long or starts with "0x". An empty name matches
// none of them and gives -1.
int Key_NumberForName(std::string_view name)
{
    // The character is its own number, with its case kept: "a" is 97 and "A" is 65. The cast keeps
    // characters from 128 up from turning negative and being mistaken for -1.
    if (name.size() == 1)
        return static_cast<uint8_t>(name[0]);
    // Needs exactly two digits, so the result stays within 0 to 255: "0x1f" is 1 * 16 + 15 = 31,
    // while "0x7" goes on to the table and is not found.
    if (name.size() == 4 && name.starts_with("0x"))
        return hexDigitValue(name[2]) * 16 + hexDigitValue(name[3]);
    for (const keyName_t& row : keyNameTable) {
        if (VK_EqualNoCase(name, row.name))
            return row.key;
    }
    return -1;
}

// A table name lasts for good, but other results share one static buffer that the next such call
// overwrites. Use or copy the text before asking for another key.
const char* Key_NameForNumber(int key)
{
    // -1 is what Key_NumberForName returns for an unknown name, so it gets a text of its own.
    // Neither text can be read back as a key.
    if (!Key_IsValid(key))
        return key == -1 ? "<KEY NOT FOUND>" : "<OUT OF RANGE>";
    // The table goes first so that ';' is written as SEMICOLON; the bare sign separates commands.
    // Space likewise gets its name.
    if (const auto row = std::ranges::find(keyNameTable, key, &keyName_t::key); row != std::end(keyNameTable))
        return row->name;

    // A quote by itself would not survive the trip through a configuration file.
    static char text[8];
    // A printable character stands for itself, so 119 is "w". The quote, 34, becomes "0x22", which
    // reads back as 2 * 16 + 2 = 34.
    VK_snprintf(text, key > ' ' && key <= '~' && key != '"' ? "%c" : "0x%02x", key);
    return text;
}
