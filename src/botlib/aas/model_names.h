// Model names by index, from the library's copy of the server's config strings.
#pragma once

#include <span>

// Null entries leave the earlier copy.
void AAS_CopyConfigStrings(std::span<const char* const> texts);
void AAS_FreeConfigStrings();

// Both report a failure and then answer "" or 0. Names ignore case.
const char* ModelFromIndex(int index);
int IndexFromModel(const char* name);
