// The map's config strings: numbered texts that every client holds a copy of. A bad index is a drop error.
#pragma once

// Clients that have their gamestate hear of a change at once. A null text is an empty one.
void SV_SetConfigstring(int index, const char* text);
const char* SV_GetConfigstring(int index);

// Builds the server information, the system information or both anew, as CVF_SERVERINFO and CVF_SYSTEMINFO say.
void SV_PublishCvars(int flags);

void SV_FreeConfigstrings();
