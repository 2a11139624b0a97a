// What the client asks of the platform, beyond core/system.h and network/system.h.
#pragma once

// Of this process.
void Sys_SetEnvironment(const char* name, const char* value);
