// Reading the navigation world from its file and writing it back.
// Writes go under the home root, where a copy in a pack still hides them at the next load.
#pragma once

#include "botlib/botlib.h"

// Replaces the world's arrays. A failure prints why, leaves no world and takes no memory.
botError_t AAS_ReadWorldFile(const char* path);

// Always as the current version. False unless every byte was written.
bool AAS_WriteWorldFile(const char* path);

void AAS_FreeWorldData();
