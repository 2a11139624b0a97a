// What the Tab key does to an edit line: completes names of commands, cvars, maps and demos.
#pragma once

constexpr int MAX_EDIT_LINE = 256;

struct editField_t {
    int cursor;
    int scroll;
    int widthInChars; // how many are visible
    char buffer[MAX_EDIT_LINE];
};

// A console line that begins with one of these is a command, also during a game.
constexpr bool Com_IsCommandMark(char c)
{
    return c == '\\' || c == '/';
}

// May print the candidates.
void Com_CompleteConsoleLine(editField_t& field);

// The word being completed, for the listers of names.
const char* Com_CompletionPrefix();
