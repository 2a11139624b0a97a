// Editing and drawing one line of text. The cursor never passes the end of the text, and scroll is never negative.
#pragma once

#include "core/completion.h"

// The width stays.
void Field_Reset(editField_t& field);

// Typed characters, the control characters that edit among them; and the keys that type nothing.
void Field_CharEvent(editField_t& field, int character);
void Field_KeyDownEvent(editField_t& field, int key);

// In pixels at SMALL_CHAR_WIDTH; at any other size in big characters on the virtual screen. May scroll the field back.
void Field_Draw(editField_t& field, int x, int y, int size, bool showCursor);
void Field_DrawSmall(editField_t& field, int x, int y, bool showCursor);
