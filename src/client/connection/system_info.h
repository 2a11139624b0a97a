// The system information: the config string by which a server sets cvars of its clients and names its packs.
#pragma once

// Replaces the current command's arguments.
void CL_ApplySystemInfo();
