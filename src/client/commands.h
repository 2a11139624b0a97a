// The table of the client's console commands, and the small ones among them.
#pragma once

void CL_AddCommands();
void CL_RemoveCommands();
