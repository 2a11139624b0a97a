// What the cvar commands need of the table of cvars. Private to the core.
#pragma once

#include "core/cvar.h"

// The head of the list of all cvars, which runs from the newest to the oldest.
cvarRecord_t* Cvar_Newest();

// Only for one that is not registered. Its record is not used again.
void Cvar_Remove(cvarRecord_t& cvar);

void Cvar_DropLatched(cvarRecord_t& cvar);
void Cvar_AddCommands();
