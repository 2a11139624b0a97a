// The keys' state, names and bindings. The modules pass key numbers on unchecked, so any number is safe here.
// The event handlers are declared in client/client.h.
#pragma once

#include "client/key_focus.h"

#include <cstdint>
#include <string_view>

constexpr bool Key_IsValid(int key)
{
    return key >= 0 && key < MAX_KEYS;
}

bool Key_IsPressed(int key);
bool Key_AnyPressed();

// -1 for a text that names no key.
int Key_NumberForName(std::string_view name);

// Valid until the next call.
const char* Key_NameForNumber(int key);

// Empty, never null, for a key without a binding.
const char* Key_BindingText(int key);
void Key_AssignBinding(int key, const char* text);

// The first key with this binding, or -1.
int Key_FindBoundKey(const char* text);

// Append what the key's binding runs at a press and at a release. A time of 0 is none.
void CL_KeyDownCommands(int key, int32_t time);
void CL_KeyUpCommands(int key, int32_t time);

// Whether the edit fields overwrite.
bool Key_GetInsertMode();
void Key_SetInsertMode(bool overstrike);
