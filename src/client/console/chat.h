// The line in which the player types a message to everyone, to the team or to one player.
#pragma once

#include "client/input/edit_field.h"

// A module can set CATCH_CHAT before any command has given the field its width.
inline editField_t chatField = {.widthInChars = 1};

// The four "messagemode" commands.
void Chat_AddCommands();

void Chat_KeyDown(int key);

// With its prompt, at this row of pixels.
void Chat_Draw(int y);
