// Characters: for each skill, numbered characteristics that only the game module gives a meaning to. Bots share them
// unless the variable "bot_reloadcharacters" is set. A bad handle, number or type is reported and gives 0.
#pragma once

#include <span>

// Skills run from 1 to 5. Files describe 1, 4 and 5, and the others are blended. 0 when nothing can be loaded.
int BotCharacterFromFile(const char* fileName, float skill);
void BotReleaseCharacter(int handle);

// Integers and floats convert to each other.
float BotCharacteristicAsFloat(int handle, int index);
float BotCharacteristicBoundedFloat(int handle, int index, float minimum, float maximum);
int BotCharacteristicAsInt(int handle, int index);
int BotCharacteristicBoundedInt(int handle, int index, int minimum, int maximum);
void BotCharacteristicText(int handle, int index, std::span<char> buffer);

void BotChar_FreeAll();
