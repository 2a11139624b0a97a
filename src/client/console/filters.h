// The regular expressions of con_filter0 to con_filter19. A completed console line that matches one is erased.
#pragma once

#include <string_view>

// In a printed text: until the next one, or the end of the line, the console takes colour codes literally.
constexpr char RAW_TEXT_TOGGLE = 1;

void Con_RegisterFilterCvars();

// Compiles those whose cvar has changed. A faulty one is reported and its cvar emptied.
void Con_UpdateFilters();

bool Con_HasFilters();
bool Con_IsFiltered(std::string_view line);

// The command "pcre_version".
void Con_PrintPcreVersion_f();
