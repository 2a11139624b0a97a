// The keys' state, names and bindings. The modules pass key numbers on unchecked, so any number is safe here.
// The event handlers are declared in client/client.h.
#pragma once

#include "client/key_focus.h"

bool Key_IsPressed(int key);

// Valid until the next call.
const char* Key_NameForNumber(int key);

// Empty, never null, for a key without a binding.
const char* Key_BindingText(int key);
void Key_AssignBinding(int key, const char* text);

// The first key with this binding, or -1.
int Key_FindBoundKey(const char* text);

// Whether the edit fields overwrite.
bool Key_GetInsertMode();
void Key_SetInsertMode(bool overstrike);
